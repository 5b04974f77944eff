#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace audio {

// One recorded call to the audio engine. Fields that a call does not use keep their defaults.
struct AudioCall {
    std::string operation;  // "preloadMusic", "playMusic", "stopMusic", "musicVolume",
                            // "preloadEffect", "playEffect", "stopEffect", "stopAllEffects", "effectsVolume"
    std::string file;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;          // the volume set, or the effects volume when an effect was played
    uint32_t effectId = 0;
};

struct LiveEffect {
    std::string file;
    bool loop = false;
};

// One music channel and any number of effects. There is no sound output: the engine keeps the
// state a player would hear and a log of every call, which tests read.
class AudioEngine {
public:
    static AudioEngine& get();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    bool isBackgroundMusicLooping() const { return musicPlaying_ && musicLoop_; }
    const std::string& currentBackgroundMusic() const { return musicFile_; }

    void preloadEffect(const std::string& file);
    // Returns the id of the effect, never 0 (0 is the game's "no sound").
    uint32_t playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(uint32_t effectId);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Looping effects stay live until stopped; a one-shot effect has no length here and ends at once.
    const std::map<uint32_t, LiveEffect>& liveEffects() const { return liveEffects_; }
    bool isEffectPlaying(uint32_t effectId) const { return liveEffects_.count(effectId) > 0; }
    bool isPreloaded(const std::string& file) const { return preloaded_.count(file) > 0; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    // Calls of one operation, in order.
    std::vector<AudioCall> callsOf(const std::string& operation) const;
    void clearCalls() { calls_.clear(); }

    // Lets a test start the id counter anywhere (near its wrap-around, say).
    void setNextEffectIdForTest(uint32_t next) { nextEffectId_ = next; }
    void reset();

private:
    uint32_t takeEffectId();
    void record(AudioCall call) { calls_.push_back(std::move(call)); }

    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    uint32_t nextEffectId_ = 1;
    std::set<std::string> preloaded_;
    std::map<uint32_t, LiveEffect> liveEffects_;
    std::vector<AudioCall> calls_;
};

}  // namespace audio
