/*
 * Checks the table of spider templates that SplashScreen::setSpiderInitiallyData writes into the
 * global spiderInitiallyData_var, and the lookup GameCatalogues::findSpiderTemplate that reads it.
 * List 0 holds the legendary spiders and lists 1 to 12 one species each, with a placeholder at
 * index 0 so that species and colour numbers index directly. The main fixture fills the table
 * before each test; the last test uses the plain GameTest fixture to look into a table nobody has
 * filled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "GameCatalogues.h"
#include "GameData.h"
#include "SplashScreen.h"
#include "platform/engine/Log.h"
#include "support/GameTest.h"

namespace {

class SpiderTemplatesTest : public GameTest {
protected:
    // The base set-up comes first because it leaves the table empty, as
    // SpiderTemplatesBeforeStartUp relies on; the fill has to follow it.
    void SetUp() override
    {
        GameTest::SetUp();
        SplashScreen::setSpiderInitiallyData();
    }
    // Uses at(), so an index outside the table throws instead of reading past the end. It returns
    // a reference into the global table, which lets tests compare its address with the pointer a
    // lookup returns.
    const SpiderInitiallyData& row(size_t list, size_t index) { return spiderInitiallyData_var.at(list).at(index); }
};

void expectPlaceholder(const SpiderInitiallyData& r)
{
    // The eleven numbers are added up and their sum is compared with 0, in one check for the whole
    // row.
    EXPECT_EQ(r.name, "Dummy");
    EXPECT_EQ(r.spiderNo + r.spiderColor + r.spiderType + r.totalStrength + r.growth + r.strengthRegenMinutes +
                  r.growthMinutes + r.hatchPotionCost + r.adultPotionCost + r.maxValue + r.beesToGrow,
              0);
}

TEST_F(SpiderTemplatesTest, TableHas145RowsWithPlaceholdersFirst)
{
    // Fatal, because the lines below index the lists up to 12.
    ASSERT_EQ(spiderInitiallyData_var.size(), 13u);
    EXPECT_EQ(spiderInitiallyData_var[0].size(), 13u);
    size_t total = spiderInitiallyData_var[0].size();
    for (size_t s = 1; s <= 12; ++s) {
        EXPECT_EQ(spiderInitiallyData_var[s].size(), 11u);
        total += spiderInitiallyData_var[s].size();
    }
    // 13 rows in list 0 and 12 lists of 11 rows: 13 + 132 = 145, placeholders included.
    EXPECT_EQ(total, 145u);
    for (size_t list = 0; list < 13; ++list) expectPlaceholder(row(list, 0));
}

TEST_F(SpiderTemplatesTest, WorkedRows)
{
    struct Worked {
        int species, colour;
        const char* name;
        int strength, maxValue, bees;
    };
    // Written out by hand, apart from the formula test below. Species 12 colour 10, for instance,
    // has max value 10 * 12 + 10 = 130 and, as an even colour, 2 * 12 + 3 = 27 bees.
    const Worked rows[] = {
        {1, 1, "Sapphire Plumavexus", 43, 11, 4},  {1, 5, "Crimson Plumavexus", 49, 15, 4},
        {2, 4, "Crimson Dornovalis", 59, 24, 7},   {12, 10, "Sapphire Vircelus", 153, 130, 27},
        {1, 4, "Ivory Plumavexus", 40, 14, 5},     {2, 1, "Indigo Dornovalis", 52, 21, 6},
        {2, 10, "Sapphire Dornovalis", 53, 30, 7},
    };
    for (const Worked& w : rows) {
        SCOPED_TRACE(w.name);
        const SpiderInitiallyData& r = row(w.species, w.colour);
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.totalStrength, w.strength);
        EXPECT_EQ(r.maxValue, w.maxValue);
        EXPECT_EQ(r.beesToGrow, w.bees);
    }
}

TEST_F(SpiderTemplatesTest, EverySpeciesRowFollowsTheFormula)
{
    const char* words[] = {"Sapphire",   "Indigo",   "Taffy",      "Ivory",  "Crimson",
                           "Vermillion", "Aureolin", "Chartreuse", "Forest", "Glacier"};
    const char* epithets[] = {"Plumavexus", "Dornovalis", "Quentarro", "Sceletus",   "Caltrovic", "Mostrani",
                              "Felvinora",  "Electricus", "Tessapodi", "Vivittatus", "Ancinae",   "Vircelus"};
    // This table and the two below hold one value per species, read at s - 1.
    const int regen[] = {3, 5, 7, 10, 15, 20, 25, 30, 35, 40, 45, 50};
    const int growth[] = {35, 70, 140, 200, 275, 348, 415, 495, 570, 645, 720, 795};
    const int potions[] = {1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9};
    int smallest = 1000, largest = 0;
    for (int s = 1; s <= 12; ++s) {
        for (int c = 1; c <= 10; ++c) {
            SCOPED_TRACE(testing::Message() << "species " << s << " colour " << c);
            const SpiderInitiallyData& r = row(s, c);
            EXPECT_EQ(r.spiderNo, s);
            EXPECT_EQ(r.spiderColor, c);
            EXPECT_EQ(r.spiderType, 1);
            EXPECT_EQ(r.growth, 100);
            // The colour words shift by one with each species: species 1 colour 1 takes index 0,
            // Sapphire, while species 2 colour 1 takes index 1, Indigo.
            EXPECT_EQ(r.name, std::string(words[(s + c - 2) % 10]) + " " + epithets[s - 1]);
            // A C++ remainder takes the sign of its dividend, hence the second + 10 and % 10.
            // Species 12 colour 10 gives 5 - 22 = -17, remainder -7, then 3, so the strength is
            // 153.
            EXPECT_EQ(r.totalStrength, 10 * s + 30 + (((5 - s - c) % 10) + 10) % 10);
            EXPECT_EQ(r.maxValue, 10 * s + c);
            EXPECT_EQ(r.beesToGrow, c % 2 ? 2 * s + 2 : 2 * s + 3);
            EXPECT_EQ(r.strengthRegenMinutes, regen[s - 1]);
            EXPECT_EQ(r.growthMinutes, growth[s - 1]);
            EXPECT_EQ(r.hatchPotionCost, potions[s - 1]);
            EXPECT_EQ(r.adultPotionCost, potions[s - 1]);
            smallest = std::min(smallest, r.totalStrength);
            largest = std::max(largest, r.maxValue);
        }
    }
    // Reached by species 1 colour 4, where 5 - s - c is 0 and only 10 + 30 remains.
    EXPECT_EQ(smallest, 40);
    EXPECT_EQ(largest, 130);
}

TEST_F(SpiderTemplatesTest, LegendaryRowsAsListed)
{
    struct Legendary {
        const char* name;
        int strength, regen, growth, hatchCost, adultCost, maxValue;
    };
    const Legendary rows[] = {
        {"Cosmophasis Micans", 53, 3, 35, 1, 1, 20},       {"Maratus Spicatus", 65, 5, 70, 1, 1, 30},
        {"Maratus Octopus", 74, 7, 140, 2, 2, 35},         {"Maratus Nigromaculutus", 86, 10, 200, 2, 2, 40},
        {"Maratus Neptunus", 97, 15, 275, 3, 3, 43},       {"Jotus Remus", 103, 20, 348, 3, 3, 45},
        {"Spinidae Ferugalla", 118, 25, 415, 4, 3, 47},    {"Maratus Mendoli", 125, 30, 435, 5, 4, 49},
        {"Maratus Differens", 139, 35, 490, 5, 4, 51},     {"Thiania Bhamoensis", 144, 40, 500, 6, 4, 53},
        {"Cosmophasis Selquenti", 157, 45, 560, 6, 5, 55}, {"Regus Corvantis", 159, 50, 635, 7, 5, 57},
    };
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const Legendary& e = rows[n - 1];
        // Row n, not n - 1, since index 0 of the list is the placeholder.
        const SpiderInitiallyData& r = row(0, n);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.totalStrength, e.strength);
        EXPECT_EQ(r.strengthRegenMinutes, e.regen);
        EXPECT_EQ(r.growthMinutes, e.growth);
        EXPECT_EQ(r.hatchPotionCost, e.hatchCost);
        EXPECT_EQ(r.adultPotionCost, e.adultCost);
        EXPECT_EQ(r.maxValue, e.maxValue);
        EXPECT_EQ(r.spiderNo, n);
        EXPECT_EQ(r.spiderColor, 0);
        EXPECT_EQ(r.spiderType, 3);
        EXPECT_EQ(r.growth, 100);
        EXPECT_EQ(r.beesToGrow, 0);
    }
}

TEST_F(SpiderTemplatesTest, LookupRuleByType)
{
    // Legendary: colour plays no part; list 0 reaches 12 while species lists stop at 10.
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(11, 7, 3), &row(0, 11));
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(12, 0, 3), &row(0, 12));
    // Every other type reads the species lists.
    for (int type : {0, 1, 2}) EXPECT_EQ(GameCatalogues::findSpiderTemplate(3, 7, type), &row(3, 7));
    // Index 0 lies inside the table, so the placeholder is found rather than reported as missing.
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(5, 0, 1)->name, "Dummy");
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(0, 0, 3)->name, "Dummy");
}

TEST_F(SpiderTemplatesTest, LookupOutsideTheTableIsNotFound)
{
    struct Bad {
        int no, colour, type;
    };
    // The values sit one past each end and at the integer limits: colour 11 follows the last index
    // 10, and 13 follows the last species and the last legendary spider.
    const Bad bad[] = {{3, 11, 1}, {13, 1, 1},        {-1, 1, 1},        {3, -1, 1},       {13, 0, 3},
                       {-1, 0, 3}, {INT32_MAX, 1, 1}, {INT32_MIN, 0, 3}, {1, INT32_MIN, 2}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(testing::Message() << b.no << "/" << b.colour << "/" << b.type);
        EXPECT_EQ(GameCatalogues::findSpiderTemplate(b.no, b.colour, b.type), nullptr);
    }
    // Belongs to the first case, 3/11/1; the message names all three numbers asked for.
    EXPECT_TRUE(engine::Log::contains("No spider template for spiderNo 3 spiderColor 11 spiderType 1"));
}

using SpiderTemplatesBeforeStartUp = GameTest;

TEST_F(SpiderTemplatesBeforeStartUp, LookupIntoTheEmptyTableIsNotFound)
{
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(1, 1, 1), nullptr);
    EXPECT_EQ(GameCatalogues::findSpiderTemplate(1, 0, 3), nullptr);
}

}  // namespace
