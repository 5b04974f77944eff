#pragma once
// Rewarded videos: tries the stored network rotation until one shows a video, and turns the
// networks' callbacks into one result that the potion shop polls. Also applies the banner height.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/Ads.h"

// The network names in the order they are tried; read or seeded once by AdNetwork::getInstance.
extern std::vector<std::string> rewardAdSequence;

class AdNetwork : public ads::FirstNetworkListener, public ads::SecondNetworkListener {
public:
    static constexpr int32_t kRewardPending = 0;
    static constexpr int32_t kRewardEarned = 1;
    static constexpr int32_t kRewardFailed = 2;

    static AdNetwork* getInstance();
    // Forgets the instance and the rotation, so the next getInstance reads the store again.
    static void reset();

    void initPlugins();
    void loadPlugins();

    void showRewardAd();
    void showRewardAdWithSequence();
    void showAdMobRewardAd();
    void showUnityRewardAd();
    void showAppLovinRewardAd();
    void showStartAppRewardAd();
    void rewardAdSuccess();
    void rewardAdFailed();

    void setViewScaleRatio(float ratio, int unused = 0);
    void resetViewScale();

    // First network.
    void adViewDidDismissScreen(const std::string& placement) override;
    void adViewWillDismissScreen(const std::string& placement) override;
    void reward(const std::string& placement, const std::string& currency, double amount) override;
    // Second network.
    void unityAdsDidFinish(const std::string& placement, ads::FinishState state) override;

    // Entries of the rotation the current attempt has taken.
    uint64_t rewardAdIndex = 0;
    // 0 pending, 1 rewarded, 2 failed; the potion shop writes -1 once it has acted.
    int32_t rewardState = kRewardPending;

private:
    AdNetwork() = default;
    bool init();
    void loadRewardAdSequence();
    void seedRewardAdSequence();
    void onFirstNetworkDismissed(const std::string& placement);
    // One Java-side network: a started video reports back through the exported natives.
    void showJavaSideRewardAd(const char* methodName);
};
