/*
 * Checks both directions of the bridge between the game and Java: CommanBridge calling static
 * methods of the configured activity class, and the javanatives functions through which Java calls
 * in. A Java method exists for a test once javaMethod has registered it under the class path then
 * in force, and the calls made are recorded in javaCalls_ and javaArgs_. State changes asked for
 * by another thread wait in engine::MainQueue, so their effects show after drain().
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "platform/audio/Audio.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Settings.h"
#include "platform/engine/System.h"
#include "support/BridgeTest.h"

namespace {

using CommanBridgeJavaTest = BridgeTest;

TEST_F(CommanBridgeJavaTest, MissingJavaMethodsAnswerFalseEmptyOrNothing)
{
    // Nothing is registered in this test, so these calls find no method to run; the null message
    // must also return without leaving a recorded call.
    EXPECT_FALSE(CommanBridge::isInternetConnected());
    EXPECT_EQ(CommanBridge::getUniqueID(), "");
    CommanBridge::showNetworkErrorMessage();
    CommanBridge::shareMessage("invite");
    CommanBridge::shareMessage(nullptr);
    EXPECT_TRUE(javaCalls_.empty());
}

TEST_F(CommanBridgeJavaTest, CallsGoToTheConfiguredActivityClass)
{
    javaMethod("isConnected", "()Z", "true");  // under the default class path: must not answer
    // The registration above stays with the old path. The bridge has to read the setting at call
    // time, and so finds no isConnected here.
    engine::Settings::get().javaClassPath = "com/example/Activity";
    EXPECT_FALSE(CommanBridge::isInternetConnected());

    javaMethod("isConnected", "()Z", "true");
    javaMethod("showNetworkErrorMessage", "()V");
    javaMethod("shareMessage", "(Ljava/lang/String;)V");
    EXPECT_TRUE(CommanBridge::isInternetConnected());
    CommanBridge::showNetworkErrorMessage();
    CommanBridge::shareMessage("code ÄB12 & more");
    EXPECT_EQ(javaCalls_, (std::vector<std::string>{"isConnected", "showNetworkErrorMessage", "shareMessage"}));
    EXPECT_EQ(javaArgs_.back(), javaside::Args{"code ÄB12 & more"});
}

TEST_F(CommanBridgeJavaTest, SupportMailFallsBackToTheStorePage)
{
    engine::Settings& settings = engine::Settings::get();
    settings.supportAddress = "help desk@example.org";
    settings.appDisplayName = "Spider Keeper";
    settings.storePageUrl = "https://store.example.org/spiders";
    // Spelled out character for character, because the opener below tells the mail link from the
    // store page by comparing with this string.
    const std::string mail =
        "mailto:help desk@example.org?cc=&subject=Spider Keeper Support &body=Please write below your feedback / "
        "issue:";

    // The store page is asked for after the mail link fails. When both fail the bridge gives up
    // quietly, without a message box.
    struct Case {
        bool mailOpens;
        bool storeOpens;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {true, true, {mail}},
        {false, true, {mail, settings.storePageUrl}},
        {false, false, {mail, settings.storePageUrl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mailOpens) + std::to_string(c.storeOpens));
        engine::System::reset();
        engine::System::setUrlOpener([&](const std::string& url) { return url == mail ? c.mailOpens : c.storeOpens; });
        CommanBridge::openSupportMail();
        EXPECT_EQ(engine::System::requestedUrls(), c.asked);
        EXPECT_TRUE(engine::System::messageBoxes().empty());
    }
}

TEST_F(CommanBridgeJavaTest, AdSettingsAreHandedToTheJavaSide)
{
    engine::Settings::get().adSdkKey = "sdk-key_from-settings";
    engine::Settings::get().adAppId = "123456789";
    EXPECT_EQ(javanatives::initScaleVal(), "sdk-key_from-settings");
    EXPECT_EQ(javanatives::initStartApp(), "123456789");
}

TEST_F(CommanBridgeJavaTest, PluginStartInitialisesAndListensToEveryPlugin)
{
    startPlugins();
    AdNetwork* adNetwork = AdNetwork::getInstance();
    EXPECT_TRUE(ads::FirstNetwork::get().initialised());
    EXPECT_TRUE(ads::SecondNetwork::get().initialised());
    // AdNetwork listens to both networks through two base classes whose addresses can differ, so
    // the pointer is cast to the matching base before it is compared.
    EXPECT_EQ(ads::FirstNetwork::get().listener(), static_cast<ads::FirstNetworkListener*>(adNetwork));
    EXPECT_EQ(ads::SecondNetwork::get().listener(), static_cast<ads::SecondNetworkListener*>(adNetwork));
    EXPECT_EQ(ads::FirstNetwork::get().cacheRequests(), std::vector<std::string>{"rewarded"});
    EXPECT_TRUE(social::Plugin::get().initialised());
    EXPECT_EQ(social::Plugin::get().listener(), static_cast<social::Listener*>(FacebookBridge::getInstance()));
}

// The Java side may call in from its own threads; the game's state changes only on the main thread.
TEST_F(CommanBridgeJavaTest, NativesFromAnotherThreadRunOnTheMainThread)
{
    startPlugins();
    AdNetwork::getInstance()->showRewardAd();  // the fresh rotation ends at once with 2
    AdNetwork::getInstance()->rewardState = AdNetwork::kRewardPending;
    initscaleText.clear();
    // Not empty beforehand, because Java sends an empty text: the change after the drain proves
    // that an empty value is applied too.
    initscale1Text = "earlier text";
    // With music on and effects off, volumeOn must end at 0.3 for music and 0 for effects. The
    // starting 0.2 matches neither, so a change made too early would show.
    isMusicOn = true;
    isSoundOn = false;
    audio::AudioEngine::get().reset();
    audio::AudioEngine::get().setBackgroundMusicVolume(0.2f);

    std::thread javaThread([] {
        javanatives::initscale("scale text");
        javanatives::initscale1("");
        javanatives::failedToLoadBanner();
        javanatives::saveShareCallback();
        javanatives::rewardAdSuccessCallback();
        javanatives::volumeOff();
        javanatives::volumeOn();
    });
    // After join() the native calls have returned, so unchanged state below means that the work is
    // queued and not merely late.
    javaThread.join();

    EXPECT_EQ(initscaleText, "");
    EXPECT_EQ(initscale1Text, "earlier text");
    EXPECT_EQ(AdNetwork::getInstance()->rewardState, AdNetwork::kRewardPending);
    EXPECT_FLOAT_EQ(audio::AudioEngine::get().getBackgroundMusicVolume(), 0.2f);
    // Seven native calls leave five tasks, so some calls queue nothing.
    EXPECT_EQ(engine::MainQueue::pending(), 5u);

    engine::MainQueue::drain();
    EXPECT_EQ(initscaleText, "scale text");
    EXPECT_EQ(initscale1Text, "");
    EXPECT_EQ(AdNetwork::getInstance()->rewardState, AdNetwork::kRewardEarned);
    EXPECT_FLOAT_EQ(audio::AudioEngine::get().getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio::AudioEngine::get().getEffectsVolume(), 0.0f);
}

}  // namespace
