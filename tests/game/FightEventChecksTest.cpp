/*
 * Runs tables of arguments through static yes-or-no checks on events from the other device:
 * potions, punches, dial stops and meetings. A row holds the arguments and the expected verdict,
 * and a mismatch prints the row and lets the next ones run. No fixture or scene is needed, so no
 * row depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FightEventChecks.h"

namespace {

using Checks = FightEventChecks;

// The verdict needs local and player to be 1 and 2 in either order. Player 1 on device 3 is
// refused although the two numbers differ, so "not ours" alone is not enough.
TEST(FightEventChecksTest, APotionCountsOnlyForTheOpponentWhileItHasOneLeft)
{
    struct Case {
        int32_t player, local, opponentLeft;
        bool accepted;
    };
    const Case cases[] = {
        {2, 1, 1, true},   {1, 2, 2, true},  {1, 1, 1, false}, {2, 2, 1, false}, {2, 1, 0, false},
        {2, 1, -1, false}, {3, 1, 1, false}, {0, 0, 1, false}, {1, 3, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checks::acceptsPotion(c.player, c.local, c.opponentLeft), c.accepted)
            << c.player << " on " << c.local << "'s device, " << c.opponentLeft << " left";
}

// On player 2's device a punch naming player 2 is player 1's device answering its claim.
TEST(FightEventChecksTest, APunchNamesTheOpponentWithAnAngleOfOneTo360AndOneToEightTurns)
{
    struct Case {
        int32_t attacker, angle, turns, local;
        bool accepted;
    };
    // The limits are tested from both sides: angles 1 and 360 pass while 0 and 361 fail, and turns
    // 1 and 8 pass while 0 and 9 fail.
    const Case cases[] = {
        {2, 200, 1, 1, true},  {1, 1, 8, 2, true},    {2, 360, 1, 1, true},          {1, 200, 1, 1, false},
        {2, 200, 1, 2, true},  {2, 0, 1, 1, false},   {2, 361, 1, 1, false},         {2, -5, 1, 1, false},
        {2, 200, 0, 1, false}, {2, 200, 9, 1, false}, {2, 200, INT32_MAX, 1, false}, {0, 200, 1, 0, false},
        {3, 200, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checks::acceptsPunch(c.attacker, c.angle, c.turns, c.local), c.accepted)
            << c.attacker << " " << c.angle << " " << c.turns << " on " << c.local;
}

// A stopped dial reports 0 to 359, unlike a punch's 1 to 360, because a full turn folds back to 0.
TEST(FightEventChecksTest, ADialStopCountsOnlyWhileTheDialSpinsForALiveRemoteAttacker)
{
    struct Case {
        const char* what;
        int32_t angle;
        bool spinning;
        int32_t attacker, local;
        bool robotDriven, accepted;
    };
    const Case cases[] = {
        {"the opponent stops its dial", 90, true, 2, 1, false, true},
        {"as player 2", 0, true, 1, 2, false, true},
        {"no dial open", 90, false, 2, 1, false, false},
        {"the local player attacks", 90, true, 1, 1, false, false},
        {"the attacker is driven here", 90, true, 2, 1, true, false},
        {"an angle of a full turn", 360, true, 2, 1, false, false},
        {"a negative angle", -1, true, 2, 1, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checks::acceptsDialStop(c.angle, c.spinning, c.attacker, c.local, c.robotDriven), c.accepted)
            << c.what;
}

TEST(FightEventChecksTest, AMeetingComesFromTheOpponentWithAFlagAndPlacesBothSpidersInTheArena)
{
    struct Case {
        float sender, x, y, flag;
        int32_t local;
        float ourY;  // where our spider would land, on our screen
        bool accepted;
    };
    // The sender's y is mirrored on our screen: 2020 lands at 1920 - 2020 = -100, just inside, but
    // ours belongs 97.5 lower at -197.5 and is refused. From 1900 the two land at 20 and -77.5,
    // which is accepted. NAN has rows of its own because every ordered comparison with it is
    // false.
    const Case cases[] = {
        {2, 300, 500, 1, 1, 1320, true},
        {1, 300, 500, 0, 2, 1320, true},
        {2.0f, -100, -100, 0, 1, 1920, true},
        {1, 300, 500, 0, 1, 1320, false},
        {3, 300, 500, 0, 1, 1320, false},
        {NAN, 300, 500, 0, 1, 1320, false},
        {2, 300, 500, 0.5f, 1, 1320, false},
        {2, 300, 500, 2, 1, 1320, false},
        {2, 1181, 500, 0, 1, 1320, false},
        {2, 300, -101, 0, 1, 1320, false},
        {2, NAN, 500, 0, 1, 1320, false},
        {1e30f, 300, 500, 0, 1, 1320, false},
        {1, 300, 500, 0, 0, 1320, false},
        // Near the sender's top edge: it lands just inside, ours would land below the arena.
        {2, 300, 2020, 0, 1, -197.5f, false},
        {2, 300, 1900, 0, 1, -77.5f, true},
        // Ours lands inside but would rise out of the arena during the exchange.
        {2, 300, 0, 0, 1, 1990, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checks::acceptsMeeting(c.sender, c.x, c.y, c.flag, c.local, {c.x, c.ourY}), c.accepted)
            << c.sender << " (" << c.x << ", " << c.y << ") " << c.flag << " on " << c.local << ", ours at " << c.ourY;
}

}  // namespace
