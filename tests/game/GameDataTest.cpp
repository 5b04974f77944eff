#include <gtest/gtest.h>

#include <climits>

#include "GameData.h"
#include "support/GameTest.h"

namespace {

using GameDataTest = GameTest;

TEST_F(GameDataTest, StartStateBeforeStartUp)
{
    EXPECT_EQ(my_info.level_no, 0);
    EXPECT_EQ(my_info.coin, 0);
    EXPECT_TRUE(my_info.name.empty());
    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_TRUE(spiderInitiallyData_var.empty());
    EXPECT_EQ(currentAddSpider, -1);
    EXPECT_EQ(currentAddHabitatItem, -1);
    EXPECT_EQ(scenetype, 1);
    EXPECT_EQ(TotalNoPlayer, 2);
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_EQ(node_fight.get(), nullptr);
    EXPECT_EQ(spiderGrowthAfterHatching, 30);
    EXPECT_EQ(mailBoxMaxItemSize, 8);
    EXPECT_EQ(TotalTypeOfSpider, 12);
}

TEST_F(GameDataTest, ResetRestoresEveryChangedGlobal)
{
    my_info.coin = 500;
    spiderData_var.push_back(SpiderData{});
    currentAddSpider = 3;
    currentAddHabitatItem = 0;
    scenetype = 4;
    currentSelectedHabitatItem = {1, 0, 2};
    isAddSpider = true;
    isMusicOn = false;
    iPhoneX_Scale = 0.9f;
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
}

TEST_F(GameDataTest, PositionCodes)
{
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
    for (int code : {0, 100, 200, 1300, 1301, -101, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(decodeMatchboxPosition(code)) << code;
    EXPECT_TRUE(isNurseryPosition(101));
    EXPECT_TRUE(isNurseryPosition(108));
    EXPECT_FALSE(isNurseryPosition(201));
}

}  // namespace
