/*
 * Sorts the opponent's stamped events against the local exchange count, and rebuilds the
 * opponent's strength after a potion from the list of hits sent.
 */
#include "ExchangeSync.h"

#include <algorithm>

#include "ExchangeRules.h"
#include "NetworkLogic.h"

ExchangeSync::Timing ExchangeSync::timingOf(int32_t stamp) const
{
    if (stamp == kUnstamped || stamp == exchange_) return Timing::Now;
    return stamp > exchange_ ? Timing::Early : Timing::Late;
}

bool ExchangeSync::takesMeeting(int32_t stamp)
{
    const int32_t exchange = stamp == kUnstamped ? exchange_ : stamp;
    // lastMeeting_ starts at -1, so exchange 0 passes. Once 3 is taken, both 3 and a later 2 are
    // refused.
    if (exchange <= lastMeeting_) return false;
    lastMeeting_ = exchange;
    return true;
}

void ExchangeSync::hitLanded(int32_t amount)
{
    const auto waiting = std::find(hitsSent_.begin(), hitsSent_.end(), std::nullopt);
    if (waiting != hitsSent_.end()) *waiting = amount;
}

int32_t ExchangeSync::strengthAfterPotion(int32_t maxStrength, int32_t hitsTaken) const
{
    // An older sender says nothing: it had taken them all.
    const auto sent = static_cast<int32_t>(hitsSent_.size());
    const int32_t taken = hitsTaken == kUnstamped ? sent : std::clamp(hitsTaken, 0, sent);
    int32_t strength = maxStrength;
    // With a maximum of 100, hits of 30, 20 and one not yet landed, and hitsTaken 1, the 30 is
    // skipped and 80 remains. The empty entry is passed over because its amount is unknown until
    // hitLanded fills it.
    for (auto hit = hitsSent_.begin() + taken; hit != hitsSent_.end(); ++hit)
        if (*hit) strength = ExchangeRules::afterHit(strength, **hit);
    return strength;
}
