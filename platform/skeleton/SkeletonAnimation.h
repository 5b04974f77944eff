#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/skeleton/AnimationTracks.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// An animated skeleton in the scene graph. Its data is shared with the renderer it came from
// (and every other skeleton made from it); the node never loads or parses anything itself.
// The tracks advance with the node's per-frame update while it is in the running scene.
// Its content rectangle is the data's local bounds, so bounding boxes follow scale and rotation.
class SkeletonAnimation : public engine::Node {
public:
    // With null data the node is empty: every animation is unknown and is ignored.
    static SkeletonAnimation* createWithData(std::shared_ptr<SkeletonData> data);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    const char* className() const override { return "SkeletonAnimation"; }

    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    void clearTrack(int track = 0);
    void clearTracks();

    // "" when the track plays nothing.
    std::string getCurrentAnimation(int track) const { return tracks_.currentAnimation(track); }
    bool isLooping(int track) const { return tracks_.isLooping(track); }
    std::vector<TrackEntry> getQueue(int track) const { return tracks_.queue(track); }
    // 0 for an unknown animation.
    float getAnimationDuration(const std::string& name) const;
    const std::shared_ptr<SkeletonData>& getSkeletonData() const { return data_; }

    void advance(float dt);
    void update(float dt) override { advance(dt); }
    void onEnter() override;

private:
    explicit SkeletonAnimation(std::shared_ptr<SkeletonData> data);
    void applyBounds();

    std::shared_ptr<SkeletonData> data_;
    AnimationTracks tracks_;
};

}  // namespace skeleton
