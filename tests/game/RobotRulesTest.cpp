/*
 * Checks the robot's chance, movement and potion rules, mostly by queueing the numbers a Random
 * will hand out so that each answer is exact. The rules take the queued draws in order, so the
 * order of draws inside a rule is checked too: swapping the two draws of a velocity or an attack
 * would fail here. One test seeds the generator instead and checks a frequency.
 */
#include <gtest/gtest.h>

#include "RobotRules.h"
#include "platform/engine/Random.h"

namespace {

TEST(RobotRulesTest, AWalkStartsOnADrawOfTenWithTwoSpeedsFromTheList)
{
    engine::Random random;
    random.forceNextInts({9, 1, 10});
    EXPECT_FALSE(RobotRules::startsWalk(random));
    EXPECT_FALSE(RobotRules::startsWalk(random));
    EXPECT_TRUE(RobotRules::startsWalk(random));

    const std::vector<float> speeds = RobotRules::speeds();
    ASSERT_EQ(speeds.size(), 11u);
    // Each velocity takes two draws, x first, as indexes into the list of eleven: 8 gives 0.7 and
    // 4 gives -0.5, 5 is the standstill in the middle, 0 and 10 are the ends.
    random.forceNextInts({8, 4, 5, 5, 0, 10});
    EXPECT_EQ(RobotRules::walkVelocity(random, speeds), engine::Vec2(0.7f, -0.5f));
    EXPECT_EQ(RobotRules::walkVelocity(random, speeds), engine::Vec2(0, 0));
    EXPECT_EQ(RobotRules::walkVelocity(random, speeds), engine::Vec2(-0.9f, 0.9f));

    random.forceNextReals({0, 0.5, 0.999});
    EXPECT_FLOAT_EQ(RobotRules::walkSeconds(random), 2.5f);
    EXPECT_FLOAT_EQ(RobotRules::walkSeconds(random), 3.75f);
    EXPECT_NEAR(RobotRules::walkSeconds(random), 5.0f, 0.01f);
}

TEST(RobotRulesTest, OverManyFramesAboutOneInTenStartsAWalk)
{
    engine::Random random;
    random.seed(29);
    int walks = 0;
    for (int frame = 0; frame < 10000; ++frame) walks += RobotRules::startsWalk(random) ? 1 : 0;
    // For 10000 tries at one in ten the standard deviation is 30, so 150 allows five of them.
    EXPECT_NEAR(walks, 1000, 150);
}

TEST(RobotRulesTest, AtTheEdgeTheRobotTurnsBackOnTheAxisItLeftOn)
{
    // The last two numbers are sizes: the far edges lie at x 1180 and y 2020, and a robot exactly
    // there is not turned yet.
    const engine::Rect arena{-100, -100, 1280, 2120};
    struct Case {
        engine::Vec2 position;
        engine::Vec2 velocity, turned;
    };
    const Case cases[] = {
        {{1181, 900}, {0.7f, -0.5f}, {-0.7f, -0.5f}}, {{1181, -101}, {0.7f, -0.5f}, {-0.7f, 0.5f}},
        {{-101, 2021}, {-0.6f, 0.8f}, {0.6f, -0.8f}}, {{540, 2021}, {0, 0.9f}, {0, -0.9f}},
        {{1180, 2020}, {0.7f, 0.5f}, {0.7f, 0.5f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RobotRules::bounce(c.velocity, c.position, arena), c.turned) << c.position.x << ", " << c.position.y;
}

TEST(RobotRulesTest, TheRobotAttacksFiveToTenSecondsAfterThePoseWithItsOwnSpin)
{
    engine::Random random;
    random.forceNextReals({0, 0.5});
    EXPECT_FLOAT_EQ(RobotRules::attackDelaySeconds(random), 5);
    EXPECT_FLOAT_EQ(RobotRules::attackDelaySeconds(random), 7.5f);
    random.forceNextInts({90, 5, 0, 1, 400, 20});
    const RobotRules::Attack first = RobotRules::attack(random);
    EXPECT_EQ(first.angle, 90);
    EXPECT_EQ(first.turns, 5);
    // Draws are held inside 1..360 and 3..8.
    const RobotRules::Attack low = RobotRules::attack(random);
    EXPECT_EQ(low.angle, 1);
    EXPECT_EQ(low.turns, 3);
    const RobotRules::Attack high = RobotRules::attack(random);
    EXPECT_EQ(high.angle, 360);
    EXPECT_EQ(high.turns, 8);
}

TEST(RobotRulesTest, ARobotShortOfStrengthDrinksOneTimeInFour)
{
    engine::Random random;
    random.forceNextInts({4, 20, 1, 3, 18});
    const bool draws[] = {true, true, false, false, false};
    for (bool expected : draws) EXPECT_EQ(RobotRules::oneInFour(random), expected);

    using Side = RobotRules::Side;
    struct Case {
        int32_t local;
        Side player1, player2;
        int32_t drinker;
    };
    // A side is short when its second number is below its third. The device's opponent drinks: for
    // device 1, player 2 does at 30 of 90 but not at 90 of 90, although player 1 is short too.
    const Case cases[] = {
        {1, {1, 40, 80}, {2, 30, 90}, 2},
        {1, {1, 40, 80}, {2, 90, 90}, 0},
        {2, {1, 40, 80}, {2, 30, 90}, 1},
        {2, {1, 80, 80}, {2, 30, 90}, 0},
        // A device outside both places drives both; player 1 first.
        {0, {1, 40, 80}, {2, 30, 90}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RobotRules::potionDrinker(c.local, c.player1, c.player2), c.drinker) << c.local;
}

}  // namespace
