/*
 * Checks the game's global state and the matchbox position codes. One test looks at the globals as
 * static initialisation leaves them, in a child process that reports through its exit code. The
 * others use the game fixture: one changes globals, calls resetGameGlobals and reads them back,
 * the other sends codes through the encode and decode functions. Start values and reset values
 * overlap, so a changed default may concern two tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "GameData.h"
#include "support/GameTest.h"

namespace {

using GameDataTest = GameTest;

// The globals as a new process finds them, before anything resets or fills them: the check runs
// in a fresh run of this test program, without the game fixture.
TEST(GameDataStartTest, StartStateBeforeStartUp)
{
    // This style runs the test binary again for the child instead of only forking, so values that
    // earlier tests left in this process cannot reach the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto startState = [] {
        const std::pair<const char*, bool> checks[] = {
            {"my_info numbers 0", my_info.level_no == 0 && my_info.points == 0 && my_info.coin == 0 &&
                                      my_info.gems == 0 && my_info.potions == 0 && my_info.rank == 0 &&
                                      my_info.country == 0},
            {"my_info texts empty",
             my_info.name.empty() && my_info.photo.empty() && my_info.unique_id.empty() && my_info.online_id.empty()},
            {"collections empty", spiderData_var.empty() && matchesBoxData_var.empty() && mailBoxData_var.empty() &&
                                      spiderdexData_var.empty() && friendsData_var.empty() &&
                                      achievementsData_var.empty() && gift_values_var.empty() &&
                                      spiderInitiallyData_var.empty() && habitatShopData_var.empty() &&
                                      spiderMartData_var.empty()},
            {"hand-over numbers", currentSelectedSpider == 0 && currentSelectedHabitatItem.empty() &&
                                      currentAddSpider == -1 && currentAddHabitatItem == -1 && specificPopupNo == 0 &&
                                      scenetype == 1},
            {"hand-over flags false", !isMoveCurrentSpider && !isMoveCurrentHabitatItem && !isAddSpider &&
                                          !isAddHabitatItem && !isGiftCurrentSpider && !isGiftCurrentHabitatItem &&
                                          !isDailyGift},
            {"pointers null", node_menu.get() == nullptr && node_fight.get() == nullptr},
            {"fixed numbers", spiderGrowthAfterHatching == 30 && mailBoxMaxItemSize == 8 && TotalTypeOfSpider == 12},
        };
        int wrong = 0;
        for (const auto& [what, holds] : checks) {
            if (holds) continue;
            std::fprintf(stderr, "not as at start: %s\n", what);
            ++wrong;
        }
        // The child can hand back only an exit code, so the names of the failed checks go to
        // stderr first and any number of them becomes 1.
        std::exit(wrong == 0 ? 0 : 1);
    };
    EXPECT_EXIT(startState(), testing::ExitedWithCode(0), "");
}

TEST_F(GameDataTest, ResetRestoresEveryChangedGlobal)
{
    my_info.coin = 500;
    spiderData_var.push_back(SpiderData{});
    currentAddSpider = 3;
    // 0 counts as changed here, since the reset value of this global is -1.
    currentAddHabitatItem = 0;
    scenetype = 4;
    currentSelectedHabitatItem = {1, 0, 2};
    isAddSpider = true;
    isMusicOn = false;
    iPhoneX_Scale = 0.9f;
    skeleRendererCache["Pattern_01_01.atlas"] = nullptr;
    initscaleText = "0.5";
    initscale1Text = "0.7";
    resetGameGlobals();
    EXPECT_EQ(my_info.coin, 0);
    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_EQ(currentAddSpider, -1);
    EXPECT_EQ(currentAddHabitatItem, -1);
    EXPECT_EQ(scenetype, 1);
    EXPECT_TRUE(currentSelectedHabitatItem.empty());
    EXPECT_FALSE(isAddSpider);
    EXPECT_TRUE(isMusicOn);
    EXPECT_FLOAT_EQ(iPhoneX_Scale, 1.0f);
    EXPECT_TRUE(skeleRendererCache.empty());
    EXPECT_EQ(initscaleText + initscale1Text, "");
}

TEST_F(GameDataTest, PositionCodes)
{
    // The code is (matchbox + 1) * 100 + compartment + 1, both counted from 0: matchbox 0,
    // compartment 7 gives 100 + 8 = 108.
    EXPECT_EQ(encodeMatchboxPosition(0, 0), 101);
    EXPECT_EQ(encodeMatchboxPosition(0, 7), 108);
    EXPECT_EQ(encodeMatchboxPosition(1, 0), 201);
    struct Case {
        int code, matchbox, compartment;
    };
    const Case valid[] = {{101, 0, 0}, {108, 0, 7}, {201, 1, 0}, {1201, 11, 0}};
    for (const Case& c : valid) {
        const auto decoded = decodeMatchboxPosition(c.code);
        ASSERT_TRUE(decoded) << c.code;
        EXPECT_EQ(decoded->matchbox, c.matchbox);
        EXPECT_EQ(decoded->compartment, c.compartment);
    }
    // 100, 200 and 1300 end in compartment 00, which no encoded place has. 1201 still decodes but
    // 1301 does not, so matchbox index 11 is accepted and 12 is refused.
    for (int code : {0, 100, 200, 1300, 1301, -101, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(decodeMatchboxPosition(code)) << code;
    EXPECT_TRUE(isNurseryPosition(101));
    EXPECT_TRUE(isNurseryPosition(108));
    EXPECT_FALSE(isNurseryPosition(201));
}

}  // namespace
