/*
 * Checks the rules for breeding with a wild spider met in the forest and for the points a gift box
 * gives. An offer starts from the player's spider and the mate's variant, draws one offspring from
 * the candidates SpiderBreeding supplies, and carries a price and a question for the player.
 * Forced draws pin single results, while a seeded run covers the whole candidate set. Points are
 * checked both in my_info and in the key-value store.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "ForestEncounterRules.h"
#include "GameData.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "support/Builders.h"
#include "support/GameTest.h"

namespace {

class ForestEncounterRulesTest : public GameTest {
protected:
    // The catalogues and the colours of breeding are set up before each test, as offerFor is
    // handed this object.
    void SetUp() override
    {
        GameTest::SetUp();
        buildCatalogues();
        build::levelOnePlayer();
        breeding.setSpiderColors();
    }

    // Variants are not checked here, so tests can also build spiders outside the tables. The name
    // matters because the offer's text quotes it.
    static SpiderData spiderOf(SpiderVariant variant, int32_t type = kCommonSpiderType, const char* name = "Bob")
    {
        SpiderData spider = build::spiderAt(1);
        spider.spiderData.spiderNo = variant.spiderNo;
        spider.spiderData.spiderColor = variant.spiderColor;
        spider.spiderData.spiderType = type;
        spider.spiderData.name = name;
        return spider;
    }

    SpiderBreeding breeding;
};

TEST_F(ForestEncounterRulesTest, TheOfferDrawsOneCandidateAndPricesTheWildMate)
{
    // The costs fit half the sum of 10 x species + colour over both parents: (3, 5) and (7, 2)
    // give 35 + 72 = 107, halved to 53. Swapping the parents keeps the 70 but moves (1, 1) from
    // draw 1 to draw 0. The name is the mate's, whatever offspring is drawn.
    struct Case {
        SpiderVariant mine;
        SpiderVariant mate;
        int draw;
        SpiderVariant offspring;
        int32_t cost;
        const char* mateName;
    };
    // (3, 5) with (7, 2) has the candidates (3, 5), (3, 6), (7, 1), (7, 2).
    const Case cases[] = {
        {{3, 5}, {7, 2}, 0, {3, 5}, 53, "Chartreuse Felvinora"},
        {{3, 5}, {7, 2}, 1, {3, 6}, 53, "Chartreuse Felvinora"},
        {{3, 5}, {7, 2}, 3, {7, 2}, 53, "Chartreuse Felvinora"},
        {{3, 5}, {7, 2}, 9, {7, 2}, 53, "Chartreuse Felvinora"},   // the draw stops at the last candidate
        {{1, 1}, {1, 1}, 5, {1, 1}, 11, "Sapphire Plumavexus"},    // one variant: one candidate
        {{12, 10}, {1, 1}, 1, {1, 1}, 70, "Sapphire Plumavexus"},  // 141 / 2, rounded down
        {{1, 1}, {12, 10}, 0, {1, 1}, 70, "Sapphire Vircelus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine.spiderNo << "/" << c.mine.spiderColor << " x " << c.mate.spiderNo
                                        << "/" << c.mate.spiderColor << " draw " << c.draw);
        engine::Random::get().forceNextInts({c.draw});
        const std::optional<ForestEncounterRules::Offer> offer =
            ForestEncounterRules::offerFor(breeding, spiderOf(c.mine), c.mate);
        // An offer can be absent, so this must stop the test before the offer is dereferenced.
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->offspringTemplate.spiderNo, c.offspring.spiderNo);
        EXPECT_EQ(offer->offspringTemplate.spiderColor, c.offspring.spiderColor);
        EXPECT_EQ(offer->breedCost, c.cost);
        EXPECT_EQ(offer->text, "Breed your\nBob\nwith this\n" + std::string(c.mateName) + "\na cost of " +
                                   std::to_string(c.cost) + " Coins?");
    }
}

TEST_F(ForestEncounterRulesTest, EveryCandidateCanBeDrawnAndNothingElse)
{
    // A fixed seed makes the run repeatable, and 200 draws over four candidates leave almost no
    // chance of missing one.
    engine::Random::get().seed(24);
    std::set<std::pair<int32_t, int32_t>> drawn;
    for (int i = 0; i < 200; ++i) {
        const auto offer = ForestEncounterRules::offerFor(breeding, spiderOf({3, 5}), {7, 2});
        ASSERT_TRUE(offer);
        drawn.insert({offer->offspringTemplate.spiderNo, offer->offspringTemplate.spiderColor});
    }
    // Comparing whole sets catches a candidate never drawn as well as one that should not exist.
    EXPECT_EQ(drawn, (std::set<std::pair<int32_t, int32_t>>{{3, 5}, {3, 6}, {7, 1}, {7, 2}}));
}

TEST_F(ForestEncounterRulesTest, OnlyALegendarySpiderIsRefusedAndNoVariantOutsideTheTablesIsOffered)
{
    // Neither being untamed nor a growth of 40 bars a spider from breeding.
    SpiderData untamedYoung = spiderOf({2, 4});
    untamedYoung.isTamed = false;
    untamedYoung.growth = 40;
    EXPECT_TRUE(ForestEncounterRules::mayBreed(untamedYoung));
    EXPECT_TRUE(ForestEncounterRules::mayBreed(spiderOf({12, 10})));
    EXPECT_FALSE(ForestEncounterRules::mayBreed(spiderOf({5, 0}, kLegendarySpiderType)));

    // Either parent can rule out the offer: species 13 or colour 11 is one past the end, and 0 and
    // -3 fall below the start. Here (5, 0) has the common type, so its colour 0 is what counts.
    const struct {
        SpiderVariant mine, mate;
    } outside[] = {{{1, 1}, {13, 1}}, {{1, 1}, {1, 11}}, {{1, 1}, {0, 0}}, {{5, 0}, {1, 1}}, {{-3, 2}, {1, 1}}};
    for (const auto& c : outside) {
        SCOPED_TRACE(testing::Message() << c.mine.spiderNo << "/" << c.mine.spiderColor << " x " << c.mate.spiderNo
                                        << "/" << c.mate.spiderColor);
        EXPECT_FALSE(ForestEncounterRules::offerFor(breeding, spiderOf(c.mine), c.mate));
    }
}

TEST_F(ForestEncounterRulesTest, AGiftBoxGivesTwoPointsSavedAndNeverWrapsRound)
{
    // The last row has room for one point only: 2147483646 + 2 would overflow, so the total stops
    // at 2147483647.
    const struct {
        int32_t before, after;
    } cases[] = {{100, 102}, {0, 2}, {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Only memory is set here, so the stored value checked below has to come from
        // creditGiftBox itself.
        my_info.points = c.before;
        ForestEncounterRules::creditGiftBox();
        EXPECT_EQ(my_info.points, c.after);
        EXPECT_EQ(engine::KeyValueStore::get().getInt("points"), c.after);
    }
}

}  // namespace
