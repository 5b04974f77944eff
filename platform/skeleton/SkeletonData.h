#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"

namespace skeleton {

// What a skeleton file holds, as far as the game depends on it: its animations, their lengths,
// and the bounds of the drawn spider. Files are never parsed here.
class SkeletonData {
public:
    static constexpr float kDefaultDuration = 1.0f;

    // Empty data when either file is missing: it knows no animation and has no bounds.
    static std::shared_ptr<SkeletonData> load(const std::string& skeletonFile, const std::string& atlasFile,
                                              float scale);

    bool isEmpty() const { return empty_; }
    const std::string& skeletonFile() const { return skeletonFile_; }
    const std::string& atlasFile() const { return atlasFile_; }

    // Without a declared list every name is known, since the file's own list cannot be read.
    bool hasAnimation(const std::string& name) const;
    void declareAnimations(const std::vector<std::string>& names);

    float getAnimationDuration(const std::string& name) const;
    // Seen at once by every skeleton made from this data. Negative lengths count as 0.
    void setAnimationDuration(const std::string& name, float seconds);

    // In the skeleton's own space, origin at the root.
    const engine::Rect& localBounds() const { return localBounds_; }
    void setLocalBounds(const engine::Rect& bounds) { localBounds_ = bounds; }

private:
    SkeletonData(std::string skeletonFile, std::string atlasFile, bool empty, float scale);

    std::string skeletonFile_;
    std::string atlasFile_;
    bool empty_ = false;
    std::optional<std::set<std::string>> declared_;
    std::map<std::string, float> durations_;
    engine::Rect localBounds_;
};

// Which skeleton and atlas files exist. None is on disk here, so every file counts as present
// until a test marks it missing.
class SkeletonFiles {
public:
    static void markMissing(const std::string& file);
    static bool isMissing(const std::string& file);
    static void reset();
};

}  // namespace skeleton
