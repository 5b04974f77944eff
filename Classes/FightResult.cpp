/*
 * Turns a fight's result number into an outcome, books that outcome on the profile and the spider,
 * and builds the upload from the updated profile. The sums go through one saturating add, and a
 * loss and a give-up share the same deduction of points.
 */
#include "FightResult.h"

#include <algorithm>
#include <limits>

#include "GameNumbers.h"
#include "platform/engine/Log.h"

namespace {

// Saved figures can be anything; a sum past 32 bits stops at the limit instead of wrapping.
void addSaturated(int32_t& figure, int64_t amount)
{
    // Added in 64 bits: 2147483647 + 1 becomes 2147483648 here and is then cut back to 2147483647.
    const int64_t sum = static_cast<int64_t>(figure) + amount;
    figure = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void losePoints(PlayerData& info)
{
    addSaturated(info.points, points_values[kAwardFightLost]);
    // Points never stay below zero after a loss, whatever was saved before.
    info.points = std::max(info.points, 0);
}

}  // namespace

std::optional<FightResult::Outcome> FightResult::fromResult(int result)
{
    if (result == 1) return Outcome::Won;
    if (result == 2) return Outcome::Lost;
    engine::log("Fight result %d is neither a win nor a loss: ignored", result);
    return std::nullopt;
}

std::optional<int32_t> FightResult::apply(Outcome outcome, PlayerData& info, SpiderData& spider)
{
    addSaturated(info.total_fights, 1);
    switch (outcome) {
    case Outcome::Won:
        addSaturated(info.win_fights, 1);
        addSaturated(info.points, points_values[kAwardFightWon]);
        // Reads fightWon before this win is added: a spider with 4 wins earns 2 * (4 + 1) = 10
        // coins.
        addSaturated(info.coin, 2 * (static_cast<int64_t>(spider.fightWon) + 1));
        addSaturated(spider.fightWon, 1);
        if (earnsWinsAchievement(info.win_fights)) return info.win_fights;
        return std::nullopt;
    case Outcome::Lost:
        losePoints(info);
        addSaturated(spider.fightLost, 1);
        return std::nullopt;
    case Outcome::GaveUp:
        // Widened before the minus, because the lowest 32-bit value has no positive counterpart.
        addSaturated(info.coin, -static_cast<int64_t>(spider.spiderData.maxValue));
        losePoints(info);
        addSaturated(spider.fightLost, 1);
        return std::nullopt;
    }
    return std::nullopt;
}

FormBody FightResult::shortAccountUpload(const std::string& deviceId, const PlayerData& info)
{
    FormBody body;
    body.add("device_id=%s", deviceId)
        .add("&points=%d", info.points)
        .add("&coin=%d", info.coin)
        .add("&total_fights=%d", info.total_fights)
        .add("&win_fights=%d", info.win_fights);
    return body;
}
