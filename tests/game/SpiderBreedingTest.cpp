/*
 * Checks breeding from the choice of offspring to the egg in the nursery. A variant is a species
 * and a colour number; its pattern key stands for the colour word, and the same word can have
 * different colour numbers in different species. Candidates combine the parents' species with the
 * parents' keys, the cost comes from both parents, and breedSpider then lays the chosen offspring.
 * The tests share global state, namely the spider list, profile, spiderdex and achievements, which
 * the fixture prepares and the refusal tests expect to find unchanged.
 */
#include <gtest/gtest.h>

#include <set>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "SpiderBreeding.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "support/GameTest.h"

namespace {

// Ordered by pattern key, with key k at index k - 1: key 1 is Sapphire and key 5 is Crimson.
// Reordering the words breaks the name check.
constexpr const char* kColourWords[] = {"Sapphire",   "Indigo",   "Taffy",      "Ivory",  "Crimson",
                                        "Vermillion", "Aureolin", "Chartreuse", "Forest", "Glacier"};

class SpiderBreedingTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        buildCatalogues();
        CommanBridge::getInstance()->setSpiderDexData();
        points_values = {1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};
        // Later totals count from this profile: an egg worth 44 points brings 100 to 144.
        my_info.level_no = 1;
        my_info.coin = 500;
        my_info.points = 100;
        targetPoints = 1300;
        breeding.setSpiderColors();
    }

    // Puts a grown spider straight into the list without going through breedSpider, so coins,
    // points and the spiderdex stay as they are. The number is the list size plus one, which stays
    // unique as long as the list only grows or is cleared as a whole.
    static void addSpiderAt(int32_t position, SpiderVariant variant = {1, 1})
    {
        SpiderData spider;
        spider.no = static_cast<int32_t>(spiderData_var.size()) + 1;
        spider.spiderData.spiderNo = variant.spiderNo;
        spider.spiderData.spiderColor = variant.spiderColor;
        spider.spiderData.spiderType = kCommonSpiderType;
        spider.growth = 100;
        spider.matchboxPosition = position;
        spiderData_var.push_back(spider);
    }

    // The pair must have a template of type 1, because the result of the lookup is dereferenced at
    // once. Colour 0 of species 1 has such a row too.
    static const SpiderInitiallyData& row(int32_t s, int32_t c) { return *GameCatalogues::findSpiderTemplate(s, c, 1); }

    // The cost is passed on as the test gives it and is not worked out from any parents, so price
    // and coins can be set against each other freely. Silent is the default, and tests about
    // achievements name the other mode.
    SpiderBreeding::BreedResult breed(SpiderVariant offspring, int32_t cost,
                                      SpiderBreeding::Discovery discovery = SpiderBreeding::Discovery::Silent)
    {
        return breeding.breedSpider(row(offspring.spiderNo, offspring.spiderColor), cost, discovery);
    }

    SpiderBreeding breeding;
};

TEST_F(SpiderBreedingTest, EveryVariantsPatternKeyNamesItsColourWordAndLeadsBackToItsColour)
{
    for (int32_t s = 1; s <= 12; ++s) {
        for (int32_t c = 1; c <= 10; ++c) {
            SCOPED_TRACE(testing::Message() << "species " << s << " colour " << c);
            const std::optional<int32_t> key = breeding.patternKey({s, c});
            ASSERT_TRUE(key);
            // With a start position of 0, rfind can match only at the very beginning, so the name
            // has to start with the word, as "Sapphire Dornovalis" does for key 1.
            EXPECT_EQ(row(s, c).name.rfind(kColourWords[*key - 1], 0), 0u) << row(s, c).name;
            // The way back needs the species as well as the key: Sapphire is colour 1 in species 1
            // but colour 10 in species 2.
            EXPECT_EQ(breeding.offspringColor(*key, s), c);
        }
    }
    const auto& keys = breeding.getPatternKeyTable();
    const auto& colours = breeding.getOffspringColorTable();
    // Twelve species and ten keys, each with a filler row at index 0, so numbers that start at 1
    // can be used as indices directly.
    ASSERT_EQ(keys.size(), 13u);
    ASSERT_EQ(colours.size(), 11u);
    EXPECT_EQ(keys[0], std::vector<int32_t>(3, 0));
    EXPECT_EQ(colours[0], std::vector<int32_t>(3, 0));
    EXPECT_EQ(keys[11], keys[1]);
    EXPECT_EQ(keys[12], keys[2]);
    for (int32_t k = 1; k <= 10; ++k) {
        // A filler at index 0 and twenty species columns, where 11 matches 1 and 20 matches 10.
        ASSERT_EQ(colours[k].size(), 21u);
        EXPECT_EQ(colours[k][11], colours[k][1]);
        EXPECT_EQ(colours[k][20], colours[k][10]);
    }
}

TEST_F(SpiderBreedingTest, CandidatesKeepAParentsSpeciesAndTakeAParentsColourWord)
{
    struct Case {
        SpiderVariant a, b;
        std::vector<SpiderVariant> expected;
    };
    // {1, 1} is Sapphire and {2, 4} is Crimson. Species 1 has these words as colours 1 and 5,
    // species 2 as 10 and 4, which makes four candidates. The first parent heads the list and a
    // different second parent ends it, so swapping the parents reverses the order.
    const Case cases[] = {
        {{1, 1}, {2, 4}, {{1, 1}, {1, 5}, {2, 10}, {2, 4}}},  // Sapphire Plumavexus with Crimson Dornovalis
        {{2, 4}, {1, 1}, {{2, 4}, {2, 10}, {1, 5}, {1, 1}}},
        {{1, 1}, {1, 5}, {{1, 1}, {1, 5}}},                         // one species
        {{1, 1}, {2, 10}, {{1, 1}, {2, 10}}},                       // one colour word
        {{3, 7}, {3, 7}, {{3, 7}}},                                 // one variant
        {{11, 1}, {12, 4}, {{11, 1}, {11, 5}, {12, 10}, {12, 4}}},  // species 11 and 12 repeat 1 and 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.spiderNo << "/" << c.a.spiderColor << " x " << c.b.spiderNo << "/"
                                        << c.b.spiderColor);
        // Vectors compare element by element, so the order of the candidates is checked too.
        EXPECT_EQ(breeding.offspringCandidates(c.a, c.b), c.expected);
    }
}

TEST_F(SpiderBreedingTest, EveryPairOffersBothParentsAndOnlyTheirSpeciesAndColourWords)
{
    // One counter walks through all 14,400 ordered pairs: pair / 120 picks the first variant and
    // pair % 120 the second, each split into species and colour by tens. Pair 1333 gives 11 and
    // 13, so a is {2, 2} and b is {2, 4}.
    for (int32_t pair = 0; pair < 120 * 120; ++pair) {
        const SpiderVariant a{pair / 1200 + 1, pair / 120 % 10 + 1};
        const SpiderVariant b{pair % 120 / 10 + 1, pair % 10 + 1};
        const std::vector<SpiderVariant> candidates = breeding.offspringCandidates(a, b);
        // Sets merge what the parents have in common, so the expected count is 4, 2 or 1. Two
        // parents of one species with different words give 2 * 1 = 2.
        const std::set<int32_t> keys{*breeding.patternKey(a), *breeding.patternKey(b)};
        const std::set<int32_t> species{a.spiderNo, b.spiderNo};
        ASSERT_EQ(candidates.size(), keys.size() * species.size());
        ASSERT_NE(std::find(candidates.begin(), candidates.end(), a), candidates.end());
        ASSERT_NE(std::find(candidates.begin(), candidates.end(), b), candidates.end());
        for (const SpiderVariant& child : candidates) {
            ASSERT_TRUE(species.count(child.spiderNo));
            ASSERT_TRUE(keys.count(*breeding.patternKey(child)));
        }
    }
}

TEST_F(SpiderBreedingTest, NumbersOutsideTheTablesAreLoggedAndGiveNothing)
{
    // Values just outside 1 to 12 and 1 to 10, a negative species and the 32-bit extremes. The
    // lowest value is written as a subtraction because the literal 2147483648 does not fit in a
    // 32-bit int.
    const SpiderVariant outside[] = {{0, 1}, {13, 1}, {1, 0}, {1, 11}, {-1, 5}, {2147483647, 1}, {1, -2147483647 - 1}};
    for (const SpiderVariant& variant : outside) {
        SCOPED_TRACE(testing::Message() << variant.spiderNo << "/" << variant.spiderColor);
        // Without a fresh log for each variant, a line left by the previous one would satisfy the
        // check below.
        engine::Log::reset();
        engine::Log::startCapture();
        EXPECT_FALSE(breeding.patternKey(variant));
        EXPECT_TRUE(breeding.offspringCandidates({1, 1}, variant).empty());
        EXPECT_TRUE(breeding.offspringCandidates(variant, {1, 1}).empty());
        EXPECT_FALSE(breeding.breedingCost({1, 1}, variant));
        EXPECT_TRUE(engine::Log::contains("No pattern key for spider"));
    }
    // Row 0 exists in the colour table as filler, so key 0 has to be refused by number and not
    // just by table size. Species 21 is the first past the last column.
    EXPECT_FALSE(breeding.offspringColor(0, 1));
    EXPECT_FALSE(breeding.offspringColor(11, 1));
    EXPECT_FALSE(breeding.offspringColor(1, 21));
}

TEST_F(SpiderBreedingTest, CostIsHalfTheSumOfBothVariantsRoundedDown)
{
    EXPECT_EQ(breeding.breedingCost({1, 1}, {2, 10}), 20);  // (10 + 1 + 20 + 10) / 2
    EXPECT_EQ(breeding.breedingCost({1, 1}, {1, 1}), 11);
    EXPECT_EQ(breeding.breedingCost({1, 2}, {1, 1}), 11);  // 23 / 2
    // Ten times the species plus the colour is 130 for each parent, and half of 260 is 130.
    EXPECT_EQ(breeding.breedingCost({12, 10}, {12, 10}), 130);
}

TEST_F(SpiderBreedingTest, EggGoesToTheFirstFreeNurseryCompartment)
{
    struct Case {
        std::vector<int32_t> occupied;
        int32_t expected;
    };
    // The lowest free position from 101 to 108 wins, whatever the order of the list: {101, 103}
    // and {103, 101} both leave 102.
    const Case cases[] = {
        {{}, 101},
        {{101, 103}, 102},
        {{103, 101}, 102},
        {{102, 104, 201, 109}, 101},  // outside the eight compartments counts for nothing
        {{107, 106, 105, 104, 103, 102, 101}, 108},
    };
    for (const Case& c : cases) {
        // The egg and the payment of the previous case are still there, so the list and the coins
        // are set anew.
        spiderData_var.clear();
        for (int32_t position : c.occupied) addSpiderAt(position);
        my_info.coin = 500;
        ASSERT_EQ(breed({1, 1}, 11).code, SpiderBreeding::kEggLaid);
        EXPECT_EQ(spiderData_var.back().matchboxPosition, c.expected);
    }
}

TEST_F(SpiderBreedingTest, FullNurseryIsReportedBeforeShortCoinsAndChangesNothing)
{
    for (int32_t position = 101; position <= 108; ++position) addSpiderAt(position);
    // Marked as undiscovered so that a wrong opening would show. Both levels count from 0, so
    // species 2 colour 10 is entry 1, spider 9.
    spiderdexData_var[1].spiders[9].isOpen = false;
    // At a cost of 20, having 5 coins gives two reasons to refuse, and the answer must still be
    // the full nursery. With 500 coins the nursery is the only reason.
    for (int32_t coins : {500, 5}) {
        my_info.coin = coins;
        const SpiderBreeding::BreedResult result = breed({2, 10}, 20, SpiderBreeding::Discovery::WithAchievement);
        EXPECT_EQ(result.code, SpiderBreeding::kNurseryFull);
        EXPECT_EQ(result.message, "Cannot breed Spider, your\nNursery is full.");
        EXPECT_EQ(spiderData_var.size(), 8u);
        EXPECT_EQ(my_info.coin, coins);
        EXPECT_EQ(my_info.points, 100);
        EXPECT_FALSE(spiderdexData_var[1].spiders[9].isOpen);
        EXPECT_TRUE(achievementsData_var.empty());
    }
}

TEST_F(SpiderBreedingTest, CoinsJustShortAreReportedWithTheCost)
{
    // One coin below the cost. The next test pays with exactly 20, and together they fix the
    // limit.
    my_info.coin = 19;
    const SpiderBreeding::BreedResult result = breed({2, 10}, 20);
    EXPECT_EQ(result.code, SpiderBreeding::kCoinsShort);
    EXPECT_EQ(result.message, "You don't have the 20 coins\nneeded to breed these spiders.");
    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_EQ(my_info.coin, 19);
    EXPECT_FALSE(spiderdexData_var[1].spiders[9].isOpen);
}

TEST_F(SpiderBreedingTest, EggLaidForExactlyTheCostIsAFreshUntamedEggAndSavesTheProfile)
{
    // One spider inside the nursery and one outside it. The egg becomes number 3 in the list,
    // while the message counts only the 2 in the nursery.
    addSpiderAt(101, {1, 1});
    addSpiderAt(305, {2, 4});
    my_info.coin = 20;
    // A fixed clock makes the hatch time below exact: 70 minutes of 60,000 ms are 4,200,000 ms
    // later.
    clock().set(1'800'000'000'000);

    const SpiderBreeding::BreedResult result = breed({2, 10}, 20);

    ASSERT_EQ(result.code, SpiderBreeding::kEggLaid);
    EXPECT_EQ(result.message, "A new egg has been placed in\nyour Nursery!\n+44xp\nSpiders in Nursery : 2");
    ASSERT_EQ(spiderData_var.size(), 3u);
    const SpiderData& egg = spiderData_var.back();
    const SpiderInitiallyData& t = row(2, 10);
    EXPECT_EQ(egg.no, 3);
    EXPECT_EQ(egg.spiderData.spiderNo, 2);
    EXPECT_EQ(egg.spiderData.spiderColor, 10);
    EXPECT_EQ(egg.spiderData.spiderType, 1);
    EXPECT_EQ(egg.spiderData.name, "Sapphire Dornovalis");
    EXPECT_EQ(egg.spiderData.rarity, 2);
    // The egg starts low, with value 1 and no growth or strength, while the ceilings maxValue and
    // totalStrength are copied from the template row.
    EXPECT_EQ(egg.spiderData.value, 1);
    EXPECT_EQ(egg.spiderData.maxValue, t.maxValue);
    EXPECT_EQ(egg.matchboxPosition, 102);
    EXPECT_EQ(egg.growth, 0);
    EXPECT_EQ(egg.strength, 0);
    EXPECT_EQ(egg.totalStrength, t.totalStrength);
    EXPECT_EQ(egg.fightWon, 0);
    EXPECT_EQ(egg.fightLost, 0);
    EXPECT_EQ(egg.eggToHatchTime, 1'800'000'000'000 + 70 * 60'000);
    EXPECT_EQ(egg.eggToHatchTime_init, 70);
    EXPECT_FALSE(egg.isTamed);
    EXPECT_EQ(egg.strengthToIncTime_init, 0);

    EXPECT_EQ(my_info.coin, 0);
    EXPECT_EQ(my_info.points, 144);
    // Read from the store instead of my_info, which shows that laying the egg also wrote the new
    // totals.
    EXPECT_EQ(engine::KeyValueStore::get().getInt("coin"), 0);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("points"), 144);
    EXPECT_TRUE(spiderdexData_var[1].spiders[9].isOpen);
    EXPECT_TRUE(achievementsData_var.empty());
}

TEST_F(SpiderBreedingTest, PointsDependOnlyOnTheOffspring)
{
    // Both figures equal ten times the species plus the colour plus 14: 30 + 14 and 130 + 14.
    EXPECT_EQ(SpiderBreeding::breedPoints({2, 10}), 44);
    EXPECT_EQ(SpiderBreeding::breedPoints({12, 10}), 144);
    // Points already at the 32-bit maximum must stay there instead of wrapping round to a negative
    // number.
    my_info.points = 2147483647;
    ASSERT_EQ(breed({1, 1}, 11).code, SpiderBreeding::kEggLaid);
    EXPECT_EQ(my_info.points, 2147483647);
}

TEST_F(SpiderBreedingTest, OnlyTheForestRecordsANewDiscovery)
{
    // A silent breeding opens the spiderdex entry without an achievement. That uses up the
    // discovery, so the second egg of this variant earns none even in the other mode.
    ASSERT_EQ(breed({3, 3}, 10).code, SpiderBreeding::kEggLaid);
    EXPECT_TRUE(spiderdexData_var[2].spiders[2].isOpen);
    EXPECT_TRUE(achievementsData_var.empty());

    ASSERT_EQ(breed({3, 3}, 10, SpiderBreeding::Discovery::WithAchievement).code, SpiderBreeding::kEggLaid);
    EXPECT_TRUE(achievementsData_var.empty()) << "the variant was already discovered";

    ASSERT_EQ(breed({3, 4}, 10, SpiderBreeding::Discovery::WithAchievement).code, SpiderBreeding::kEggLaid);
    ASSERT_EQ(achievementsData_var.size(), 1u);
    EXPECT_EQ(achievementsData_var[0].title, "Spider_3_4");
    EXPECT_EQ(achievementsData_var[0].type, 2);
    EXPECT_TRUE(spiderdexData_var[2].spiders[3].isOpen);
}

TEST_F(SpiderBreedingTest, TemplateOrSpiderdexOutsideTheTablesLaysNoEggAndTakesNoCoins)
{
    // Two ways to be invalid: a row that exists in the template table but has colour 0, and an
    // otherwise valid row whose species is one past the last.
    SpiderInitiallyData placeholder = row(1, 0);
    SpiderInitiallyData stranger = row(1, 1);
    stranger.spiderNo = 13;
    for (const SpiderInitiallyData& offspring : {placeholder, stranger}) {
        EXPECT_EQ(breeding.breedSpider(offspring, 11, SpiderBreeding::Discovery::WithAchievement).code,
                  SpiderBreeding::kNotBred);
    }
    // Leaves entries for species 1 and 2 only, so species 3 has a template but nothing to open.
    // This must be found out before anything is paid, as the checks at the end expect untouched
    // coins and points.
    spiderdexData_var.resize(2);
    EXPECT_EQ(breed({3, 1}, 16).code, SpiderBreeding::kNotBred);
    EXPECT_TRUE(engine::Log::contains("Spiderdex has no entry for spider 3 colour 1"));

    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(my_info.points, 100);
    EXPECT_TRUE(achievementsData_var.empty());
}

}  // namespace
