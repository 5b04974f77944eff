/*
 * A scene node that owns the playback tracks and sizes itself from shared skeleton data. Playback
 * calls are forwarded to the tracks, and the per-frame update refreshes the bounds before moving
 * them on.
 */
#include "platform/skeleton/SkeletonAnimation.h"

namespace skeleton {

// The tracks are built from the member, not the moved-from parameter, which relies on data_ being
// declared before tracks_.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<SkeletonData> data) : data_(std::move(data)), tracks_(data_) {}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<SkeletonData> data) {
    auto* animation = new SkeletonAnimation(std::move(data));
    if (!animation->init()) {
        delete animation;
        return nullptr;
    }
    // From here the autorelease pool holds the creation reference, so a caller that keeps the node
    // must retain it or add it to a parent.
    animation->autorelease();
    animation->applyBounds();
    return animation;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    return createWithData(SkeletonData::load(skeletonFile, atlasFile, scale));
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return tracks_.setAnimation(track, name, loop);
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return tracks_.addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTrack(int track) { tracks_.clearTrack(track); }

void SkeletonAnimation::clearTracks() { tracks_.clearTracks(); }

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
    return data_ ? data_->getAnimationDuration(name) : 0.0f;
}

void SkeletonAnimation::advance(float dt) {
    // Read again at each step, since the shared data's bounds can be changed after creation.
    applyBounds();
    tracks_.advance(dt);
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::applyBounds() {
    // The root sits at the node's position; the content rectangle is the bounds around it.
    const engine::Rect bounds = data_ ? data_->localBounds() : engine::Rect();
    const float width = bounds.size.width;
    const float height = bounds.size.height;
    setContentSize({width, height});
    // Puts the anchor on the root: bounds from -50 with width 100 give 50 / 100 = 0.5. A side of
    // zero length gets 0 instead of a division by zero.
    setAnchorPoint({width > 0 ? -bounds.origin.x / width : 0.0f, height > 0 ? -bounds.origin.y / height : 0.0f});
}

}  // namespace skeleton
