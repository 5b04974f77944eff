// The arena's rules on carriers placed by hand: facings, who decides, meetings, near mode and
// what a ring-out means on each device.
#include "ArenaRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 200 x 200 carrier centred on (x, y).
ArenaRules::Carrier carrierAt(float x, float y, bool upright = true)
{
    ArenaRules::Carrier carrier;
    carrier.size = {200, 200};
    carrier.position = {x, y};
    carrier.box = {x - 100, y - 100, 200, 200};
    carrier.upright = upright;
    return carrier;
}

}  // namespace

TEST(ArenaRulesTest, VelocitiesPickTheFacingAndItsWalk)
{
    struct Case {
        engine::Vec2 velocity;
        ArenaRules::Facing facing;
        const char* walk;
        const char* nearWalk;
    };
    const Case cases[] = {
        {{0, 0}, ArenaRules::kStanding, nullptr, nullptr},
        {{0.3f, 1}, ArenaRules::kFront, "Front", "Aggressive_Front"},
        {{-1, -0.1f}, ArenaRules::kBack, "Back", "Aggressive_Back"},
        {{1, 0}, ArenaRules::kSideways, "Left", "Aggressive_Front"},
        {{-1, 0}, ArenaRules::kSideways, "Left", "Aggressive_Front"},
    };
    for (const Case& c : cases) {
        const ArenaRules::Facing facing = ArenaRules::facingFor(c.velocity);
        EXPECT_EQ(facing, c.facing) << c.velocity.x << "," << c.velocity.y;
        const char* walk = ArenaRules::walkAnimation(facing, false);
        const char* nearWalk = ArenaRules::walkAnimation(facing, true);
        EXPECT_EQ(walk ? std::string(walk) : "", c.walk ? std::string(c.walk) : "");
        EXPECT_EQ(nearWalk ? std::string(nearWalk) : "", c.nearWalk ? std::string(c.nearWalk) : "");
    }
}

TEST(ArenaRulesTest, OnlyTheDecidingDeviceMeetsAWalkingSpiderFromBelow)
{
    EXPECT_TRUE(ArenaRules::decidesMeetings(1, false));
    EXPECT_FALSE(ArenaRules::decidesMeetings(2, false));
    EXPECT_TRUE(ArenaRules::decidesMeetings(2, true));
    EXPECT_FALSE(ArenaRules::decidesMeetings(1, true));
    EXPECT_FALSE(ArenaRules::decidesMeetings(3, true));

    const ArenaRules::Carrier below = carrierAt(500, 400);
    const ArenaRules::Carrier above = carrierAt(520, 550, false);
    EXPECT_TRUE(ArenaRules::meets(below, above, ArenaRules::kFront, ArenaRules::kStanding, true));
    EXPECT_FALSE(ArenaRules::meets(below, above, ArenaRules::kStanding, ArenaRules::kStanding, true));
    EXPECT_FALSE(ArenaRules::meets(below, above, ArenaRules::kFront, ArenaRules::kStanding, false));
    // Level with each other: touching boxes, but nobody walks in from below.
    EXPECT_FALSE(ArenaRules::meets(carrierAt(500, 400), carrierAt(600, 420, false), ArenaRules::kSideways,
                                   ArenaRules::kStanding, true));
    // The lower spider must be the upright one.
    EXPECT_FALSE(ArenaRules::meets(carrierAt(500, 400, false), carrierAt(520, 550), ArenaRules::kFront,
                                   ArenaRules::kStanding, true));
    // Boxes apart.
    EXPECT_FALSE(ArenaRules::meets(below, carrierAt(520, 700, false), ArenaRules::kFront, ArenaRules::kFront, true));
}

TEST(ArenaRulesTest, NearModeReachesTwiceTheCarrierButStillNeedsTheUprightSpiderBelow)
{
    EXPECT_TRUE(ArenaRules::near(carrierAt(500, 400), carrierAt(500, 750, false)));
    EXPECT_FALSE(ArenaRules::near(carrierAt(500, 400), carrierAt(500, 850, false)));
    EXPECT_FALSE(ArenaRules::near(carrierAt(500, 400), carrierAt(650, 450, false)));
}

TEST(ArenaRulesTest, RingOutsCountOnEachDeviceAsTheirOpponentAllows)
{
    EXPECT_FALSE(ArenaRules::isOut({-100, -100}));
    EXPECT_FALSE(ArenaRules::isOut({1180, 2020}));
    EXPECT_TRUE(ArenaRules::isOut({-101, 500}));
    EXPECT_TRUE(ArenaRules::isOut({540, 2021}));

    struct Case {
        int spider;
        int32_t local;
        bool opponentIsPerson;
        std::optional<int> result;
    };
    const Case cases[] = {
        {1, 1, true, 2},
        {1, 1, false, 2},             // player 1's own spider out: lost
        {2, 1, true, 1},              // the opponent's spider out: won
        {2, 1, false, std::nullopt},  // a robot's spider turns back instead
        {1, 2, false, 1},             // spider 1 out on player 2's device, even robot-driven: won
        {2, 2, true, 2},              // player 2's own spider out: lost
        {2, 2, false, std::nullopt},  // player 1 dropped out: player 2 cannot be rung out
        {1, 0, true, std::nullopt},
        {2, 3, true, std::nullopt},
        {3, 1, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArenaRules::ringOutResult(c.spider, c.local, c.opponentIsPerson), c.result)
            << c.spider << " " << c.local << " " << c.opponentIsPerson;
}
