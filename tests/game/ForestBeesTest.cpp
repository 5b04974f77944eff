// The bees of a forest visit: their life around the spider, eating them in the air, and what a
// bee does for growth, strength, experience and taming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommanBridge.h"
#include "ForestPlay.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "support/ForestFixture.h"

namespace {

using namespace engine::test;

constexpr int64_t kMinute = 60000;
const engine::Vec2 kSpiderStart{540, 960};

class ForestBeesTest : public ForestFixture {
protected:
    static size_t beesEatenLogged()
    {
        size_t count = 0;
        for (const std::string& line : engine::Log::captured())
            if (line.find("Eat A Bee") != std::string::npos) ++count;
        return count;
    }

    // A bee of the visit held on the spider, then eaten by one tick of the bee test.
    static void feedOneBee(Forest* forest)
    {
        if (forest->getForestBees().empty()) forest->reGenerateBeeAction();
        holdBee(bees(forest).front(), forest->getForestSpider()->getPosition());
        forest->checkIfBeeTouchSpider(0.01f);
    }

    static engine::Sprite* beeNamed(Forest* forest, const std::string& name)
    {
        auto found = forest->getForestBees().find(name);
        return found == forest->getForestBees().end() ? nullptr : found->second.get();
    }
};

TEST_F(ForestBeesTest, FiveBeesFlyFromTheStart)
{
    Forest* forest = enter(forestSpider());
    ASSERT_EQ(forest->getForestBees().size(), 5u);
    EXPECT_EQ(forest->getBeeCounter(), 5);
    for (int number = 1; number <= 5; ++number) {
        engine::Sprite* bee = beeNamed(forest, "Bee_No_" + std::to_string(number));
        ASSERT_NE(bee, nullptr) << number;
        EXPECT_EQ(bee->getParent(), forest->getForestLayer());
        EXPECT_EQ(bee->getLocalZOrder(), 50);
        EXPECT_TRUE(bee->getTag() == 1 || bee->getTag() == 2);
        EXPECT_EQ(bee->getNumberOfRunningActions(), 2u);  // wings and flight
    }
}

// A new bee starts just beyond a corner of the screen, turns to a point within a screen of the
// spider, sometimes waits first, and flies there at 200 units a second.
TEST_F(ForestBeesTest, ANewBeeStartsBeyondACornerAndFliesItsLegs)
{
    Forest* forest = enter(forestSpider());
    sendAllBeesAway(forest);
    step();
    ASSERT_TRUE(forest->getForestBees().empty());

    // Bee 6: kind 2, corner 3 (left, above), no pause. Bee 7: kind 1, corner 2 (right, below),
    // a pause of 0.5 s.
    engine::Random::get().forceNextInts({2, 3, 1, 1, 2, 4});
    engine::Random::get().forceNextReals({0.5, 0.5, 0.25, 0.75, 0, 0, 0.5, 0.5, 0});
    forest->reGenerateBeeAction();
    engine::Sprite* first = beeNamed(forest, "Bee_No_6");
    engine::Sprite* second = beeNamed(forest, "Bee_No_7");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTag(), 2);
    EXPECT_EQ(first->getPicture(), "Bee_Animation_2_1.png");
    EXPECT_NEAR(first->getPositionX(), 540 - 594 + 27, 0.01);
    EXPECT_NEAR(first->getPositionY(), 960 + 960 + 48, 0.01);
    EXPECT_EQ(second->getTag(), 1);
    EXPECT_EQ(second->getPosition(), engine::Vec2(1080, 960 - 1056));

    advance(0.25);
    EXPECT_NEAR(first->getRotation(), ForestWorld::getAngle({-27, 1968}, {0, 1920}), 0.01);
    EXPECT_EQ(second->getPosition(), engine::Vec2(1080, -96));  // still waiting
    EXPECT_EQ(second->getRotation(), 0);
    advance(0.3);  // 55 units at 200 a second: there, and turning for its next leg
    EXPECT_NEAR(first->getPositionX(), 0, 0.01);
    EXPECT_NEAR(first->getPositionY(), 1920, 0.01);
    EXPECT_EQ(second->getPosition(), engine::Vec2(1080, -96));
    advance(0.2);
    EXPECT_NEAR(second->getRotation(), ForestWorld::getAngle({1080, -96}, kSpiderStart), 0.01);
}

// The keep area reaches 0.75 screens left of and below the spider, 1.75 right of and above it.
TEST_F(ForestBeesTest, ABeeLeavesOnlyWhenItDriftsOutOfTheKeepArea)
{
    struct Case {
        const char* name;
        engine::Vec2 at;  // a 100 x 100 bee's centre
        bool keeps;
    };
    const float left = 540 - 0.75f * 1080;
    const float right = 540 + 1.75f * 1080;
    const float bottom = 960 - 0.75f * 1920;
    const float top = 960 + 1.75f * 1920;
    const Case cases[] = {
        {"touching the left edge", {left - 49, 960}, true},    {"beyond the left edge", {left - 51, 960}, false},
        {"touching the right edge", {right + 49, 960}, true},  {"beyond the right edge", {right + 51, 960}, false},
        {"beyond the bottom edge", {540, bottom - 51}, false}, {"touching the top edge", {540, top + 49}, true},
        {"beyond the top edge", {540, top + 51}, false},
    };
    Forest* forest = enter(forestSpider());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forest->reGenerateBeeAction();
        engine::Sprite* bee = bees(forest).front();
        const std::string name = bee->getName();
        forest->beeMoveAction(holdBee(bee, c.at));
        EXPECT_EQ(forest->getForestBees().count(name), c.keeps ? 1u : 0u);
        EXPECT_EQ(bee->getParent() != nullptr, c.keeps);
        sendAllBeesAway(forest);
    }
}

TEST_F(ForestBeesTest, TheRefillAddsTwoBeesWhenFewerThanTwoAreOnScreen)
{
    Forest* forest = enter(forestSpider());
    sendAllBeesAway(forest);
    forest->reGenerateBeeAction();
    ASSERT_EQ(forest->getForestBees().size(), 2u);

    for (engine::Sprite* bee : bees(forest)) holdBee(bee, {700, 1200});
    forest->reGenerateBeeAction();
    EXPECT_EQ(forest->getForestBees().size(), 2u);

    holdBee(bees(forest).front(), {540, 960 + 1920});  // one screen up: off screen, still kept
    forest->reGenerateBeeAction();
    EXPECT_EQ(forest->getForestBees().size(), 4u);
    EXPECT_EQ(forest->getBeeCounter(), 9);
}

// Bees touching the spider are eaten only while it jumps, one a tick.
TEST_F(ForestBeesTest, BeesAreEatenInTheAirOneATick)
{
    Forest* forest = enter(forestSpider(50, 60));
    sendAllBeesAway(forest);
    forest->reGenerateBeeAction();
    for (engine::Sprite* bee : bees(forest)) holdBee(bee, kSpiderStart);
    advance(1);
    EXPECT_EQ(forest->getForestBees().size(), 2u);  // standing still, it eats nothing

    const int32_t points = my_info.points;
    forest->checkIfBeeTouchSpider(0.01f);
    EXPECT_EQ(forest->getForestBees().size(), 1u);
    EXPECT_EQ(beesEatenLogged(), 1u);

    jumpTo(leafToJumpTo(forest));
    EXPECT_EQ(beesEatenLogged(), 2u);
    EXPECT_EQ(forest->getStrengthLabel()->getString(), "52/60 Strength");
    EXPECT_EQ(my_info.points, points + 2);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("points"), points + 2);
    EXPECT_FALSE(forest->isScheduled(Forest::kBeeTestTimer));
}

TEST_F(ForestBeesTest, TheFourthBeeOfOneVisitTamesACommonSpider)
{
    SpiderData wild = forestSpider();
    wild.isTamed = false;
    Forest* forest = enter(wild);
    const int32_t points = my_info.points;
    for (int bee = 1; bee <= 3; ++bee) feedOneBee(forest);
    EXPECT_FALSE(visitor().isTamed);
    EXPECT_FALSE(forest->getAlert().isOpen());

    // Leaving and coming back starts the count again.
    spiderData_var.pop_back();
    forest = enter(wild);
    for (int bee = 1; bee <= 3; ++bee) feedOneBee(forest);
    EXPECT_FALSE(visitor().isTamed);
    feedOneBee(forest);
    EXPECT_TRUE(visitor().isTamed);
    EXPECT_EQ(my_info.points, points + 7 + 7);
    EXPECT_TRUE(forest->getAlert().isOpen());
    EXPECT_EQ(forest->getAlert().getAlertLabel()->getString(),
              "You have tamed this\nPlumavexus\nIt can now be bred, and gifted.\n\n+7 xp");
    feedOneBee(forest);
    EXPECT_EQ(forest->getBeesEaten(), 4);
}

TEST_F(ForestBeesTest, TamedAndLegendarySpidersCountNoBees)
{
    SpiderData legendary = forestSpider();
    legendary.isTamed = false;
    legendary.spiderData = {2, 0, kLegendarySpiderType, "Legend", 1, 1, 100};
    for (const SpiderData& spider : {forestSpider(), legendary}) {
        SCOPED_TRACE(spider.spiderData.name);
        spiderData_var.clear();
        Forest* forest = enter(spider);
        for (int bee = 1; bee <= 4; ++bee) feedOneBee(forest);
        EXPECT_EQ(forest->getBeesEaten(), 0);
        EXPECT_EQ(visitor().isTamed, spider.isTamed);
        EXPECT_FALSE(forest->getAlert().isOpen());
    }
}

// An egg grows by 70 / beesToGrow a bee, earns experience for passing 80 and 90, and is adult
// from 100 on.
TEST_F(ForestBeesTest, ABeeGrowsTheSpiderByItsTemplatesStep)
{
    struct Case {
        const char* name;
        int32_t growth;
        int32_t beesToGrow;  // the step is 70 / beesToGrow
        int32_t expectedGrowth;
        int32_t expectedPoints;  // the bee's 1 included
        int64_t hatchShortenedMs;
    };
    const Case cases[] = {
        {"79 past 80", 79, 35, 81, 1 + 11, 2 * 600 / 100 * kMinute},
        {"78 to exactly 80", 78, 35, 80, 1, 2 * 600 / 100 * kMinute},
        {"80 to exactly 90", 80, 7, 90, 1, 10 * 600 / 100 * kMinute},
        {"85 past 90", 85, 7, 95, 1 + 12, 10 * 600 / 100 * kMinute},
        {"79 past 80 and 90 in one bee", 79, 5, 93, 1 + 11, 14 * 600 / 100 * kMinute},
        {"no growth from a template without bees", 50, 0, 50, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spiderInitiallyData_var[1][1].beesToGrow = c.beesToGrow;
        spiderInitiallyData_var[1][1].growthMinutes = 600;
        SpiderData spider = forestSpider();
        spider.growth = c.growth;
        spider.eggToHatchTime = 5000 * kMinute;
        spider.eggToHatchTime_init = 600;
        int32_t beesEaten = 0;
        my_info.points = 0;
        const ForestPlay::BeeMeal meal = ForestPlay::eatBee(spider, beesEaten);
        EXPECT_TRUE(meal.grew);
        EXPECT_EQ(spider.growth, c.expectedGrowth);
        EXPECT_EQ(my_info.points, c.expectedPoints);
        EXPECT_EQ(spider.eggToHatchTime, 5000 * kMinute - c.hatchShortenedMs);
        EXPECT_EQ(spider.eggToHatchTime_init, 600);
    }
}

// Reaching 100, exactly or beyond, makes the spider adult for good: both timers cleared.
TEST_F(ForestBeesTest, ABeeThatBringsGrowthTo100MakesTheSpiderAdult)
{
    for (int32_t growth : {90, 95}) {
        SCOPED_TRACE(growth);
        spiderData_var.clear();
        spiderInitiallyData_var[1][1].beesToGrow = 7;  // 10 a bee
        SpiderData egg = forestSpider(60, 60);
        egg.growth = growth;
        egg.eggToHatchTime = CommanBridge::getCurrentTime() + 30 * kMinute;
        egg.eggToHatchTime_init = 600;
        Forest* forest = enter(egg);
        EXPECT_EQ(forest->getGrowthLabel()->getString(), "30m Left");
        feedOneBee(forest);
        EXPECT_EQ(visitor().growth, 100);
        EXPECT_EQ(visitor().eggToHatchTime, 0);
        EXPECT_EQ(visitor().eggToHatchTime_init, 0);
        EXPECT_EQ(forest->getGrowthLabel()->getString(), "Adult");
        EXPECT_FLOAT_EQ(forest->getGrowthBar()->getPercentage(), 100);
    }
}

TEST_F(ForestBeesTest, AnAdultAtFullStrengthGetsOnlyTheBeesPoint)
{
    Forest* forest = enter(forestSpider(60, 60));
    forest->getStrengthLabel()->setString("untouched");
    const int32_t points = my_info.points;
    feedOneBee(forest);
    EXPECT_EQ(visitor().growth, 100);
    EXPECT_EQ(visitor().strength, 60);
    EXPECT_EQ(forest->getStrengthLabel()->getString(), "untouched");
    EXPECT_EQ(my_info.points, points + 1);
}

}  // namespace
