/*
 * Pins the contents of two shop tables, habitat items and spider mart offers, and the lookups that
 * find a row by its number. The fixture builds the tables, then the tests compare the global
 * vectors with literal values and with what the GameCatalogues finders return. Numbers start at 1
 * while the vectors start at 0, so number n belongs at index n - 1. Numbers outside the tables
 * must give a null pointer, and the first one past each end must also leave a log line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>

#include "GameCatalogues.h"
#include "GameData.h"
#include "platform/engine/Log.h"
#include "support/GameTest.h"

namespace {

class ShopCataloguesTest : public GameTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first and the tables are filled after it, before a test body
        // indexes them.
        GameTest::SetUp();
        buildCatalogues();
    }
};

TEST_F(ShopCataloguesTest, HabitatRowsAreIndexedByItemNumber)
{
    // Has to stop the test on failure, since the loop indexes up to 35 and would read past the end
    // of a shorter table.
    ASSERT_EQ(habitatShopData_var.size(), 36u);
    for (int itemNo = 1; itemNo <= 36; ++itemNo) {
        const HabitatShopData& item = habitatShopData_var[itemNo - 1];
        EXPECT_EQ(item.itemNo, itemNo);
        // Compares addresses, not values: the finder has to return the row inside the table, so a
        // copy with equal fields would fail.
        EXPECT_EQ(GameCatalogues::findHabitatItem(itemNo), &item);
        // The type follows from the number range: 1 to 10 give 2, 11 to 20 give 3, 21 to 25 give 4
        // and the rest 5. Item 25 is thus the last of type 4 and item 26 the first of type 5.
        const int expectedType = itemNo <= 10 ? 2 : itemNo <= 20 ? 3 : itemNo <= 25 ? 4 : 5;
        EXPECT_EQ(item.habitatType, expectedType) << itemNo;
        // False for items 1 and 2, true from item 3 on.
        EXPECT_EQ(item.spareFlag, itemNo > 2) << itemNo;
        EXPECT_FALSE(item.name.empty());
    }
}

TEST_F(ShopCataloguesTest, HabitatRowsByValue)
{
    // The rows below fill these members by position, so their order matters: Grizzly reads as type
    // 5, strength 4, 35 minutes, price 100, level 1 and cutintime 2.
    struct Expected {
        const char* name;
        int type, strength, minutes, price, level, cutintime;
    };
    const Expected rows[] = {
        {"Anthurium", 2, 3, 28, 120, 1, 0},
        {"Bird Of Paradise", 2, 4, 35, 140, 1, 0},
        {"Blue Rose", 2, 5, 45, 180, 1, 0},
        {"Dark Plum Vanda", 2, 6, 55, 210, 2, 0},
        {"Hibiscus", 2, 7, 77, 250, 2, 0},
        {"Oriental Lily", 2, 8, 120, 310, 2, 0},
        {"Paphiopedilum Maudiae", 2, 10, 172, 380, 3, 0},
        {"Paphiopedilum Venustum", 2, 12, 215, 460, 3, 0},
        {"Plumeria Frangipani", 2, 13, 277, 585, 3, 0},
        {"White Lily", 2, 13, 276, 615, 4, 0},
        {"Aloe Vera", 3, 14, 372, 758, 4, 0},
        {"Dudleya", 3, 14, 407, 805, 4, 0},
        {"Farn", 3, 15, 511, 980, 5, 0},
        {"Grape Leaf", 3, 15, 555, 1050, 5, 0},
        {"Jade Plant", 3, 16, 716, 1150, 5, 0},
        {"Maidenhair Fern", 3, 17, 827, 1408, 6, 0},
        {"Monstera Leaf", 3, 18, 932, 1735, 6, 0},
        {"Roseum", 3, 18, 1035, 1977, 7, 0},
        {"Staghorn Fern", 3, 19, 1277, 2215, 7, 0},
        {"Taro Leaf", 3, 19, 1740, 3155, 8, 0},
        {"Jade", 4, 20, 3480, 5542, 8, 0},
        {"Jasper", 4, 20, 4260, 6588, 9, 0},
        {"Opal", 4, 21, 4800, 8055, 9, 0},
        {"Sapphire", 4, 22, 6480, 9999, 10, 0},
        {"Tiger's Eye", 4, 23, 6000, 10999, 10, 0},
        {"Bamboo", 5, 4, 0, 50, 1, 0},
        {"Grizzly", 5, 4, 35, 100, 1, 2},
        {"Morning Hero", 5, 4, 58, 200, 2, 4},
        {"Flash", 5, 4, 85, 20, 3, 5},
        {"Snip", 5, 4, 152, 25, 4, 7},
        {"Rocketo", 5, 4, 235, 30, 5, 9},
        {"Jumper", 5, 4, 252, 35, 6, 10},
        {"Velentino", 5, 4, 356, 40, 7, 12},
        {"Omen", 5, 4, 381, 45, 8, 14},
        {"Super Strong", 5, 4, 464, 50, 9, 16},
        {"Titanium", 5, 4, 501, 60, 10, 18},
    };
    ASSERT_EQ(habitatShopData_var.size(), std::size(rows));
    for (size_t n = 0; n < std::size(rows); ++n) {
        const Expected& e = rows[n];
        // Puts the item's name into a failure message, where the failing comparison alone would
        // not tell which row differs.
        SCOPED_TRACE(e.name);
        const HabitatShopData& item = habitatShopData_var[n];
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
    struct Offer {
        const char* name;
        int rarity, value, minutes, price;
    };
    // A row's place decides which offer it is checked against: the third row, Maratus Octopus, is
    // offer 3. Moving a row therefore changes its expected number and unlock level.
    const Offer offers[] = {
        {"Cosmophasis Micans", 2, 20, 75, 20},      {"Maratus Spicatus", 3, 30, 70, 30},
        {"Maratus Octopus", 4, 35, 130, 35},        {"Maratus Nigromaculutus", 5, 40, 143, 40},
        {"Maratus Neptunus", 6, 43, 215, 43},       {"Jotus Remus", 7, 45, 288, 45},
        {"Spinidae Ferugalla", 8, 47, 295, 47},     {"Maratus Mendoli", 9, 49, 315, 49},
        {"Maratus Differens", 10, 51, 370, 51},     {"Thiania Bhamoensis", 11, 53, 380, 53},
        {"Cosmophasis Selquenti", 12, 55, 440, 55}, {"Regus Corvantis", 13, 57, 515, 57},
    };
    ASSERT_EQ(spiderMartData_var.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const Offer& e = offers[n - 1];
        const SpiderMartData& offer = spiderMartData_var[n - 1];
        EXPECT_EQ(GameCatalogues::findMartOffer(n), &offer);
        EXPECT_EQ(offer.spiderData.spiderNo, n);
        EXPECT_EQ(offer.spiderData.spiderColor, 0);
        EXPECT_EQ(offer.spiderData.spiderType, 3);
        EXPECT_EQ(offer.spiderData.name, e.name);
        EXPECT_EQ(offer.spiderData.rarity, e.rarity);
        EXPECT_EQ(offer.spiderData.value, e.value);
        // Compared with the same figure as value, so a mart spider is offered at its full value;
        // offer 1 has 20 for both.
        EXPECT_EQ(offer.spiderData.maxValue, e.value);
        EXPECT_EQ(offer.price, e.price);
        EXPECT_EQ(offer.unlockLevel, n);
        EXPECT_EQ(offer.deliveryMinutes, e.minutes);
        EXPECT_FALSE(offer.spareFlag);
    }
}

TEST_F(ShopCataloguesTest, NumbersOutsideTheCataloguesAreNotFound)
{
    // 0 and 37 lie directly outside the valid range of 1 to 36. The two extremes catch an index
    // calculation that overflows, as INT32_MIN - 1 would.
    for (int itemNo : {0, -1, 37, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GameCatalogues::findHabitatItem(itemNo), nullptr) << itemNo;
    for (int offerNo : {0, -1, 13, INT32_MIN, INT32_MAX})
        EXPECT_EQ(GameCatalogues::findMartOffer(offerNo), nullptr) << offerNo;
    EXPECT_TRUE(engine::Log::contains("No habitat item 37"));
    EXPECT_TRUE(engine::Log::contains("No spider mart offer 13"));
}

}  // namespace
