/*
 * Checks the rules that turn a dial rotation into damage and then settle an exchange between two
 * spiders. The values run along a chain: rotation to whole angle, angle to sector, attacker type
 * and sector to a percentage, percentage to damage limited by the victim's strength. Separate
 * tests cover jump hits, punch counts, jumping back and the final result. Cases sit in local
 * tables, and the tests set up no state that another one needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ExchangeRules.h"

namespace {

using Rules = ExchangeRules;

TEST(ExchangeRulesTest, TheDialAngleIsAWholeDegreeWithinOneTurn)
{
    struct Case {
        float rotation;
        int32_t angle;
    };
    // The fraction is cut towards zero before the angle is wrapped: -10.5 becomes -10 and then
    // 350, whereas wrapping first would give 349. 3e9 is above INT32_MAX, yet its remainder after
    // full turns is still 120. NaN and infinity have no angle and give 0.
    const Case cases[] = {
        {0, 0},        {170.9f, 170}, {359.99f, 359}, {360, 0}, {725.9f, 5},
        {-10.5f, 350}, {-360, 0},     {3e9f, 120},    {NAN, 0}, {INFINITY, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::dialAngle(c.rotation), c.angle) << c.rotation;
    // Far beyond the 32-bit range, still a whole degree of one turn.
    const int32_t far = Rules::dialAngle(1e30f);
    EXPECT_TRUE(far >= 0 && far < 360) << far;
}

TEST(ExchangeRulesTest, DamageOnTheWorkedAnglesFollowsTheSectorAndTheAttackersType)
{
    const Rules::Table sectors = Rules::sectorTable();
    const Rules::Table damages = Rules::damageTable();
    struct Case {
        int32_t type, maxStrength;
        float rotation;
        int32_t sector, damage;
    };
    // The cases stand on both sides of each sector edge: 170 is the last degree of sector 1, 171
    // to 180 is sector 2, 181 to 200 sector 3, 201 to 270 sector 4, and 271 to 359 sector 5. A
    // rotation of 360 wraps to 0 and so falls in sector 1. Type 3 with 159 at half strength gives
    // 79.5, cut to 79. Types 0, 7 and -1 do no damage even in sector 2.
    const Case cases[] = {
        {1, 80, 175, 2, 80},  {1, 80, 170, 1, 16},    {1, 80, 171, 2, 80}, {1, 80, 180, 2, 80},  {1, 80, 181, 3, 32},
        {1, 80, 200, 3, 32},  {1, 80, 201, 4, 24},    {1, 80, 270, 4, 24}, {1, 80, 271, 5, 16},  {1, 80, 359, 5, 16},
        {1, 80, 360, 1, 16},  {1, 80, 725.9f, 1, 16}, {1, 80, 0, 1, 16},   {3, 159, 200, 3, 79}, {2, 100, 175, 2, 100},
        {2, 100, 300, 5, 25}, {0, 100, 175, 2, 0},    {7, 100, 175, 2, 0}, {-1, 100, 175, 2, 0},
    };
    for (const Case& c : cases) {
        const int32_t sector = Rules::sectorOf(Rules::dialAngle(c.rotation), sectors);
        EXPECT_EQ(sector, c.sector) << c.rotation;
        const int32_t percent = Rules::damagePercent(c.type, sector, damages);
        // A victim strength of 1000 is above every expected damage, so the cap does not affect
        // these cases.
        EXPECT_EQ(Rules::damage(c.maxStrength, percent, 1000), c.damage) << c.type << " at " << c.rotation;
    }
}

TEST(ExchangeRulesTest, LookupsOutsideTheTablesGiveNothing)
{
    const Rules::Table sectors = Rules::sectorTable();
    EXPECT_EQ(Rules::sectorOf(361, sectors), 0);
    EXPECT_EQ(Rules::sectorOf(-1, sectors), 0);
    EXPECT_EQ(Rules::sectorOf(100, {}), 0);
    // A row with fewer than two entries has no complete range and must match nothing, without a
    // read past its end.
    EXPECT_EQ(Rules::sectorOf(100, {{0, 0}, {5}}), 0);
    // Row 0 has five entries only.
    EXPECT_EQ(Rules::damagePercent(0, 5, Rules::damageTable()), 0);
    // Sector 5 is the last one that gives type 1 a percentage, so 6 and -1 test just outside the
    // row.
    EXPECT_EQ(Rules::damagePercent(1, 6, Rules::damageTable()), 0);
    EXPECT_EQ(Rules::damagePercent(1, -1, Rules::damageTable()), 0);
}

TEST(ExchangeRulesTest, DamageIsCappedByTheVictimAndComputedWithoutOverflow)
{
    struct Case {
        int32_t maxStrength, percent, victim, damage;
    };
    // The result stays between 0 and the victim's strength, so a victim at -5 or a maximum of -80
    // gives 0. INT32_MAX times 100 does not fit in 32 bits, so the product needs a wider type
    // before the division by 100.
    const Case cases[] = {
        {80, 100, 50, 50},
        {80, 100, 0, 0},
        {80, 100, -5, 0},
        {INT32_MAX, 100, INT32_MAX, INT32_MAX},
        {INT32_MAX, 50, INT32_MAX, INT32_MAX / 2},
        {-80, 100, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::damage(c.maxStrength, c.percent, c.victim), c.damage) << c.maxStrength << " " << c.victim;
}

TEST(ExchangeRulesTest, TheJumpHitIsATenthOfTheJumpersMaximumCappedByTheVictim)
{
    struct Case {
        int32_t jumperMax, victim, hit, left;
    };
    // The tenth is rounded down: 129 gives 12, and 9 gives no hit at all. A victim with 5 left
    // takes 5 of the 12 and ends at exactly 0.
    const Case cases[] = {
        {120, 90, 12, 78}, {120, 5, 5, 0}, {9, 50, 0, 50}, {129, 50, 12, 38}, {120, 0, 0, 0}, {120, -3, 0, 0},
    };
    for (const Case& c : cases) {
        const int32_t hit = Rules::jumpHit(c.jumperMax, c.victim);
        EXPECT_EQ(hit, c.hit) << c.jumperMax << " on " << c.victim;
        EXPECT_EQ(Rules::afterHit(c.victim, hit), c.left) << c.jumperMax << " on " << c.victim;
    }
    // Plain 32-bit subtraction would overflow here; the remaining strength has to stop at 0
    // instead.
    EXPECT_EQ(Rules::afterHit(INT32_MIN, INT32_MAX), 0);
}

TEST(ExchangeRulesTest, ThePunchesCompleteAtTheTarget)
{
    struct Case {
        int32_t count, target;
        bool completes;
    };
    // The target itself completes the round, and a count that has run past it, such as 26 of 25,
    // still does.
    const Case cases[] = {
        {24, 25, false}, {25, 25, true}, {26, 25, true}, {29, 30, false}, {1, 25, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::completesPunches(c.count, c.target), c.completes) << c.count << "/" << c.target;
}

TEST(ExchangeRulesTest, SpidersJumpBackOnlyTowardsTheirOwnStartLine)
{
    using JumpBack = Rules::JumpBack;
    struct Case {
        float bottomY, topY;
        JumpBack jump;
    };
    // Each spider is judged by its own limit, and both limits are exclusive: the bottom one jumps
    // only above 350, the top one only below 1570. That is why 351 and 1569 give Both while 350
    // and 1570 give Neither.
    const Case cases[] = {
        {900, 1020, JumpBack::Both},    {351, 1569, JumpBack::Both},   {900, 1570, JumpBack::BottomOnly},
        {350, 1020, JumpBack::TopOnly}, {200, 330, JumpBack::TopOnly}, {1700, 1800, JumpBack::BottomOnly},
        {350, 1570, JumpBack::Neither},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::jumpBack(c.bottomY, c.topY), c.jump) << c.bottomY << " / " << c.topY;
}

TEST(ExchangeRulesTest, AnExchangeThatLeavesBothSpidersWithoutStrengthIsTheAttackersWin)
{
    struct Case {
        int32_t own, opponent;
        bool weAttacked;
        std::optional<int> result;
    };
    // Result 1 means we win and 2 means the opponent wins; no value means the fight goes on. Who
    // attacked matters only when both are at or below zero, so 0 against 5 is lost even on our own
    // attack.
    const Case cases[] = {
        {10, 5, true, std::nullopt}, {0, 5, true, 2}, {10, 0, false, 1}, {0, 0, true, 1}, {0, 0, false, 2},
        {-3, 0, false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::resultAfterExchange(c.own, c.opponent, c.weAttacked), c.result)
            << c.own << " against " << c.opponent << (c.weAttacked ? ", our attack" : ", theirs");
}

}  // namespace
