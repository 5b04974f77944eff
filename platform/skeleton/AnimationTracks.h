#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

struct TrackEntry {
    std::string name;
    bool loop = false;
    // Seconds after the entry before it started; 0 or less: when the entry before it ends.
    float delay = 0.0f;
};

// The tracks of one skeleton: each plays a current animation and then its queue, in order.
// Lengths are read from the shared data at every step, so a changed length applies at once.
class AnimationTracks {
public:
    explicit AnimationTracks(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // Replaces the track's animation and drops its queue. Unknown names are logged and ignored.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the last entry; on an empty track it starts at once.
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    void advance(float dt);

    // "" when the track plays nothing.
    std::string currentAnimation(int track) const;
    bool isLooping(int track) const;
    // Seconds the current animation has played (0 when none).
    float currentTime(int track) const;
    std::vector<TrackEntry> queue(int track) const;

private:
    struct Track {
        bool playing = false;
        TrackEntry current;
        float time = 0.0f;
        std::deque<TrackEntry> queue;
    };

    bool knows(const std::string& name) const;
    // When `next` starts, counted from the start of the current entry.
    float startOfNext(const Track& track) const;
    void advanceTrack(Track& track, float dt) const;
    const Track* find(int track) const;

    std::shared_ptr<const SkeletonData> data_;
    std::map<int, Track> tracks_;
};

}  // namespace skeleton
