/*
 * Checks what the audio engine reports about itself: the ids it gives to effects, which effects
 * are still live, the calls it recorded and the state of the music. The engine is one shared
 * object, so the fixture resets it before and after a test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/audio/Audio.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { sound().reset(); }
    void TearDown() override { sound().reset(); }
    static audio::AudioEngine& sound() { return audio::AudioEngine::get(); }
};

TEST_F(AudioTest, EffectIdsAreNeverZeroAcrossTheWrapAround)
{
    // Puts the counter on the largest 32-bit value, so the first effect gets that id and the next
    // one overflows; plain counting would give 0.
    sound().setNextEffectIdForTest(std::numeric_limits<uint32_t>::max());
    const uint32_t last = sound().playEffect("tap_button.mp3");
    const uint32_t wrapped = sound().playEffect("tap_button.mp3");
    EXPECT_EQ(last, std::numeric_limits<uint32_t>::max());
    EXPECT_NE(wrapped, 0u);
    EXPECT_NE(wrapped, last);
}

TEST_F(AudioTest, StopAllEndsEveryLoopingEffectWhileStopByIdEndsOnlyThatOne)
{
    // These effects loop, so they stay live until something stops them.
    const uint32_t walk = sound().playEffect("Spider_Walk.mp3", true);
    const uint32_t dial = sound().playEffect("Spider_hit_dial.mp3", true);
    const uint32_t fight = sound().playEffect("Spider_fight_1.mp3", true);

    sound().stopEffect(walk);
    EXPECT_FALSE(sound().isEffectPlaying(walk));
    EXPECT_TRUE(sound().isEffectPlaying(dial));

    sound().stopAllEffects();
    EXPECT_FALSE(sound().isEffectPlaying(dial));
    EXPECT_FALSE(sound().isEffectPlaying(fight));
    EXPECT_TRUE(sound().liveEffects().empty());
}

// A record keeps the volume that was set when its call was made, so the change to 0.5 must not
// alter the first entry. A call at volume 0 is recorded too.
TEST_F(AudioTest, PlayedEffectRecordsTheEffectsVolumeOfThatMoment)
{
    sound().setEffectsVolume(0.0f);
    sound().playEffect("tap_button.mp3");
    sound().setEffectsVolume(0.5f);
    sound().playEffect("tap_button.mp3", false, 1.0f, 0.0f, 1.0f);

    const auto plays = sound().callsOf("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_TRUE(sound().liveEffects().empty()) << "a one-shot effect does not stay live";
}

TEST_F(AudioTest, MusicKeepsItsStateThroughStopAndVolumeChanges)
{
    sound().preloadBackgroundMusic("Spider_Forest_ambience_sound.mp3");
    EXPECT_TRUE(sound().isPreloaded("Spider_Forest_ambience_sound.mp3"));

    sound().playBackgroundMusic("Spider_Forest_ambience_sound.mp3", true);
    // Changing the volume of running music must leave its looping flag and its track name alone.
    sound().setBackgroundMusicVolume(0.2f);
    EXPECT_TRUE(sound().isBackgroundMusicLooping());
    EXPECT_EQ(sound().currentBackgroundMusic(), "Spider_Forest_ambience_sound.mp3");

    sound().stopBackgroundMusic();
    EXPECT_FALSE(sound().isBackgroundMusicPlaying());
    // Stopping ends the playing but keeps the volume of 0.2 that was set before.
    EXPECT_FLOAT_EQ(sound().getBackgroundMusicVolume(), 0.2f);
}

}  // namespace
