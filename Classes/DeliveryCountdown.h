#pragma once
// Where a delivery in the mailbox stands on the wall clock. A delivery is delivered exactly when
// its `deliverytime` is 0: the countdown sets `deliverytime` and `deliverytime_init` to 0 and
// `processPercentage` to 100 together, and nothing sets them back.
#include <cstdint>
#include <string>

#include "GameData.h"

class DeliveryCountdown {
public:
    // The countdown at `now` (wall-clock milliseconds): an arrival less than a minute away, or a
    // delivery time below a minute, delivers the entry; otherwise `processPercentage` becomes the
    // share of the delivery time passed, 0 to 100. Returns the whole minutes left, 0 once delivered.
    static int64_t countDown(MailBoxData& delivery, int64_t now);
    // "Delivered", or "Deliver In " and the minutes left as a duration.
    static std::string countdownText(int64_t minutesLeft);
    static bool isDelivered(const MailBoxData& delivery) { return delivery.deliverytime == 0; }
    // Delivered at once, as instant delivery does.
    static void deliverNow(MailBoxData& delivery);
    // What instant delivery costs: at least one potion, whatever a damaged save says.
    static int32_t instantDeliveryCost(const MailBoxData& delivery);
};
