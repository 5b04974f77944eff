/*
 * Keeps one shared instance of each ad network and makes a first-network placement unavailable
 * once it is shown.
 */
#include "platform/ads/Ads.h"

namespace ads {

FirstNetwork& FirstNetwork::get() {
    static FirstNetwork network;
    return network;
}

void FirstNetwork::show(const std::string& placement) {
    Network::show(placement);
    setAvailable(placement, false);
}

void FirstNetwork::reset() {
    // The base reset replaces only the base part, so the cache requests are cleared separately.
    Network::reset();
    cacheRequests_.clear();
}

SecondNetwork& SecondNetwork::get() {
    static SecondNetwork network;
    return network;
}

}  // namespace ads
