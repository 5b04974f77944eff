/*
 * Drives two ad networks by hand: the tests set which placements have a video, show them, and fire
 * callbacks into a listener that writes them down. Both networks are shared objects reached
 * through get(), so the fixture resets them before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/Ads.h"

using namespace ads;

namespace {

// Listens to both networks and keeps one list, so the order of callbacks across the two can be
// compared.
struct RecordingListener : FirstNetworkListener, SecondNetworkListener {
    std::vector<std::string> events;
    void reward(const std::string& placement, const std::string&, double) override
    {
        events.push_back("reward " + placement);
    }
    void adViewDidDismissScreen(const std::string& placement) override { events.push_back("dismissed " + placement); }
    void unityAdsDidFinish(const std::string& placement, FinishState state) override
    {
        events.push_back("finish " + placement + " " + std::to_string(static_cast<int>(state)));
    }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first.reset();
        second.reset();
    }
    void TearDown() override { SetUp(); }

    FirstNetwork& first = FirstNetwork::get();
    SecondNetwork& second = SecondNetwork::get();
    RecordingListener listener;
};

TEST_F(AdsTest, FirstNetworkPlaysACachedVideoOnce)
{
    first.init();
    first.cache("rewarded");
    EXPECT_TRUE(first.initialised());
    EXPECT_EQ(first.cacheRequests(), std::vector<std::string>{"rewarded"});
    EXPECT_FALSE(first.isAvailable("rewarded")) << "a cache request alone loads nothing";

    first.setAvailable("rewarded", true);
    EXPECT_TRUE(first.isAvailable("rewarded"));
    first.show("rewarded");
    EXPECT_EQ(first.shown(), std::vector<std::string>{"rewarded"});
    // Showing uses up the cached video, so another one must become available first.
    EXPECT_FALSE(first.isAvailable("rewarded"));
}

TEST_F(AdsTest, SecondNetworkReadinessIsPerPlacement)
{
    second.setAvailable("rewardedVideo", true);
    EXPECT_TRUE(second.isReady("rewardedVideo"));
    EXPECT_FALSE(second.isReady("rewarded"));
    second.show("rewardedVideo");
    // Unlike the first network, this one stays ready after a show.
    EXPECT_TRUE(second.isReady("rewardedVideo"));
}

TEST_F(AdsTest, CallbacksReachTheListenerInAnyOrderAndNeedOne)
{
    // Firing without a listener must do nothing; the comparison below would also reveal it if the
    // event were kept for later.
    first.fire([](FirstNetworkListener& l) { l.reward("rewarded", "coin", 1); });  // no listener yet
    first.setListener(&listener);
    second.setListener(&listener);

    // The dismissal comes before the reward here, so a listener must not take a dismissal to mean
    // that no reward will follow.
    first.fire([](FirstNetworkListener& l) { l.adViewDidDismissScreen("rewarded"); });
    first.fire([](FirstNetworkListener& l) { l.reward("rewarded", "coin", 1); });  // late reward
    second.fire([](SecondNetworkListener& l) { l.unityAdsDidFinish("rewardedVideo", FinishState::Skipped); });

    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"dismissed rewarded", "reward rewarded", "finish rewardedVideo 1"}));
    // The network outlives the test but the listener does not, so reset has to drop the pointer.
    first.reset();
    EXPECT_EQ(first.listener(), nullptr);
}

}  // namespace
