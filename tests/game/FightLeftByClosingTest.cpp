// A fight the player leaves by closing the game: the next launch counts it as lost and says so
// once on the home screen; a fight that ended leaves nothing to count.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FightInProgress.h"
#include "FightScene.h"
#include "GameApplication.h"
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "SavedCollections.h"
#include "ScreenRoutes.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/GameBoot.h"

namespace {

class FightLeftByClosingTest : public GameBootTest {
protected:
    // Launches on a fresh scripted server that fails every start-up request: the local data stand.
    void launchToHome()
    {
        http = useScriptedServer();
        launch();
        ASSERT_TRUE(engine::test::runUntil(
            [this] {
                while (http->pendingCount() > 0) http->answer(0, 500, "");
                return onHomeScreen();
            },
            900));
        engine::test::advance(0.5);
    }
    // The first spider fights a robot until play starts.
    void beginFight()
    {
        currentSelectedSpider = 1;
        engine::Random::get().forceNextInts({3});
        ScreenRoutes::goToFight();
        ASSERT_TRUE(engine::test::runUntil([] { return findFight() && !node_fight; }, 60 * 15));
    }
    static FightScene* findFight() { return engine::test::findFirstOf<FightScene>(); }
    static MatchesBoxScene* home() { return engine::test::findFirstOf<MatchesBoxScene>(); }
    static bool noticeShown()
    {
        MatchesBoxScene* scene = home();
        return scene && scene->getAlert().isOpen() &&
               scene->getAlert().getAlertLabel()->getString() == FightInProgress::kNoticeText;
    }
    static int32_t savedInt(const char* key) { return engine::KeyValueStore::get().getInt(key); }
    static int32_t savedLosses()
    {
        const auto spiders = SavedCollections::readSpiders(engine::KeyValueStore::get().getString("SpiderData"));
        return spiders && !spiders->empty() ? spiders->front().fightLost : -1;
    }

    std::shared_ptr<engine::ScriptedHttp> http;
};

TEST_F(FightLeftByClosingTest, ClosingTheGameMidFightCountsOneLossAtTheNextLaunch)
{
    launchToHome();
    my_info.points = 3;
    GameApplication::updateUserData();
    const int32_t fightsBefore = my_info.total_fights;
    const int32_t coinBefore = my_info.coin;
    beginFight();

    restartProcess();  // killed: no background, nothing saved but what was flushed
    launchToHome();
    EXPECT_EQ(my_info.total_fights, fightsBefore + 1);
    EXPECT_EQ(savedInt("total_fights"), fightsBefore + 1);
    EXPECT_EQ(savedInt("points"), 0);
    EXPECT_EQ(savedInt("coin"), coinBefore);  // a loss, not a give-up
    EXPECT_EQ(savedInt("win_fights"), 0);
    EXPECT_EQ(savedLosses(), 1);
    EXPECT_TRUE(noticeShown());

    // Told once: neither the next home screen nor the next launch says it again or counts again.
    engine::test::tap(home()->getAlert().getContinueItem());
    engine::test::advance(0.5);
    ScreenRoutes::goToMenu(MenuView::kNone);
    engine::test::step();
    ScreenRoutes::goHome();
    engine::test::advance(0.5);
    EXPECT_FALSE(noticeShown());
    restartProcess();
    launchToHome();
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(savedInt("total_fights"), fightsBefore + 1);
    EXPECT_EQ(savedLosses(), 1);
}

TEST_F(FightLeftByClosingTest, AFightThatEndedLeavesNothingToCount)
{
    launchToHome();
    const int32_t fightsBefore = my_info.total_fights;
    beginFight();
    FightScene* fight = findFight();
    engine::test::tap(fight->fightButtons.at(FightScene::kLeaveButton).get());
    engine::test::advance(0.25);
    engine::test::tap(fight->leaveFightYesItem);
    engine::test::step();
    ASSERT_TRUE(onHomeScreen());

    restartProcess();
    launchToHome();
    EXPECT_EQ(savedInt("total_fights"), fightsBefore + 1);  // the give-up alone
    EXPECT_EQ(savedLosses(), 1);
    EXPECT_FALSE(noticeShown());
}

TEST_F(FightLeftByClosingTest, LeavingFromTheMatchmakingOverlayCountsNoFight)
{
    launchToHome();
    const int32_t fightsBefore = my_info.total_fights;
    currentSelectedSpider = 1;
    engine::Random::get().forceNextInts({9});
    ScreenRoutes::goToFight();
    engine::test::advance(1);
    ASSERT_TRUE(node_fight);

    restartProcess();
    launchToHome();
    EXPECT_EQ(savedInt("total_fights"), fightsBefore);
    EXPECT_FALSE(noticeShown());
}

}  // namespace
