/*
 * Checks how a player's spiders, spiderdex and matchboxes are first built, stored as text and read
 * back by later launches. Some tests call the CommanBridge seeding methods directly, others go
 * through a whole launch and a process restart. The collections live in globals such as
 * spiderData_var, with a text copy in the key-value store, so many checks compare the two. A
 * restart keeps the store, and a change made in memory has to be saved before it.
 */
#include <gtest/gtest.h>

#include <set>

#include "CommanBridge.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "SplashScreen.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/GameBoot.h"

namespace {

class FirstRunSeedingTest : public GameBootTest {
protected:
    void SetUp() override
    {
        GameBootTest::SetUp();
        SplashScreen::setSpiderInitiallyData();
        engine::HttpClient::get().setBackend(std::make_shared<engine::ScriptedHttp>());
    }

    // A later launch: a new process on the store as it stands, up to the loading of the collections.
    void relaunchAndLoad()
    {
        // Saving comes first because the restart leaves a later launch only what is in the store.
        CommanBridge::getInstance()->updatePlistData();
        restartProcess();
        engine::HttpClient::get().setBackend(std::make_shared<engine::ScriptedHttp>());
        launch();
        // A fixed wait rather than runUntil on a spider count, since a later launch may rightly
        // load no spiders at all.
        engine::test::advance(0.25);
    }

    // Waits for the three starters as the sign that loading is done, so it fits only an empty
    // store. A failed ASSERT_TRUE returns from this helper alone, not from the test that called
    // it.
    void firstLaunchAndLoad()
    {
        launch();
        ASSERT_TRUE(engine::test::runUntil([] { return spiderData_var.size() == 3; }));
    }

    // Seeds without a launch. The spiderdex goes first because seeding the spiders also opens the
    // entries of the starters' colours, which needs the species to be there already.
    static void seedFirstLaunch()
    {
        CommanBridge* bridge = CommanBridge::getInstance();
        bridge->setSpiderDexData();
        bridge->setSpiderData();
        bridge->setMatchesboxData();
    }

    static std::string stored(const char* key) { return CommanBridge::getInstance()->getStringForKey(key, ""); }
};

TEST_F(FirstRunSeedingTest, StartersOverSeveralSeeds)
{
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The previous seed's collections are dropped so that each round seeds from nothing. The
        // reset comes before setSpiderInitiallyData, so the initial data is in place again when
        // seeding starts.
        resetGameGlobals();
        SplashScreen::setSpiderInitiallyData();
        engine::Random::get().seed(seed);

        seedFirstLaunch();

        ASSERT_EQ(spiderData_var.size(), 3u);
        std::set<int32_t> positions;
        // Two starters may share a colour, so this set can hold fewer than three; only the
        // positions have to differ.
        std::set<int32_t> colours;
        for (int n = 0; n < 3; ++n) {
            const SpiderData& spider = spiderData_var[n];
            EXPECT_EQ(spider.no, n + 1);
            EXPECT_EQ(spider.spiderData.spiderNo, 1);
            EXPECT_EQ(spider.spiderData.spiderType, 1);
            EXPECT_GE(spider.spiderData.spiderColor, 1);
            EXPECT_LE(spider.spiderData.spiderColor, 9);
            // The ceiling follows the colour: colour 1 gives 11 and colour 9 gives 19, and the
            // drawn value lies between 1 and that ceiling.
            EXPECT_EQ(spider.spiderData.maxValue, 10 + spider.spiderData.spiderColor);
            EXPECT_GE(spider.spiderData.value, 1);
            EXPECT_LE(spider.spiderData.value, spider.spiderData.maxValue);
            EXPECT_EQ(spider.growth, 100);
            EXPECT_EQ(spider.strength, 0);
            EXPECT_TRUE(spider.isTamed);
            // Eight places, 101 to 108, as many as the first matchbox has compartments.
            EXPECT_GE(spider.matchboxPosition, 101);
            EXPECT_LE(spider.matchboxPosition, 108);
            positions.insert(spider.matchboxPosition);
            colours.insert(spider.spiderData.spiderColor);
        }
        EXPECT_EQ(positions.size(), 3u);

        ASSERT_EQ(spiderdexData_var.size(), 12u);
        for (size_t s = 0; s < 12; ++s) {
            // The count stays at 0 even for the first species, whose starter entries are open.
            EXPECT_EQ(spiderdexData_var[s].current, 0);
            EXPECT_EQ(spiderdexData_var[s].total, 10);
            for (size_t c = 0; c < 10; ++c) {
                // Colours count from 1 and entries from 0, so a starter of colour 4 opens
                // spiders[3] of the first species. The tenth entry stays closed, as starters stop
                // at colour 9.
                const bool starterColour = s == 0 && colours.count(static_cast<int32_t>(c + 1)) > 0;
                EXPECT_EQ(spiderdexData_var[s].spiders[c].isOpen, starterColour);
            }
        }

        EXPECT_EQ(stored("SpiderData"), SavedCollections::writeSpiders(spiderData_var));
        // The stored spiderdex must already contain the entries opened for the starters, not just
        // the closed set built before them.
        EXPECT_EQ(stored("SpiderDexData"), SavedCollections::writeSpiderdex(spiderdexData_var));
    }
}

TEST_F(FirstRunSeedingTest, StarterColoursComeFromTheSystemSource)
{
    // One value is used per starter, in order. The results fit the remainder by 9 plus 1: 17
    // leaves 8 and so gives colour 9.
    engine::Random::get().forceNextSystem({0, 8, 17});  // colours 1, 9 and 9
    CommanBridge::getInstance()->setSpiderDexData();
    CommanBridge::getInstance()->setSpiderData();
    EXPECT_EQ(spiderData_var[0].spiderData.spiderColor, 1);
    EXPECT_EQ(spiderData_var[1].spiderData.spiderColor, 9);
    EXPECT_EQ(spiderData_var[2].spiderData.spiderColor, 9);
    EXPECT_EQ(spiderData_var[2].spiderData.name, "Forest Plumavexus");
}

TEST_F(FirstRunSeedingTest, NurseryAndFirstMatchbox)
{
    seedFirstLaunch();
    ASSERT_EQ(matchesBoxData_var.size(), 2u);
    ASSERT_EQ(matchesBoxData_var[0].size(), 8u);
    for (const MatchesBoxData& compartment : matchesBoxData_var[0]) {
        EXPECT_EQ(compartment.no, 0);
        EXPECT_EQ(compartment.name, "Forest");
        EXPECT_TRUE(compartment.isOpen);
        EXPECT_TRUE(compartment.matchBoxData.empty());
    }
    ASSERT_EQ(matchesBoxData_var[1].size(), 1u);
    EXPECT_EQ(matchesBoxData_var[1][0].no, 1);
    EXPECT_EQ(matchesBoxData_var[1][0].name, "Bamboo");
    EXPECT_TRUE(matchesBoxData_var[1][0].isOpen);
    EXPECT_EQ(stored("MatchesboxData"), SavedCollections::writeMatchboxes(matchesBoxData_var));

    matchesBoxData_var[1][0].matchBoxData.push_back({3, 10.0f, 20.0f, 2});
    // Seeding again over matchboxes already in memory must not append a second pair, and the
    // stored text has to match the vector as it stands after the call.
    CommanBridge::getInstance()->setMatchesboxData();
    EXPECT_EQ(matchesBoxData_var.size(), 2u);
    EXPECT_EQ(stored("MatchesboxData"), SavedCollections::writeMatchboxes(matchesBoxData_var));
}

TEST_F(FirstRunSeedingTest, DiscoveryOpensOwnedCommonSpidersOnly)
{
    CommanBridge::getInstance()->setSpiderDexData();
    SpiderData egg;
    // Species 3, colour 7, so the entry expected to open is [2].spiders[6]. Growth 0 shows that an
    // egg counts as owned.
    egg.spiderData = {3, 7, 1, "", 3, 1, 37};
    egg.growth = 0;
    SpiderData legendary;
    legendary.spiderData = {5, 0, 3, "", 5, 1, 43};
    SpiderData damaged;
    // Species 13 and colour 11 lie just past the 12 species and 10 colours, so this spider must be
    // skipped rather than used as an index.
    damaged.spiderData = {13, 11, 1, "", 0, 0, 0};
    spiderData_var = {egg, legendary, damaged};
    const std::string storedBefore = stored("SpiderDexData");

    CommanBridge::getInstance()->updateSpiderDexData_Vector();

    int open = 0;
    for (const auto& species : spiderdexData_var)
        for (const auto& entry : species.spiders) open += entry.isOpen ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(spiderdexData_var[2].spiders[6].isOpen);
    EXPECT_EQ(spiderdexData_var[2].current, 0);
    // The update changes only the vector in memory; the stored text stays as it was until
    // something else saves it.
    EXPECT_EQ(stored("SpiderDexData"), storedBefore);
}

// An emptied collection is saved as "{}", which is not a text of length 0. That difference tells a
// player who sold everything from a store that needs seeding.
TEST_F(FirstRunSeedingTest, APlayerWithoutSpidersGetsNoNewStarters)
{
    firstLaunchAndLoad();
    spiderData_var.clear();  // every spider sold

    relaunchAndLoad();

    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_EQ(stored("SpiderData"), "{}");
    EXPECT_EQ(matchesBoxData_var.size(), 2u);
    EXPECT_EQ(spiderdexData_var.size(), 12u);
}

// A later launch whose store lost one collection text (length 0) builds that one afresh and reads
// the other two as the player left them.
TEST_F(FirstRunSeedingTest, ALaterLaunchSeedsOnlyTheEmptyCollection)
{
    for (const char* emptied : {"SpiderData", "MatchesboxData", "SpiderDexData"}) {
        SCOPED_TRACE(emptied);
        firstLaunchAndLoad();
        // The player's own state: a spider sold, a second matchbox bought, a legendary discovered.
        spiderData_var.pop_back();
        matchesBoxData_var.push_back({MatchesBoxData{2, "Bamboo", 0, true, {}}});
        // Starters are all of species 1, so fresh seeding cannot open this entry. Finding it open
        // later proves that the spiderdex was read from the store.
        spiderdexData_var[4].spiders[4].isOpen = true;
        CommanBridge::getInstance()->updatePlistData();
        // Emptied after the save, which would otherwise write the collection back. For the same
        // reason relaunchAndLoad is not used here: it saves first.
        engine::KeyValueStore::get().setString(emptied, "");
        engine::KeyValueStore::get().flush();

        restartProcess();
        engine::HttpClient::get().setBackend(std::make_shared<engine::ScriptedHttp>());
        launch();
        engine::test::advance(0.25);

        const std::string key = emptied;
        // A rebuilt collection shows the seeded size, 3 spiders or 2 matchboxes; one that was read
        // shows the player's 2 spiders or 3 matchboxes.
        EXPECT_EQ(spiderData_var.size(), key == "SpiderData" ? 3u : 2u);
        EXPECT_EQ(matchesBoxData_var.size(), key == "MatchesboxData" ? 2u : 3u);
        ASSERT_EQ(spiderdexData_var.size(), 12u);
        EXPECT_EQ(spiderdexData_var[4].spiders[4].isOpen, key != "SpiderDexData");
        EXPECT_FALSE(stored(emptied).empty());

        restartProcess();
        // Clearing the store makes the next round begin as a first launch again.
        engine::KeyValueStore::reset();
    }
}

}  // namespace
