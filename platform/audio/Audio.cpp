/*
 * Each operation updates the remembered state and then appends an entry to the log, so a logged
 * volume is the one that took effect, not the one asked for. Music is a single slot that the next
 * play overwrites, while looping effects are tracked by id in a map. Callers of get() share one
 * engine, so state and log carry over between them until reset().
 */
#include "platform/audio/Audio.h"

#include <algorithm>

namespace audio {
namespace {

float clampVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

AudioCall makeCall(const char* operation, const std::string& file = {}) {
    AudioCall call;
    call.operation = operation;
    call.file = file;
    return call;
}

}  // namespace

AudioEngine& AudioEngine::get() {
    static AudioEngine instance;
    return instance;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    preloaded_.insert(file);
    record(makeCall("preloadMusic", file));
}

// Replaces whatever was playing without logging a stop for it.
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicPlaying_ = true;
    musicLoop_ = loop;
    AudioCall call = makeCall("playMusic", file);
    call.loop = loop;
    call.volume = musicVolume_;
    record(call);
}

void AudioEngine::stopBackgroundMusic() {
    musicPlaying_ = false;
    // The file name is kept after the stop, so the entry can name it and currentBackgroundMusic()
    // still returns it.
    record(makeCall("stopMusic", musicFile_));
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    AudioCall call = makeCall("musicVolume");
    call.volume = musicVolume_;
    record(call);
}

void AudioEngine::preloadEffect(const std::string& file) {
    preloaded_.insert(file);
    record(makeCall("preloadEffect", file));
}

uint32_t AudioEngine::takeEffectId() {
    // After 4294967295 is handed out the counter wraps to 0, and this turns it into 1 so that 0 is
    // never returned.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    return nextEffectId_++;
}

uint32_t AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const uint32_t id = takeEffectId();
    // Only loops are stored, so isEffectPlaying() is false for a one-shot as soon as it is played.
    if (loop) liveEffects_[id] = {file, loop};
    AudioCall call = makeCall("playEffect", file);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.volume = effectsVolume_;
    call.effectId = id;
    record(call);
    return id;
}

void AudioEngine::stopEffect(uint32_t effectId) {
    // Erasing an unknown or one-shot id changes nothing, yet the call is still logged.
    liveEffects_.erase(effectId);
    AudioCall call = makeCall("stopEffect");
    call.effectId = effectId;
    record(call);
}

void AudioEngine::stopAllEffects() {
    liveEffects_.clear();
    record(makeCall("stopAllEffects"));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    AudioCall call = makeCall("effectsVolume");
    call.volume = effectsVolume_;
    record(call);
}

std::vector<AudioCall> AudioEngine::callsOf(const std::string& operation) const {
    std::vector<AudioCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [&](const AudioCall& call) { return call.operation == operation; });
    return matching;
}

// Assigning a fresh engine restores every default, including the id counter and an empty log,
// while the object behind get() keeps its address.
void AudioEngine::reset() { *this = AudioEngine(); }

}  // namespace audio
