/*
 * Works out one exchange of blows from plain numbers and keeps no state between calls. A dial
 * rotation becomes a whole degree in dialAngle, sectorOf finds the sector for it, damagePercent
 * looks up the percentage for the attacker's type, and damage turns that into points that afterHit
 * takes off a strength. Table reads outside the rows or columns give 0, so an unknown type or
 * sector costs the victim nothing.
 */
#include "ExchangeRules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kJumpHitDivisor = 10;

// A checked [row][column] read: 0 outside the table.
int32_t cell(const ExchangeRules::Table& table, int32_t row, int32_t column)
{
    if (row < 0 || static_cast<size_t>(row) >= table.size()) return 0;
    const std::vector<int32_t>& cells = table[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) return 0;
    return cells[static_cast<size_t>(column)];
}

int32_t clampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

ExchangeRules::Table ExchangeRules::damageTable()
{
    // Column 0 holds 0, so the 0 that sectorOf returns for no match does no damage. Type 2 in
    // sector 3 reads 45.
    return {
        {0, 0, 0, 0, 0},
        {0, 20, 100, 40, 30, 20},
        {0, 25, 100, 45, 35, 25},
        {0, 30, 100, 50, 40, 30},
    };
}

ExchangeRules::Table ExchangeRules::sectorTable()
{
    // The lower bound is exclusive, so sector 1 starts at -1 to take in angle 0. Angle 170 is
    // still sector 1 and 171 is sector 2.
    return {{0, 0}, {-1, 170}, {170, 180}, {180, 200}, {200, 270}, {270, 360}};
}

int32_t ExchangeRules::dialAngle(float rotation)
{
    // Converting NaN or infinity to an integer is undefined, so such a rotation reads as 0.
    if (!std::isfinite(rotation)) return 0;
    // fmod keeps the whole turns away before the truncation, so no rotation can overflow it.
    const double turned = std::fmod(std::trunc(static_cast<double>(rotation)), kFullTurn);
    const auto degrees = static_cast<int32_t>(turned);
    // fmod keeps the sign of its input: -30.5 is truncated to -30 and wraps to 330.
    return degrees < 0 ? degrees + kFullTurn : degrees;
}

int32_t ExchangeRules::sectorOf(int32_t angle, const Table& sectors)
{
    for (int32_t sector = kFirstSector; sector <= kLastSector; ++sector) {
        // A missing or short row ends the search, so rows after it are not tried.
        if (static_cast<size_t>(sector) >= sectors.size() || sectors[static_cast<size_t>(sector)].size() < 2) break;
        if (cell(sectors, sector, 0) < angle && angle <= cell(sectors, sector, 1)) return sector;
    }
    return 0;
}

int32_t ExchangeRules::damagePercent(int32_t spiderType, int32_t sector, const Table& damages)
{
    return cell(damages, spiderType, sector);
}

int32_t ExchangeRules::damage(int32_t attackerMaxStrength, int32_t percent, int32_t victimStrength)
{
    // The product is formed in 64 bits so that it cannot overflow. A maximum of 50 at 45 percent
    // gives 22, but a victim with 15 left loses only 15.
    const int64_t full = static_cast<int64_t>(attackerMaxStrength) * percent / 100;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(full, victimStrength)));
}

int32_t ExchangeRules::jumpHit(int32_t jumperMaxStrength, int32_t victimStrength)
{
    // Integer division drops the remainder: a maximum of 45 hits for 4, and one below 10 hits for
    // 0.
    return std::max<int32_t>(0, std::min(jumperMaxStrength / kJumpHitDivisor, victimStrength));
}

int32_t ExchangeRules::afterHit(int32_t strength, int32_t hit)
{
    return std::max<int32_t>(0, clampToInt32(static_cast<int64_t>(strength) - hit));
}

std::optional<int> ExchangeRules::resultAfterExchange(int32_t ownStrength, int32_t opponentStrength, bool weAttacked)
{
    constexpr int kWon = 1;
    constexpr int kLost = 2;
    const bool ownOut = ownStrength < 1;
    const bool opponentOut = opponentStrength < 1;
    // This case must come before the single ones, or the next line would make it a loss even for
    // the attacker.
    if (ownOut && opponentOut) return weAttacked ? kWon : kLost;
    if (ownOut) return kLost;
    if (opponentOut) return kWon;
    return std::nullopt;
}

bool ExchangeRules::completesPunches(int32_t punchCount, int32_t punchTarget) { return punchCount >= punchTarget; }

ExchangeRules::JumpBack ExchangeRules::jumpBack(float bottomY, float topY)
{
    // Both comparisons are strict, so a spider standing exactly on its start line does not jump
    // back.
    const bool bottomCanGoBack = bottomY > kBottomStartLine;
    const bool topCanGoBack = topY < kTopStartLine;
    if (bottomCanGoBack && topCanGoBack) return JumpBack::Both;
    if (bottomCanGoBack) return JumpBack::BottomOnly;
    if (topCanGoBack) return JumpBack::TopOnly;
    return JumpBack::Neither;
}
