/*
 * Describes a skeleton by its file names, known animations, lengths and bounds, without opening a
 * file. Loading asks a process-wide set of missing names and always returns an object, an empty
 * one when either name is in it. That answer is fixed at load, so later marks affect only later
 * loads.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace skeleton {
namespace {

// A spider drawn about its centre; screens that care set their own bounds.
constexpr float kDefaultBoundsSide = 100.0f;

std::set<std::string>& missingFiles() {
    static std::set<std::string> files;
    return files;
}

}  // namespace

SkeletonData::SkeletonData(std::string skeletonFile, std::string atlasFile, bool empty, float scale)
    : skeletonFile_(std::move(skeletonFile)), atlasFile_(std::move(atlasFile)), empty_(empty) {
    if (empty_) return;
    // Centred on the root: scale 1 gives a square from -50 to 50 on both axes.
    const float side = kDefaultBoundsSide * scale;
    localBounds_ = engine::Rect(-side / 2, -side / 2, side, side);
}

std::shared_ptr<SkeletonData> SkeletonData::load(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale) {
    const bool missing = SkeletonFiles::isMissing(skeletonFile) || SkeletonFiles::isMissing(atlasFile);
    if (missing) engine::log("Skeleton %s with atlas %s not found", skeletonFile.c_str(), atlasFile.c_str());
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<SkeletonData>(new SkeletonData(skeletonFile, atlasFile, missing, scale));
}

bool SkeletonData::hasAnimation(const std::string& name) const {
    if (empty_) return false;
    return !declared_ || declared_->count(name) > 0;
}

void SkeletonData::declareAnimations(const std::vector<std::string>& names) {
    // Replaces an earlier list. An empty list still counts as declared and makes every name
    // unknown.
    declared_.emplace(names.begin(), names.end());
}

// Unknown names give 0, known ones without a set length give kDefaultDuration. A length set for an
// undeclared name stays hidden until that name is declared.
float SkeletonData::getAnimationDuration(const std::string& name) const {
    if (!hasAnimation(name)) return 0.0f;
    const auto found = durations_.find(name);
    return found == durations_.end() ? kDefaultDuration : found->second;
}

void SkeletonData::setAnimationDuration(const std::string& name, float seconds) {
    durations_[name] = std::max(seconds, 0.0f);
}

void SkeletonFiles::markMissing(const std::string& file) { missingFiles().insert(file); }

bool SkeletonFiles::isMissing(const std::string& file) { return missingFiles().count(file) > 0; }

void SkeletonFiles::reset() { missingFiles().clear(); }

}  // namespace skeleton
