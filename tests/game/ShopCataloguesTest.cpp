#include <gtest/gtest.h>

#include <climits>

#include "GameCatalogues.h"
#include "GameData.h"
#include "platform/engine/Log.h"
#include "support/GameTest.h"

namespace {

class ShopCataloguesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        buildCatalogues();
    }
};

TEST_F(ShopCataloguesTest, HabitatRowsAreIndexedByItemNumber)
{
    ASSERT_EQ(habitatShopData_var.size(), 36u);
    for (int itemNo = 1; itemNo <= 36; ++itemNo) {
        const HabitatShopData& item = habitatShopData_var[itemNo - 1];
        EXPECT_EQ(item.itemNo, itemNo);
        EXPECT_EQ(GameCatalogues::findHabitatItem(itemNo), &item);
        const int expectedType = itemNo <= 10 ? 2 : itemNo <= 20 ? 3 : itemNo <= 25 ? 4 : 5;
        EXPECT_EQ(item.habitatType, expectedType) << itemNo;
        EXPECT_EQ(item.spareFlag, itemNo > 2) << itemNo;
        EXPECT_FALSE(item.name.empty());
    }
}

TEST_F(ShopCataloguesTest, HabitatBoundaryRows)
{
    struct Expected {
        int itemNo;
        const char* name;
        int type, strength, minutes, price, level, cutintime;
    };
    const Expected rows[] = {
        {1, "Anthurium", 2, 3, 28, 120, 1, 0},       {9, "Plumeria Frangipani", 2, 13, 277, 585, 3, 0},
        {10, "White Lily", 2, 13, 276, 615, 4, 0},   {11, "Aloe Vera", 3, 14, 372, 758, 4, 0},
        {24, "Sapphire", 4, 22, 6480, 9999, 10, 0},  {25, "Tiger's Eye", 4, 23, 6000, 10999, 10, 0},
        {26, "Bamboo", 5, 4, 0, 50, 1, 0},           {27, "Grizzly", 5, 4, 35, 100, 1, 2},
        {28, "Morning Hero", 5, 4, 58, 200, 2, 4},   {29, "Flash", 5, 4, 85, 20, 3, 5},
        {36, "Titanium", 5, 4, 501, 60, 10, 18},
    };
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.name);
        const HabitatShopData& item = habitatShopData_var.at(e.itemNo - 1);
        EXPECT_EQ(item.name, e.name);
        EXPECT_EQ(item.habitatType, e.type);
        EXPECT_EQ(item.strength, e.strength);
        EXPECT_EQ(item.deliveryMinutes, e.minutes);
        EXPECT_EQ(item.price, e.price);
        EXPECT_EQ(item.unlockLevel, e.level);
        EXPECT_EQ(item.cutintime, e.cutintime);
    }
}

TEST_F(ShopCataloguesTest, MartOfferNCarriesLegendaryN)
{
    ASSERT_EQ(spiderMartData_var.size(), 12u);
    const int minutes[] = {75, 70, 130, 143, 215, 288, 295, 315, 370, 380, 440, 515};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const SpiderMartData& offer = spiderMartData_var[n - 1];
        const SpiderInitiallyData& legendary = spiderInitiallyData_var[0][n];
        EXPECT_EQ(GameCatalogues::findMartOffer(n), &offer);
        EXPECT_EQ(offer.spiderData.spiderNo, n);
        EXPECT_EQ(offer.spiderData.spiderColor, 0);
        EXPECT_EQ(offer.spiderData.spiderType, 3);
        EXPECT_EQ(offer.spiderData.name, legendary.name);
        EXPECT_EQ(offer.spiderData.rarity, n + 1);
        EXPECT_EQ(offer.spiderData.value, legendary.maxValue);
        EXPECT_EQ(offer.spiderData.maxValue, legendary.maxValue);
        EXPECT_EQ(offer.price, legendary.maxValue);
        EXPECT_EQ(offer.unlockLevel, n);
        EXPECT_EQ(offer.deliveryMinutes, minutes[n - 1]);
        EXPECT_FALSE(offer.spareFlag);
    }
    EXPECT_EQ(spiderMartData_var[0].spiderData.name, "Cosmophasis Micans");
    EXPECT_EQ(spiderMartData_var[11].price, 57);
}

TEST_F(ShopCataloguesTest, NumbersOutsideTheCataloguesAreNotFound)
{
    for (int itemNo : {0, -1, 37, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GameCatalogues::findHabitatItem(itemNo), nullptr) << itemNo;
    for (int offerNo : {0, -1, 13, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GameCatalogues::findMartOffer(offerNo), nullptr) << offerNo;
    EXPECT_TRUE(engine::Log::contains("No habitat item 37"));
    EXPECT_TRUE(engine::Log::contains("No spider mart offer 13"));
}

}  // namespace
