/*
 * Each numbered track holds a current entry, the time spent in it and a queue of entries to
 * follow. Names are checked against the skeleton data before a track is touched, so an unknown one
 * leaves it unchanged. Time moves only through advance, which hands over to queued entries as
 * their start times are reached.
 */
#include "platform/skeleton/AnimationTracks.h"

#include "platform/engine/Log.h"

namespace skeleton {

bool AnimationTracks::knows(const std::string& name) const {
    if (data_ && data_->hasAnimation(name)) return true;
    engine::log("Skeleton animation %s not found", name.c_str());
    return false;
}

bool AnimationTracks::setAnimation(int track, const std::string& name, bool loop) {
    if (!knows(name)) return false;
    Track& target = tracks_[track];
    target = Track{};
    target.playing = true;
    target.current = {name, loop, 0.0f};
    return true;
}

// The delay is dropped when the track is idle, since there is no earlier entry to count it from.
bool AnimationTracks::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!knows(name)) return false;
    Track& target = tracks_[track];
    if (!target.playing) {
        target.playing = true;
        target.current = {name, loop, 0.0f};
        target.time = 0.0f;
        return true;
    }
    target.queue.push_back({name, loop, delay});
    return true;
}

void AnimationTracks::clearTrack(int track) { tracks_.erase(track); }

void AnimationTracks::clearTracks() { tracks_.clear(); }

// Needs a non-empty queue. That also guarantees data_ is set, because an entry is queued only
// after knows has found its name there. A looping entry gives way after one duration too.
float AnimationTracks::startOfNext(const Track& track) const {
    const TrackEntry& next = track.queue.front();
    if (next.delay > 0.0f) return next.delay;
    return data_->getAnimationDuration(track.current.name);
}

void AnimationTracks::advanceTrack(Track& track, float dt) const {
    // Several short entries may end within one step; each hands the rest of the step on.
    while (!track.queue.empty()) {
        const float remaining = startOfNext(track) - track.time;
        if (dt < remaining) break;
        // With 0.2 s left and a step of 0.5 s, the next entry starts and receives 0.3 s. A length
        // shortened during play can make the remainder negative; clamping it keeps the step from
        // growing.
        dt -= std::max(remaining, 0.0f);
        track.current = track.queue.front();
        track.queue.pop_front();
        track.time = 0.0f;
    }
    // Not wrapped at the animation's length, so a looping or finished entry keeps counting up.
    track.time += dt;
}

void AnimationTracks::advance(float dt) {
    if (dt <= 0.0f) return;
    for (auto& [index, track] : tracks_) {
        if (track.playing) advanceTrack(track, dt);
    }
}

// A missing track and one that isn't playing look the same to the getters.
const AnimationTracks::Track* AnimationTracks::find(int track) const {
    const auto found = tracks_.find(track);
    return found == tracks_.end() || !found->second.playing ? nullptr : &found->second;
}

std::string AnimationTracks::currentAnimation(int track) const {
    const Track* found = find(track);
    return found ? found->current.name : std::string();
}

bool AnimationTracks::isLooping(int track) const {
    const Track* found = find(track);
    return found && found->current.loop;
}

float AnimationTracks::currentTime(int track) const {
    const Track* found = find(track);
    return found ? found->time : 0.0f;
}

std::vector<TrackEntry> AnimationTracks::queue(int track) const {
    const Track* found = find(track);
    return found ? std::vector<TrackEntry>(found->queue.begin(), found->queue.end()) : std::vector<TrackEntry>{};
}

}  // namespace skeleton
