/*
 * Shows one rewarded video per request by walking the names in rewardAdSequence until a network
 * starts one. getInstance loads or seeds that rotation; loadPlugins then registers this object as
 * listener, so that results can come back. showRewardAd resets the state, and each network with
 * nothing to show hands over to the next through showRewardAdWithSequence. The outcome, from a
 * callback or from the end of the rotation, is left in rewardState.
 */
#include "AdNetwork.h"

#include <map>
#include <memory>

#include "TextFormat.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/System.h"
#include "platform/javaside/JavaSide.h"

std::vector<std::string> rewardAdSequence;

namespace {

const char* const kFirstNetworkPlacement = "rewarded";
const char* const kSecondNetworkPlacement = "rewardedVideo";
const char* const kSequenceCounterKey = "rewardAdSequence_counter";
const char* const kAdScaleRatioKey = "AdScaleRatio";
const float kViewScaleSeconds = 1.0f;
// Far more entries than there are networks: a larger counter is a damaged store.
const int kMaxSequenceEntries = 100;

std::unique_ptr<AdNetwork>& instanceSlot()
{
    static std::unique_ptr<AdNetwork> instance;
    return instance;
}

std::string sequenceEntryKey(int n) { return format("rewardAdSequence_%d", n); }

}  // namespace

AdNetwork* AdNetwork::getInstance()
{
    std::unique_ptr<AdNetwork>& slot = instanceSlot();
    if (!slot) {
        // The constructor is private, so std::make_unique could not be used here.
        slot.reset(new AdNetwork());
        slot->init();
    }
    return slot.get();
}

void AdNetwork::reset()
{
    instanceSlot().reset();
    // Loading appends to this global list, so names left in it would appear twice after the next
    // getInstance.
    rewardAdSequence.clear();
}

bool AdNetwork::init()
{
    loadRewardAdSequence();
    return true;
}

void AdNetwork::loadRewardAdSequence()
{
    int counter = engine::KeyValueStore::get().getInt(kSequenceCounterKey);
    if (counter > kMaxSequenceEntries) engine::log("Reward ad rotation counter out of range : %d", counter);
    // Accepts 1 to 100. Anything else, such as 0 or 101, is replaced by the seeded rotation, which
    // also overwrites the bad counter.
    if (counter < 1 || counter > kMaxSequenceEntries) {
        seedRewardAdSequence();
        return;
    }
    // Keys count from 1: a counter of 2 reads rewardAdSequence_1 and rewardAdSequence_2.
    for (int n = 1; n <= counter; ++n)
        rewardAdSequence.push_back(engine::KeyValueStore::get().getString(sequenceEntryKey(n)));
}

void AdNetwork::seedRewardAdSequence()
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    rewardAdSequence = {"UNITY", "APPLOVIN"};
    store.setInt(kSequenceCounterKey, static_cast<int>(rewardAdSequence.size()));
    store.flush();
    // The list counts from 0 and the keys from 1, so UNITY at index 0 is stored under
    // rewardAdSequence_1, where the loading loop looks for it.
    for (size_t i = 0; i < rewardAdSequence.size(); ++i) {
        store.setString(sequenceEntryKey(static_cast<int>(i) + 1), rewardAdSequence[i]);
        store.flush();
    }
}

void AdNetwork::initPlugins()
{
    ads::FirstNetwork::get().init();
    ads::SecondNetwork::get().init();
}

void AdNetwork::loadPlugins()
{
    // Listeners are set before the first cache request, so no callback of that request can come
    // too early for them.
    ads::FirstNetwork::get().setListener(this);
    ads::SecondNetwork::get().setListener(this);
    ads::FirstNetwork::get().cache(kFirstNetworkPlacement);
}

void AdNetwork::showRewardAd()
{
    // Both are reset for every request: a result left from the last video would be read as this
    // one's, and an old index would skip networks.
    rewardState = kRewardPending;
    rewardAdIndex = 0;
    showRewardAdWithSequence();
}

// Takes one entry per call, and a network that cannot show calls it again. With UNITY not ready
// and APPLOVIN refusing, the index goes 0, 1, 2, and at 2 of 2 entries the request fails. The
// depth of these nested calls is bounded by the length of the rotation.
void AdNetwork::showRewardAdWithSequence()
{
    using Attempt = void (AdNetwork::*)();
    static const std::map<std::string, Attempt> attempts = {
        {"ADMOB", &AdNetwork::showAdMobRewardAd},
        {"UNITY", &AdNetwork::showUnityRewardAd},
        {"APPLOVIN", &AdNetwork::showAppLovinRewardAd},
        {"STARTAPP", &AdNetwork::showStartAppRewardAd},
    };
    if (rewardAdIndex >= rewardAdSequence.size()) {
        rewardAdFailed();
        return;
    }
    // The index moves on before the attempt runs; otherwise the nested call would try the same
    // network forever.
    const std::string& name = rewardAdSequence[rewardAdIndex++];
    auto attempt = attempts.find(name);
    if (attempt == attempts.end()) {
        // A name we do not know cannot show anything; ending here would leave the shop waiting.
        engine::log("Unknown reward ad network : %s", name.c_str());
        showRewardAdWithSequence();
        return;
    }
    (this->*attempt->second)();
}

void AdNetwork::showAdMobRewardAd()
{
    ads::FirstNetwork& network = ads::FirstNetwork::get();
    if (network.isAvailable(kFirstNetworkPlacement)) {
        network.show(kFirstNetworkPlacement);
        return;
    }
    // Asks for a video to be ready for a later request; this one does not wait and moves on to the
    // next network.
    network.cache(kFirstNetworkPlacement);
    showRewardAdWithSequence();
}

void AdNetwork::showUnityRewardAd()
{
    ads::SecondNetwork& network = ads::SecondNetwork::get();
    if (network.isReady(kSecondNetworkPlacement)) {
        network.show(kSecondNetworkPlacement);
        return;
    }
    showRewardAdWithSequence();
}

void AdNetwork::showAppLovinRewardAd() { showJavaSideRewardAd("showApplovinRewardAd"); }

void AdNetwork::showStartAppRewardAd() { showJavaSideRewardAd("showStartAppRewardAd"); }

void AdNetwork::showJavaSideRewardAd(const char* methodName)
{
    // "()Z" is the JNI signature of a method without arguments that returns a boolean. True ends
    // the walk here, false passes the turn on.
    if (javaside::callStaticBool(engine::Settings::get().javaClassPath, methodName, "()Z")) return;
    showRewardAdWithSequence();
}

void AdNetwork::rewardAdSuccess() { rewardState = kRewardEarned; }

void AdNetwork::rewardAdFailed()
{
    engine::System::showMessageBox("No Ads To Display", "Please Try After Sometime");
    rewardState = kRewardFailed;
}

void AdNetwork::reward(const std::string&, const std::string&, double)
{
    rewardAdSuccess();
    ads::FirstNetwork::get().cache(kFirstNetworkPlacement);
}

void AdNetwork::adViewDidDismissScreen(const std::string& placement) { onFirstNetworkDismissed(placement); }

void AdNetwork::adViewWillDismissScreen(const std::string& placement) { onFirstNetworkDismissed(placement); }

void AdNetwork::onFirstNetworkDismissed(const std::string& placement)
{
    // While the state reads earned, a dismissal changes nothing, so closing a paid video does not
    // turn it into a failure. Both dismissal callbacks come through here.
    if (placement != kFirstNetworkPlacement || rewardState == kRewardEarned) return;
    rewardState = kRewardFailed;
    ads::FirstNetwork::get().cache(kFirstNetworkPlacement);
}

void AdNetwork::unityAdsDidFinish(const std::string& placement, ads::FinishState state)
{
    if (placement != kSecondNetworkPlacement) return;
    // A skipped video pays like a watched one; only a video that broke pays nothing.
    if (state != ads::FinishState::Error) {
        rewardAdSuccess();
        return;
    }
    engine::log("Reward video ended in an error");
    rewardState = kRewardFailed;
}

void AdNetwork::setViewScaleRatio(float ratio, int)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    // An unchanged ratio is neither written again nor animated again.
    if (ratio == store.getFloat(kAdScaleRatioKey)) return;
    store.setFloat(kAdScaleRatioKey, ratio);
    store.flush();
    resetViewScale();
}

void AdNetwork::resetViewScale()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a running scene nothing is scaled, but the ratio is already stored and the next call
    // applies it.
    if (!scene) return;
    float ratio = engine::KeyValueStore::get().getFloat(kAdScaleRatioKey);
    // Only the height changes: a ratio of 0.9 brings the scene to 90 percent of its height within
    // one second, at full width.
    scene->runAction(engine::ScaleTo::create(kViewScaleSeconds, 1.0f, ratio));
}
