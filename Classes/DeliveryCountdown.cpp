#include "DeliveryCountdown.h"

#include <limits>

#include "CommanBridge.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kFullPercentage = 100;

// (whole - left) x 100 / whole, for 1 <= left and 1 <= whole. An arrival further away than the
// whole delivery time (a clock set back, a damaged save) shows an empty bar, never a negative one.
int32_t passedPercentage(int64_t whole, int64_t left)
{
    if (left >= whole) return 0;
    const int64_t passed = whole - left;
    if (passed > std::numeric_limits<int64_t>::max() / kFullPercentage)
        return static_cast<int32_t>(passed / (whole / kFullPercentage));
    return static_cast<int32_t>(passed * kFullPercentage / whole);
}

}  // namespace

int64_t DeliveryCountdown::countDown(MailBoxData& delivery, int64_t now)
{
    int64_t msLeft = 0;
    // A saved arrival is untrusted: one too far off for the arithmetic counts as that far off.
    if (__builtin_sub_overflow(delivery.deliverytime, now, &msLeft))
        msLeft = delivery.deliverytime < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    const int64_t left = CommanBridge::getMilisecondToMinuts(msLeft);
    if (left < 1 || delivery.deliverytime_init < 1) {
        deliverNow(delivery);
        return 0;
    }
    delivery.processPercentage = passedPercentage(delivery.deliverytime_init, left);
    return left;
}

std::string DeliveryCountdown::countdownText(int64_t minutesLeft)
{
    if (minutesLeft < 1) return "Delivered";
    return "Deliver In " + CommanBridge::getTimeFromMinuts(minutesLeft);
}

void DeliveryCountdown::deliverNow(MailBoxData& delivery)
{
    delivery.deliverytime = 0;
    delivery.deliverytime_init = 0;
    delivery.processPercentage = kFullPercentage;
}

int32_t DeliveryCountdown::instantDeliveryCost(const MailBoxData& delivery)
{
    if (delivery.instantDeliveryPotion >= 1) return delivery.instantDeliveryPotion;
    engine::log("Instant delivery cost %d below one potion: one is asked", delivery.instantDeliveryPotion);
    return 1;
}
