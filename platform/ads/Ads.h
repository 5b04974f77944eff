#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ads {

// Events of the first rewarded-video network.
class FirstNetworkListener {
public:
    virtual ~FirstNetworkListener() = default;
    virtual void adViewDidReceiveAd(const std::string& /*placement*/) {}
    virtual void adViewDidFailToReceiveAdWithError(const std::string& /*placement*/, const std::string& /*error*/) {}
    virtual void adViewWillPresentScreen(const std::string& /*placement*/) {}
    virtual void adViewDidDismissScreen(const std::string& /*placement*/) {}
    virtual void adViewWillDismissScreen(const std::string& /*placement*/) {}
    virtual void adViewWillLeaveApplication(const std::string& /*placement*/) {}
    virtual void reward(const std::string& /*placement*/, const std::string& /*currency*/, double /*amount*/) {}
};

enum class FinishState { Error, Skipped, Completed };
enum class PlacementState { Ready, NotAvailable, Disabled, Waiting, NoFill };

// Events of the second rewarded-video network.
class SecondNetworkListener {
public:
    virtual ~SecondNetworkListener() = default;
    virtual void unityAdsDidClick(const std::string& /*placement*/) {}
    virtual void unityAdsPlacementStateChanged(const std::string& /*placement*/, PlacementState /*oldState*/,
                                               PlacementState /*newState*/) {}
    virtual void unityAdsReady(const std::string& /*placement*/) {}
    virtual void unityAdsDidError(int /*error*/, const std::string& /*message*/) {}
    virtual void unityAdsDidStart(const std::string& /*placement*/) {}
    virtual void unityAdsDidFinish(const std::string& /*placement*/, FinishState /*state*/) {}
};

// What both networks share. There are no video networks on this machine: a placement is available
// only when a test (or the host) says so, and the networks' events are fired by the test.
template <class Listener>
class Network {
public:
    void init() { initialised_ = true; }
    bool initialised() const { return initialised_; }
    void setListener(Listener* listener) { listener_ = listener; }
    Listener* listener() const { return listener_; }

    void show(const std::string& placement) { shown_.push_back(placement); }
    const std::vector<std::string>& shown() const { return shown_; }

    void setAvailable(const std::string& placement, bool available) {
        if (available) available_.insert(placement);
        else available_.erase(placement);
    }

    // Delivers an event to the listener, if one is set; any event, at any time.
    void fire(const std::function<void(Listener&)>& event) {
        if (listener_) event(*listener_);
    }

    void reset() { *this = Network(); }

protected:
    bool hasPlacement(const std::string& placement) const { return available_.count(placement) > 0; }

    bool initialised_ = false;
    Listener* listener_ = nullptr;
    std::set<std::string> available_;
    std::vector<std::string> shown_;
};

// The first network: placements are cached on request, and a loaded video plays only once.
class FirstNetwork : public Network<FirstNetworkListener> {
public:
    static FirstNetwork& get();
    void cache(const std::string& placement) { cacheRequests_.push_back(placement); }
    bool isAvailable(const std::string& placement) const { return hasPlacement(placement); }
    void show(const std::string& placement);
    const std::vector<std::string>& cacheRequests() const { return cacheRequests_; }
    void reset();

private:
    std::vector<std::string> cacheRequests_;
};

// The second network loads its placements itself and reports them ready.
class SecondNetwork : public Network<SecondNetworkListener> {
public:
    static SecondNetwork& get();
    bool isReady(const std::string& placement) const { return hasPlacement(placement); }
};

}  // namespace ads
