/*
 * Feeds type numbers and value lists to GameApplication::unlockAchievements and reads the records
 * it appends to achievementsData_var. The catalogues are built during set-up, before a test asks
 * for a description. The tests cover the wording per type, the rule that a title is recorded once,
 * and input that must leave the list empty. Time stamps come from the test clock, so they can be
 * compared as text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <vector>

#include "GameApplication.h"
#include "GameData.h"
#include "support/GameTest.h"

namespace {

class AchievementsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        buildCatalogues();
    }
};

TEST_F(AchievementsTest, TitlesAndDescriptions)
{
    struct Case {
        int type;
        std::vector<int32_t> values;
        const char* title;
        const char* description;
    };
    const Case cases[] = {
        {1, {5}, "Level_5", "You reached level 5"},
        {2, {3, 7}, "Spider_3_7", "You bred a new species of spider known as Forest Quentarro"},
        {3, {1}, "Spider_Legendary_1", "You acquires a Cosmophasis Micans legendary spider."},
        {4, {34}, "Matchbox_34", "You acquires an Omen Matchbox"},
        {4, {26}, "Matchbox_26", "You acquires a Bamboo Matchbox"},
        {5, {6}, "Habitatitem_6", "You acquires an Oriental Lily."},
        {5, {15}, "Habitatitem_15", "You acquires a Jade Plant."},
        {5, {11}, "Habitatitem_11", "You acquires an Aloe Vera."},
        {6, {10}, "WonBattle_10", "You won 10 battle."},
    };
    // An afternoon time shows the twelve-hour form: 15:45 becomes 03:45 PM, and the year is left
    // out.
    clock().set(1797867900000LL);  // 21 Dec 2026 15:45 UTC
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        GameApplication::unlockAchievements(c.type, c.values);
        // Calling back() on an empty vector is undefined, so a case that records nothing has to
        // stop the test here.
        ASSERT_FALSE(achievementsData_var.empty());
        const AchievementsData& record = achievementsData_var.back();
        EXPECT_EQ(record.title, c.title);
        EXPECT_EQ(record.description, c.description);
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.photo, "123456");
        EXPECT_EQ(record.time, "21 Dec 03:45 PM");
    }
    EXPECT_EQ(achievementsData_var.size(), std::size(cases));
}

TEST_F(AchievementsTest, SameTitleIsRecordedOnce)
{
    GameApplication::unlockAchievements(1, {5});
    // The clock moves so that a refreshed stamp would show; the first record must keep its
    // midnight time.
    clock().advanceMinutes(90);
    GameApplication::unlockAchievements(1, {5});
    GameApplication::unlockAchievements(1, {6});
    ASSERT_EQ(achievementsData_var.size(), 2u);
    EXPECT_EQ(achievementsData_var[0].title, "Level_5");
    EXPECT_EQ(achievementsData_var[0].time, "01 Jan 12:00 AM");
    EXPECT_EQ(achievementsData_var[1].title, "Level_6");
}

TEST_F(AchievementsTest, UnknownTypesMissingValuesAndOutsideRowsRecordNothing)
{
    struct Case {
        int type;
        std::vector<int32_t> values;
    };
    // The cases mix unknown types, too few values and rows on both sides of a catalogue, such as 0
    // and 13 for type 3. INT32_MIN would overflow if a row were computed as the value minus one.
    const Case cases[] = {
        {0, {1}},    {7, {1}}, {-3, {1}}, {1, {}},   {2, {3}}, {2, {3, 0}}, {2, {3, 11}}, {2, {13, 1}},     {2, {0, 0}},
        {2, {0, 5}}, {3, {0}}, {3, {13}}, {3, {-1}}, {4, {0}}, {4, {37}},   {5, {-1}},    {5, {INT32_MIN}}, {6, {}},
    };
    for (const Case& c : cases) GameApplication::unlockAchievements(c.type, c.values);
    EXPECT_TRUE(achievementsData_var.empty());
}

}  // namespace
