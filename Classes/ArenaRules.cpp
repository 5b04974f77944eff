/*
 * Pure functions that decide the arena's movement and contact questions from the values passed in,
 * keeping no state. Velocity becomes a facing, which selects the walk animation and feeds the
 * meeting test. Both contact tests end in walksIn, so overlap alone is not enough.
 */
#include "ArenaRules.h"

namespace {

// Moves the corner by half the size and doubles the extent. A box at (300, 400) with size 100 x
// 200 gives (250, 300, 200, 400).
engine::Rect nearZone(const ArenaRules::Carrier& carrier)
{
    const engine::Size& size = carrier.size;
    return {carrier.box.getMinX() - size.width / 2, carrier.box.getMinY() - size.height / 2, 2 * size.width,
            2 * size.height};
}

}  // namespace

ArenaRules::Facing ArenaRules::facingFor(const engine::Vec2& velocity)
{
    // The vertical part wins: a diagonal (0.9, 0.1) faces front, and sideways needs y to be
    // exactly 0.
    if (velocity.y > 0) return kFront;
    if (velocity.y < 0) return kBack;
    if (velocity.x != 0) return kSideways;
    return kStanding;
}

const char* ArenaRules::walkAnimation(Facing facing, bool nearMode)
{
    switch (facing) {
    case kFront:
        return nearMode ? "Aggressive_Front" : "Front";
    case kBack:
        return nearMode ? "Aggressive_Back" : "Back";
    case kSideways:
        return nearMode ? "Aggressive_Front" : "Left";
    case kStanding:
        break;
    }
    return nullptr;
}

bool ArenaRules::decidesMeetings(int32_t localPlayerNr, bool player1Inactive)
{
    return (localPlayerNr == 1 && !player1Inactive) || (localPlayerNr == 2 && player1Inactive);
}

bool ArenaRules::walksIn(const Carrier& spider1, const Carrier& spider2)
{
    const float y1 = spider1.position.y;
    const float y2 = spider2.position.y;
    // With spider 2 200 wide at y 250, an upright spider 1 qualifies below y 150; at exactly 150
    // it does not.
    return (y1 < y2 - 0.5f * spider2.size.width && spider1.upright) ||
           (y2 < y1 - 0.5f * spider1.size.width && spider2.upright);
}

bool ArenaRules::meets(const Carrier& spider1, const Carrier& spider2, Facing localFacing, Facing opponentFacing,
                       bool decides)
{
    if (!spider1.box.intersectsRect(spider2.box)) return false;
    if (localFacing == kStanding && opponentFacing == kStanding) return false;
    return decides && walksIn(spider1, spider2);
}

bool ArenaRules::near(const Carrier& spider1, const Carrier& spider2)
{
    return nearZone(spider1).intersectsRect(nearZone(spider2)) && walksIn(spider1, spider2);
}

std::optional<int> ArenaRules::ringOutResult(int spiderNumber, int32_t localPlayerNr, bool opponentIsPerson)
{
    if (localPlayerNr != 1 && localPlayerNr != 2) return std::nullopt;
    constexpr int kWon = 1;
    constexpr int kLost = 2;
    // The leaver loses: spider 1 going out gives 2 on player 1's device and 1 on player 2's.
    if (spiderNumber == 1) return localPlayerNr == 1 ? kLost : kWon;
    if (spiderNumber == 2 && opponentIsPerson) return localPlayerNr == 1 ? kWon : kLost;
    return std::nullopt;
}
