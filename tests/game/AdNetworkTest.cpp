/*
 * Runs the rewarded ad rotation and the banner scaling of AdNetwork against scripted ad networks,
 * Java methods and recorded message boxes. A test stores its rotation and sets what is available
 * before startPlugins, then calls showRewardAd and reads rewardState for pending, earned or
 * failed. Networks that cannot start are passed over within the same call, while later results
 * arrive through fired listeners or Java callbacks. The Java callbacks need the main queue
 * drained, or a step of the engine, before their effect is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "GameData.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Scene.h"
#include "platform/engine/System.h"
#include "platform/engine/TestDriver.h"
#include "support/BridgeTest.h"

namespace {

// These names serve twice: to script the Java method's answer and to recognise its call in
// javaCalls_. A test that scripts neither leaves the Java side without the method.
const char* const kApplovin = "showApplovinRewardAd";
const char* const kStartApp = "showStartAppRewardAd";

class AdNetworkTest : public BridgeTest {
protected:
    // The counter is passed apart from the names so that a test can make the two disagree. Keys
    // count from 1: two names with counter 3 write entries _1 and _2 and leave _3 unset.
    void storeRotation(const std::vector<std::string>& names, int counter)
    {
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        store.setInt("rewardAdSequence_counter", counter);
        for (size_t i = 0; i < names.size(); ++i)
            store.setString("rewardAdSequence_" + std::to_string(i + 1), names[i]);
        store.flush();
    }
    void storeRotation(const std::vector<std::string>& names) { storeRotation(names, static_cast<int>(names.size())); }

    AdNetwork& ads() { return *AdNetwork::getInstance(); }
    size_t messageBoxes() const { return engine::System::messageBoxes().size(); }
    void expectNoAdsMessage() const
    {
        // A failed ASSERT leaves just this helper, which is enough to keep back() off an empty
        // list; the calling test carries on.
        ASSERT_FALSE(engine::System::messageBoxes().empty());
        EXPECT_EQ(engine::System::messageBoxes().back().title, "No Ads To Display");
        EXPECT_EQ(engine::System::messageBoxes().back().text, "Please Try After Sometime");
    }
};

TEST_F(AdNetworkTest, FreshInstallationSeedsTheRotationAndEndsWithTheMessageBox)
{
    // UNITY is not made available and APPLOVIN answers false, so the attempt runs through the
    // whole seeded rotation and ends in failure.
    javaMethod(kApplovin, "()Z", "false");
    startPlugins();

    EXPECT_EQ(rewardAdSequence, (std::vector<std::string>{"UNITY", "APPLOVIN"}));
    // Reading the flushed copy proves that the seed was written out and does not merely sit in
    // memory. A missing key or a value of another type throws here.
    const auto& flushed = engine::KeyValueStore::get().flushed();
    EXPECT_EQ(std::get<int>(flushed.at("rewardAdSequence_counter")), 2);
    EXPECT_EQ(std::get<std::string>(flushed.at("rewardAdSequence_1")), "UNITY");
    EXPECT_EQ(std::get<std::string>(flushed.at("rewardAdSequence_2")), "APPLOVIN");

    ads().showRewardAd();
    EXPECT_EQ(javaCalls_, std::vector<std::string>{kApplovin});
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
    EXPECT_EQ(messageBoxes(), 1u);
    expectNoAdsMessage();
}

TEST_F(AdNetworkTest, DamagedRotationCounterIsReplacedByTheSeed)
{
    // The counter claims two billion entries where one is stored. The whole rotation is replaced,
    // so even the valid ADMOB entry is dropped.
    storeRotation({"ADMOB"}, 2000000000);
    startPlugins();
    EXPECT_EQ(rewardAdSequence, (std::vector<std::string>{"UNITY", "APPLOVIN"}));
    EXPECT_EQ(engine::KeyValueStore::get().getInt("rewardAdSequence_counter"), 2);
    EXPECT_TRUE(engine::Log::contains("Reward ad rotation counter out of range"));
}

TEST_F(AdNetworkTest, EveryAttemptTriesTheStoredRotationFromItsFirstEntry)
{
    storeRotation({"ADMOB", "STARTAPP"});
    javaMethod(kStartApp, "()Z", "false");
    startPlugins();
    // Taken after the start, so that cache requests made while starting do not count towards the
    // attempts.
    size_t cachesAtStart = ads::FirstNetwork::get().cacheRequests().size();

    // A position carried over from the first attempt would skip ADMOB or STARTAPP in the second.
    // Instead both totals grow by one per attempt: after the second there are two more cache
    // requests, two Java calls and two message boxes.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ads().showRewardAd();
        EXPECT_EQ(ads::FirstNetwork::get().cacheRequests().size(), cachesAtStart + attempt);
        EXPECT_EQ(javaCalls_.size(), static_cast<size_t>(attempt));
        EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
        EXPECT_EQ(messageBoxes(), static_cast<size_t>(attempt));
    }
    EXPECT_EQ(ads::FirstNetwork::get().cacheRequests().back(), "rewarded");
}

TEST_F(AdNetworkTest, MissingJavaSideNetworksCountAsNotStarted)
{
    // No Java method is registered for either name, and that must end like an answer of false.
    storeRotation({"APPLOVIN", "STARTAPP"});
    startPlugins();
    ads().showRewardAd();
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
    expectNoAdsMessage();
}

// One stored rotation and the rewardState expected after a single attempt. The counter is separate
// from the list because it may exceed the number of entries.
struct RotationCase {
    std::vector<std::string> stored;
    int counter;
    bool unityReady;
    int32_t state;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RotationCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.stored) << " counter " << c.counter << (c.unityReady ? " ready" : "");
}

class UnknownEntryTest : public AdNetworkTest, public ::testing::WithParamInterface<RotationCase> {};

// Names compare exactly; an unknown or empty entry (a counter above the stored entries reads as
// empty) is passed over, so the attempt always ends.
TEST_P(UnknownEntryTest, IsPassedOver)
{
    const RotationCase& c = GetParam();
    storeRotation(c.stored, c.counter);
    ads::SecondNetwork::get().setAvailable("rewardedVideo", c.unityReady);
    startPlugins();
    ads().showRewardAd();
    EXPECT_EQ(ads().rewardState, c.state);
    // A ready UNITY is shown once however many entries were passed over before it.
    EXPECT_EQ(ads::SecondNetwork::get().shown().size(), c.unityReady ? 1u : 0u);
    EXPECT_EQ(messageBoxes(), c.state == AdNetwork::kRewardFailed ? 1u : 0u);
}

// In the first rotation "admob" and "Unity" differ from known names in letter case alone, so just
// the third entry starts. In the third, UNITY is tried twice without being ready and entry 3 reads
// as empty, which ends the attempt with one message box.
INSTANTIATE_TEST_SUITE_P(
    Rotations, UnknownEntryTest,
    ::testing::Values(RotationCase{{"admob", "Unity", "UNITY"}, 3, true, AdNetwork::kRewardPending},
                      RotationCase{{"BANNER", ""}, 2, false, AdNetwork::kRewardFailed},
                      RotationCase{{"UNITY", "UNITY"}, 3, false, AdNetwork::kRewardFailed},
                      RotationCase{{"", "UNITY"}, 3, true, AdNetwork::kRewardPending}));

TEST_F(AdNetworkTest, FirstNetworkRewardThenLateDismissals)
{
    storeRotation({"ADMOB", "UNITY"});
    ads::FirstNetwork::get().setAvailable("rewarded", true);
    // The next network is ready too, so wrongly moving on after a dismissal would show up in its
    // shown() list.
    ads::SecondNetwork::get().setAvailable("rewardedVideo", true);
    startPlugins();
    ads::FirstNetwork& first = ads::FirstNetwork::get();

    ads().showRewardAd();
    EXPECT_EQ(first.shown(), std::vector<std::string>{"rewarded"});
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardPending);

    // The reward arrives before the dismissal, and the dismissal that follows must not turn earned
    // into failed. The placement is also cached again for a later attempt.
    first.fire([](ads::FirstNetworkListener& l) { l.reward("rewarded", "potion", 1); });
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardEarned);
    EXPECT_EQ(first.cacheRequests().back(), "rewarded");
    first.fire([](ads::FirstNetworkListener& l) { l.adViewWillDismissScreen("rewarded"); });
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardEarned);

    // The potion shop has credited the potion; a dismissal arriving now sets a result nobody polls.
    ads().rewardState = -1;
    // With the state reset to -1 there is no earned result left to protect, so the dismissal sets
    // failed. It still starts no other network and opens no message box.
    first.fire([](ads::FirstNetworkListener& l) { l.adViewDidDismissScreen("rewarded"); });
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
    EXPECT_TRUE(ads::SecondNetwork::get().shown().empty());
    EXPECT_EQ(messageBoxes(), 0u);
}

TEST_F(AdNetworkTest, FirstNetworkDismissedBeforeItsRewardFailsWithoutTryingFurther)
{
    storeRotation({"ADMOB", "UNITY"});
    ads::FirstNetwork::get().setAvailable("rewarded", true);
    ads::SecondNetwork::get().setAvailable("rewardedVideo", true);
    startPlugins();
    ads::FirstNetwork& first = ads::FirstNetwork::get();
    ads().showRewardAd();

    // A dismissal is matched by placement name, so one for another placement leaves the attempt
    // pending.
    first.fire([](ads::FirstNetworkListener& l) { l.adViewDidDismissScreen("otherPlacement"); });
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardPending);
    first.fire([](ads::FirstNetworkListener& l) { l.adViewDidDismissScreen("rewarded"); });
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
    // UNITY is next and ready, yet it is not tried: closing the ad ends the attempt, unlike
    // rewardAdFailedCallback, which moves on to the next entry.
    EXPECT_TRUE(ads::SecondNetwork::get().shown().empty());
    EXPECT_EQ(messageBoxes(), 0u);

    // A reward that still arrives counts.
    first.fire([](ads::FirstNetworkListener& l) { l.reward("rewarded", "", 0); });
    // The reward's name is empty and its amount 0, against "potion" and 1 in the test above, so
    // neither decides the result.
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardEarned);
}

// The placement and finish state a callback reports, with the rewardState they must lead to.
struct FinishCase {
    std::string placement;
    ads::FinishState finish;
    int32_t state;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.placement << " finish " << static_cast<int>(c.finish); }

class SecondNetworkFinishTest : public AdNetworkTest, public ::testing::WithParamInterface<FinishCase> {};

// A video watched or skipped earns the potion, one that broke does not; the attempt ends either way.
TEST_P(SecondNetworkFinishTest, RewardsAWatchedOrSkippedVideoButNotABrokenOne)
{
    const FinishCase& c = GetParam();
    ads::SecondNetwork::get().setAvailable("rewardedVideo", true);
    // No rotation is stored, so the seed of UNITY then APPLOVIN applies. APPLOVIN would start if
    // asked, which makes the empty javaCalls_ below proof that a broken video does not move on.
    javaMethod(kApplovin, "()Z", "true");
    startPlugins();
    ads().showRewardAd();
    ASSERT_EQ(ads::SecondNetwork::get().shown(), std::vector<std::string>{"rewardedVideo"});
    ads::SecondNetwork::get().fire([&c](ads::SecondNetworkListener& l) { l.unityAdsDidFinish(c.placement, c.finish); });
    EXPECT_EQ(ads().rewardState, c.state);
    EXPECT_TRUE(javaCalls_.empty());
    EXPECT_EQ(messageBoxes(), 0u);
}

// The last case reports a completed video for a placement other than the one shown, so the attempt
// stays pending.
INSTANTIATE_TEST_SUITE_P(
    Finishes, SecondNetworkFinishTest,
    ::testing::Values(FinishCase{"rewardedVideo", ads::FinishState::Completed, AdNetwork::kRewardEarned},
                      FinishCase{"rewardedVideo", ads::FinishState::Skipped, AdNetwork::kRewardEarned},
                      FinishCase{"rewardedVideo", ads::FinishState::Error, AdNetwork::kRewardFailed},
                      FinishCase{"video", ads::FinishState::Completed, AdNetwork::kRewardPending}));

TEST_F(AdNetworkTest, JavaSideCallbacksDriveTheRotation)
{
    storeRotation({"APPLOVIN", "STARTAPP"});
    javaMethod(kApplovin, "()Z", "true");
    javaMethod(kStartApp, "()Z", "true");
    startPlugins();

    ads().showRewardAd();
    EXPECT_EQ(javaCalls_, std::vector<std::string>{kApplovin});
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardPending);

    // The callback is handled on the main queue, so nothing may be checked before the drain. The
    // failure of APPLOVIN then starts STARTAPP, and the state stays pending because the attempt is
    // still running.
    javanatives::rewardAdFailedCallback();
    engine::MainQueue::drain();
    EXPECT_EQ(javaCalls_, (std::vector<std::string>{kApplovin, kStartApp}));
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardPending);

    // Each failure after the end of the rotation reports the end again.
    for (size_t ends = 1; ends <= 2; ++ends) {
        javanatives::rewardAdFailedCallback();
        engine::MainQueue::drain();
        EXPECT_EQ(ads().rewardState, AdNetwork::kRewardFailed);
        EXPECT_EQ(messageBoxes(), ends);
    }
    // Failures past the end do not wrap round to APPLOVIN; a new showRewardAd is what starts the
    // rotation again.
    EXPECT_EQ(javaCalls_.size(), 2u);

    ads().showRewardAd();
    javanatives::rewardAdSuccessCallback();
    engine::MainQueue::drain();
    EXPECT_EQ(ads().rewardState, AdNetwork::kRewardEarned);
}

// Gives the banner tests a known screen of 1080 by 1920, a stored ratio of 1 and a running scene,
// because the expected ratios are worked out from that height.
class BannerScaleTest : public AdNetworkTest {
protected:
    void SetUp() override
    {
        AdNetworkTest::SetUp();
        CurscreenSize = {1080, 1920};
        engine::KeyValueStore::get().setFloat("AdScaleRatio", 1.0f);
        engine::Director::get().runWithScene(engine::Scene::create());
        // The step lets the director take up the scene before a test asks for the running one.
        engine::test::step();
    }
    engine::Scene* scene() const { return engine::Director::get().getRunningScene(); }
    float storedRatio() const { return engine::KeyValueStore::get().getFloat("AdScaleRatio"); }
};

TEST_F(BannerScaleTest, BannerHeightScalesTheRunningScene)
{
    // The ratio is the height left above the banner: (1920 - 160) / 1920 = 0.9166667. It applies
    // to the vertical scale, while the horizontal scale stays 1.
    javanatives::resetviewscale(160);
    engine::test::step();
    EXPECT_NEAR(storedRatio(), 0.9166667f, 1e-6);
    EXPECT_EQ(std::get<float>(engine::KeyValueStore::get().flushed().at("AdScaleRatio")), storedRatio());
    // The scale changes through a running action, so the test waits until it has finished before
    // reading the final value.
    engine::test::advance(1.1);
    EXPECT_FLOAT_EQ(scene()->getScaleX(), 1.0f);
    EXPECT_NEAR(scene()->getScaleY(), 0.9166667f, 1e-5);

    // The same height gives the ratio already stored, so no new action may start.
    javanatives::resetviewscale(160);
    engine::test::step();
    EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);

    javanatives::resetviewscale1();
    engine::test::step();
    EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
    // Half a second in, the scale must be on its way: 0.92 lies just above the starting 0.9167, so
    // a scene that had not moved would fail, and so would one that had jumped to 1.
    engine::test::advance(0.5);
    EXPECT_GT(scene()->getScaleY(), 0.92f);
    EXPECT_LT(scene()->getScaleY(), 1.0f);
    engine::test::advance(0.6);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
}

TEST_F(BannerScaleTest, ImpossibleBannerHeightsAreIgnored)
{
    // A height of -1 would enlarge the scene, 1920 would give a ratio of 0 and 5000 a negative
    // one. NAN compares false with every number, so a check that merely looks for values too small
    // or too large would let it through.
    const float heights[] = {-1.0f, 1920.0f, 5000.0f, NAN, INFINITY};
    for (float height : heights) {
        SCOPED_TRACE(height);
        javanatives::resetviewscale(height);
        engine::test::step();
        EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
        EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(engine::Log::contains("Banner height"));

    // A screen height of 0 would make the ratio a division by zero, so the stored value must stay
    // as it was.
    CurscreenSize = {0, 0};
    javanatives::resetviewscale(100);
    engine::test::step();
    EXPECT_FLOAT_EQ(storedRatio(), 1.0f);
}

}  // namespace
