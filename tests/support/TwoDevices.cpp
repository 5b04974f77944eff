/*
 * Lets one process play both phones by exchanging the globals of the acting device with a single
 * stored set. Making the object also installs a relay client factory that gives each client the
 * user id of the device in place when it is created.
 */
#include "support/TwoDevices.h"

#include <utility>

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/relay/Factory.h"
#include "platform/relay/Hub.h"

namespace {

// Two phones connect with user ids of their own.
class DeviceClient : public relay::HubClient {
public:
    DeviceClient(std::shared_ptr<relay::Hub> hub, relay::Listener& listener, const relay::ClientOptions& options,
                 std::string userId)
        : HubClient(std::move(hub), listener, options), userId_(std::move(userId))
    {
    }
    bool connect(const relay::ConnectOptions& options) override
    {
        relay::ConnectOptions own = options;
        // The id passed in is replaced, since both devices share one process and would otherwise
        // not be sure to differ on the hub.
        own.userId = userId_;
        return HubClient::connect(own);
    }

private:
    std::string userId_;
};

}  // namespace

TwoDevices::TwoDevices() : director_(engine::Director::createForTests())
{
    relay::setClientFactory([this](relay::Listener& listener, const relay::ClientOptions& options) {
        return std::make_unique<DeviceClient>(relay::sharedHub(), listener, options,
                                              "device-" + std::to_string(current_));
    });
}

TwoDevices::~TwoDevices()
{
    // The other device's screens go while its director is in place: their nodes leave its timers.
    use(1);
    engine::Director::get().reset();
    engine::ReleasePool::drainAll();
    NetworkLogic::resetForTests();
    // Device 0's own state returns before the members, which now hold device 1's, are destroyed.
    use(0);
    // The factory captured this object, so it must not outlive it.
    relay::setClientFactory({});
}

void TwoDevices::use(int device)
{
    // A swap for the device already in place would bring in the other one.
    if (device == current_) return;
    swapOut();
    current_ = device;
}

// The same exchange works in both directions because there are just two devices. A new global that
// belongs to one player needs a line here and a field in PlayerState, or both devices will share
// it.
void TwoDevices::swapOut()
{
    engine::Director::swapForTests(director_);
    NetworkLogic::swapForTests(match_);
    std::swap(my_info, player_.profile);
    std::swap(spiderData_var, player_.spiders);
    std::swap(matchesBoxData_var, player_.matchBoxes);
    std::swap(mailBoxData_var, player_.mailBox);
    std::swap(spiderdexData_var, player_.spiderdex);
    std::swap(friendsData_var, player_.friends);
    std::swap(achievementsData_var, player_.achievements);
    std::swap(gift_values_var, player_.gifts);
    std::swap(collectionsInMemory, player_.collections);
    std::swap(currentSelectedSpider, player_.selectedSpider);
    std::swap(isMoveCurrentSpider, player_.moveSpider);
    std::swap(isGiftCurrentSpider, player_.giftSpider);
    std::swap(node_menu, player_.menu);
    std::swap(node_fight, player_.fight);
}
