#include "CommanBridge.h"
#include "GameData.h"
#include "platform/audio/Audio.h"

namespace {

// The Java side brings music back a little louder than the settings switch does.
constexpr float kMusicResumeVolume = 0.3f;
constexpr float kEffectsResumeVolume = 0.5f;

}  // namespace

void CommanBridge::volumeOff()
{
    audio::AudioEngine::get().setBackgroundMusicVolume(0.0f);
    audio::AudioEngine::get().setEffectsVolume(0.0f);
}

void CommanBridge::volumeOn()
{
    audio::AudioEngine::get().setBackgroundMusicVolume(isMusicOn ? kMusicResumeVolume : 0.0f);
    audio::AudioEngine::get().setEffectsVolume(isSoundOn ? kEffectsResumeVolume : 0.0f);
}
