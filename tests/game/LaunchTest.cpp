/*
 * Starts the game application under test and checks what it leaves in the game globals, the
 * director, the key-value store and the audio engine. Those places are shared state, so frame size
 * and stored values are set before launch, and loops that launch again reset the globals first.
 * Switches are changed through GameApplication, volumes are read back from the audio engine, and a
 * restart or a trip to the background shows which values survive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "SplashScreen.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/TestDriver.h"
#include "support/GameBoot.h"

namespace {

struct FrameCase {
    float width;
    float height;
    bool tall;
};

class LaunchTest : public GameBootTest {
protected:
    static float musicVolume() { return audio::AudioEngine::get().getBackgroundMusicVolume(); }
    static float effectsVolume() { return audio::AudioEngine::get().getEffectsVolume(); }
    static engine::KeyValueStore& store() { return engine::KeyValueStore::get(); }
};

TEST_F(LaunchTest, TallScreenRuleFollowsTheFrameShape)
{
    // The second and third rows pin the limit: 1955 / 1080 is about 1.810 and is not tall, 1956 /
    // 1080 is about 1.811 and is. The last two repeat the rule at other widths, with ratios of
    // about 2.17 and 1.78.
    const FrameCase cases[] = {
        {1080, 1920, false}, {1080, 1955, false}, {1080, 1956, true},
        {1080, 2160, true},  {1440, 3120, true},  {720, 1280, false},
    };
    for (const FrameCase& frame : cases) {
        SCOPED_TRACE(testing::Message() << frame.width << " x " << frame.height);
        // Without the reset, the flag and scales set by the tall 1440 x 3120 case could carry over
        // into the 720 x 1280 case.
        resetGameGlobals();
        setFrameSize(frame.width, frame.height);
        launch();
        EXPECT_EQ(isiPhoneX, frame.tall);
        EXPECT_FLOAT_EQ(iPhoneX_Scale, frame.tall ? 0.9f : 1.0f);
        // On ordinary frames this scale is 0, not 1, so it is only usable as a factor when
        // isiPhoneX is set.
        EXPECT_FLOAT_EQ(iPhoneX_BG_Scale, frame.tall ? 1.1f : 0.0f);
        EXPECT_FLOAT_EQ(CurscreenSize.width, frame.width);
        EXPECT_FLOAT_EQ(CurscreenSize.height, frame.height);
        // screenSize stays at the 1080 x 1920 design size for every frame, while CurscreenSize
        // follows the real one.
        EXPECT_FLOAT_EQ(screenSize.width, 1080);
        EXPECT_FLOAT_EQ(screenSize.height, 1920);
    }
}

TEST_F(LaunchTest, LaunchSetsDesignSizeFrameRateAndRunsTheStartUpScreen)
{
    launch();
    engine::Director& director = engine::Director::get();
    EXPECT_FLOAT_EQ(director.getAnimationInterval(), 1.0f / 60);
    EXPECT_FLOAT_EQ(director.getOpenGLView()->getDesignResolutionSize().width, 1080);
    EXPECT_FLOAT_EQ(director.getOpenGLView()->getDesignResolutionSize().height, 1920);
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_NE(engine::test::findFirstOf<SplashScreen>(), nullptr);
    EXPECT_TRUE(store().flushed().count("AdScaleRatio"));
    EXPECT_FLOAT_EQ(store().getFloat("AdScaleRatio"), 1.0f);
    const engine::GLContextAttrs& attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(LaunchTest, FirstLaunchWritesDefaultsAndLaterLaunchesKeepTheStoredSwitches)
{
    launch();
    EXPECT_TRUE(isFirstTimeSetData);
    for (const char* key : {"isGameLaunchFirstTime", "isMusicOn", "isSoundOn"}) {
        // Checked before the value is read, so that a default returned for a missing key cannot
        // pass for a stored one.
        ASSERT_TRUE(store().flushed().count(key)) << key;
        EXPECT_TRUE(store().getBool(key)) << key;
    }
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);

    // Only music is switched off, so the second launch shows the two switches being restored
    // separately: music at 0, effects still at 0.5.
    GameApplication::setMusicStatus(0.0f);
    restartProcess();
    launch();
    EXPECT_FALSE(isFirstTimeSetData);
    EXPECT_FALSE(isMusicOn);
    EXPECT_TRUE(isSoundOn);
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);
}

// An older build flushed the flag before the profile; a kill in between left this store.
TEST_F(LaunchTest, AFirstLaunchFlagWithoutAProfileGetsTheFirstRunProfile)
{
    // With the flag already stored, launch reports no first run, yet it still has to create the
    // code, the coins and the potions.
    store().setBool("isGameLaunchFirstTime", true);
    store().flush();

    launch();

    EXPECT_FALSE(isFirstTimeSetData);
    EXPECT_EQ(my_info.unique_id.size(), 8u);
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(store().flushed().count("unique_id"), 1u);
    EXPECT_EQ(store().getInt("potions"), 10);
}

TEST_F(LaunchTest, BackgroundSilencesAndSavesForegroundReappliesTheSwitches)
{
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        resetGameGlobals();
        launch();
        engine::test::advance(0.25);  // the spiders are seeded
        GameApplication::setMusicStatus(musicOn ? 1.0f : 0.0f);
        // Removing the saved text first means that whatever is found after enterBackground was
        // written by that call.
        store().remove("SpiderData");
        store().flush();

        enterBackground();
        EXPECT_FALSE(engine::Director::get().isAnimating());
        EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(effectsVolume(), 0.0f);
        // Going to the background changes the volumes but not the switches, which is what lets the
        // foreground step choose between 0.2 and 0.
        EXPECT_EQ(isMusicOn, musicOn);
        EXPECT_TRUE(store().getBool("isSoundOn"));
        // Saved even with nothing changed.
        EXPECT_EQ(store().getString("SpiderData"), SavedCollections::writeSpiders(spiderData_var));

        enterForeground();
        EXPECT_TRUE(engine::Director::get().isAnimating());
        EXPECT_FLOAT_EQ(musicVolume(), musicOn ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);
    }
}

TEST_F(LaunchTest, JavaSideVolumeCallsLeaveTheSwitchesAlone)
{
    launch();
    CommanBridge::volumeOff();
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.0f);
    EXPECT_TRUE(isMusicOn);
    CommanBridge::volumeOn();
    // The bridge brings music back at 0.3, whereas the game's own switch sets 0.2, as the next
    // call shows.
    EXPECT_FLOAT_EQ(musicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);
    GameApplication::setMusicStatus(1.0f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f);

    GameApplication::setSoundStatus(0.0f);
    GameApplication::setMusicStatus(0.0f);
    // With both switches off, volumeOn has to leave both volumes at 0 and must not turn the stored
    // sound switch back on.
    CommanBridge::volumeOn();
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.0f);
    EXPECT_FALSE(store().getBool("isSoundOn"));
}

}  // namespace
