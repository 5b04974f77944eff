// A fight's result as the player sees it: the counters, the saved profile, the two requests and
// the result popup; and the fight given up through the leave popup.
#include "FightResult.h"

#include <gtest/gtest.h>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameNumbers.h"
#include "MatchesBoxScene.h"
#include "MatchmakingFixture.h"
#include "SavedCollections.h"
#include "SneakyJoystick.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Settings.h"

using namespace engine::test;

namespace {

// Fixed awards, so that the tests can state their results as plain numbers: with this table a win
// adds 10 points and a loss takes 5.
constexpr std::array<int32_t, 11> kAwards{1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};

// The four arguments share one type, so a swapped pair would compile: the order is points, coins,
// wins, fights.
PlayerData playerWith(int32_t points, int32_t coin, int32_t wins, int32_t fights)
{
    PlayerData info;
    info.points = points;
    info.coin = coin;
    info.win_fights = wins;
    info.total_fights = fights;
    return info;
}

}  // namespace

class FightResultRulesTest : public GameTest {
protected:
    void SetUp() override
    {
        // The awards are set after the base set-up, so they hold whatever that leaves in
        // points_values.
        GameTest::SetUp();
        points_values = kAwards;
    }
};

TEST_F(FightResultRulesTest, EachOutcomeChangesTheProfileAndTheSpider)
{
    // Each row starts from 4 wins in 9 fights, so wantWins is 5 after a win and 4 otherwise, and
    // the fight total must reach 10 for each outcome.
    struct Case {
        FightResult::Outcome outcome;
        int32_t points, coin, spiderWins;
        int32_t wantPoints, wantCoin, wantWins, wantSpiderWins, wantSpiderLosses;
    };
    // The coins of a win grow with the spider's own record: its first win brings 2 (20 to 22), its
    // fourth brings 8 (20 to 28). Points stop at zero, so 3 less 5 gives 0, but coins may go
    // negative: giving up takes the spider's value, 20 less 50 gives -30.
    const Case cases[] = {
        {FightResult::Outcome::Won, 100, 20, 0, 110, 22, 5, 1, 0},
        {FightResult::Outcome::Won, 100, 20, 3, 110, 28, 5, 4, 0},
        {FightResult::Outcome::Lost, 3, 20, 3, 0, 20, 4, 3, 1},
        {FightResult::Outcome::Lost, 100, 20, 0, 95, 20, 4, 0, 1},
        {FightResult::Outcome::GaveUp, 3, 20, 0, 0, -30, 4, 0, 1},
    };
    for (const Case& c : cases) {
        PlayerData info = playerWith(c.points, c.coin, 4, 9);
        SpiderData spider;
        spider.fightWon = c.spiderWins;
        // This value shows only in the GaveUp row; a plain loss leaves the coins at 20.
        spider.spiderData.maxValue = 50;
        FightResult::apply(c.outcome, info, spider);
        EXPECT_EQ(info.points, c.wantPoints) << c.points;
        EXPECT_EQ(info.coin, c.wantCoin) << c.points;
        EXPECT_EQ(info.win_fights, c.wantWins) << c.points;
        EXPECT_EQ(info.total_fights, 10) << c.points;
        EXPECT_EQ(spider.fightWon, c.wantSpiderWins) << c.points;
        EXPECT_EQ(spider.fightLost, c.wantSpiderLosses) << c.points;
    }
}

TEST_F(FightResultRulesTest, TheFirstWinAndEveryTenthEarnTheAchievement)
{
    struct Case {
        int32_t winsBefore;
        bool earns;
    };
    // The count after the win decides: 0, 9, 19 and 29 become 1, 10, 20 and 30 and earn it, while
    // 1, 8 and 30 become 2, 9 and 31 and don't.
    for (const Case c : {Case{0, true}, {1, false}, {8, false}, {9, true}, {19, true}, {29, true}, {30, false}}) {
        PlayerData info = playerWith(0, 0, c.winsBefore, c.winsBefore);
        SpiderData spider;
        const auto earned = FightResult::apply(FightResult::Outcome::Won, info, spider);
        EXPECT_EQ(earned.has_value(), c.earns) << c.winsBefore;
        // Reading an empty optional is undefined, so the number is compared only when there is
        // one. It is the win count that earned the achievement.
        if (earned) {
            EXPECT_EQ(*earned, c.winsBefore + 1);
        }
    }
}

TEST_F(FightResultRulesTest, FiguresAtTheirLimitsStopThereAndUnknownResultsAreIgnored)
{
    // Adding to any of these would overflow a signed integer, which is undefined behaviour, so
    // apply has to stop at the limit.
    PlayerData info = playerWith(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    SpiderData spider;
    spider.fightWon = INT32_MAX;
    FightResult::apply(FightResult::Outcome::Won, info, spider);
    EXPECT_EQ(info.coin, INT32_MAX);
    EXPECT_EQ(info.points, INT32_MAX);
    EXPECT_EQ(spider.fightWon, INT32_MAX);

    // The same at the lower end: INT32_MIN + 1 less INT32_MAX lies far below the range, and the
    // coins must end at INT32_MIN instead of wrapping to a positive sum.
    info.coin = INT32_MIN + 1;
    spider.spiderData.maxValue = INT32_MAX;
    FightResult::apply(FightResult::Outcome::GaveUp, info, spider);
    EXPECT_EQ(info.coin, INT32_MIN);

    // The scene reports a win as 1 and a loss as 2; the numbers on either side of them must give
    // no outcome.
    EXPECT_FALSE(FightResult::fromResult(0));
    EXPECT_FALSE(FightResult::fromResult(3));
}

// Plays results through a running fight scene, with a scripted server whose requests wait until
// the test answers them. That lets a test look at the state between two requests.
class FightResultTest : public MatchmakingFixture {
protected:
    void SetUp() override
    {
        MatchmakingFixture::SetUp();
        // The collections as a started game has them loaded, with the fixture's spider.
        const std::vector<SpiderData> spiders = spiderData_var;
        // The spiders are copied before this load and put back after it, so the tests find the
        // fixture's spider whatever the load leaves in spiderData_var.
        CommanBridge::getInstance()->getPlistData();
        spiderData_var = spiders;
        points_values = kAwards;
        // Three points are fewer than the five a loss takes, which brings the floor of zero into
        // play, and nine wins make the next one the tenth.
        my_info.points = 3;
        my_info.coin = 20;
        my_info.rank = 40;
        my_info.win_fights = 9;
        my_info.total_fights = 12;
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
        engine::Settings::get().gameServerUrl = "https://game.test";
    }
    // What a new start of the game would read back.
    static PlayerData savedProfile()
    {
        // Emptied first, so that a field which was not saved can't pass on its value in memory.
        // The global stays replaced by what was read, so a test must take whatever else it needs
        // from my_info beforehand.
        my_info = {};
        GameApplication::getUserData();
        return my_info;
    }
    // Reads the stored text and leaves spiderData_var alone. If nothing readable is stored it
    // returns a default SpiderData, so the test fails on a figure instead of crashing.
    static SpiderData savedSpider()
    {
        const auto spiders =
            SavedCollections::readSpiders(CommanBridge::getInstance()->getStringForKey("SpiderData", ""));
        return spiders && !spiders->empty() ? spiders->front() : SpiderData{};
    }
    bool onHomeScreen() const { return runningLayer<MatchesBoxScene>() != nullptr; }

    std::shared_ptr<engine::ScriptedHttp> http;
};

TEST_F(FightResultTest, AWinIsSavedUploadedRankedAndCountedOnce)
{
    startAgainstARobot();
    // Kept now because savedProfile() below overwrites my_info.
    const std::string uniqueId = my_info.unique_id;
    fight->displayWinLosePopup(1);
    EXPECT_TRUE(fight->loadingSprite.isShowing());
    EXPECT_FALSE(fight->joystick->isTouchEnabled());

    // The server has answered nothing yet, so these checks show that the result is saved on the
    // device before the upload finishes.
    const SpiderData spider = savedSpider();
    EXPECT_EQ(spider.fightWon, 1);
    const PlayerData saved = savedProfile();
    EXPECT_EQ(saved.coin, 22);
    EXPECT_EQ(saved.points, 13);
    EXPECT_EQ(saved.win_fights, 10);
    EXPECT_EQ(saved.total_fights, 13);

    // Only the upload is waiting: the rank is asked for after the upload has been answered, so
    // that it can reflect the new points.
    ASSERT_EQ(http->pendingCount(), 1u);
    const int upload = http->find("/users/list");
    ASSERT_GE(upload, 0);
    EXPECT_EQ(http->pending(upload).request.body, "device_id=" + engine::formEncode(CommanBridge::getUniqueID()) +
                                                      "&points=13&coin=22&total_fights=13&win_fights=10");
    http->answer(upload, 200, R"({"status":1})");
    advance(0.1);
    const int rank = http->find("/users/getLeaderboardRank");
    ASSERT_GE(rank, 0);
    EXPECT_EQ(http->pending(rank).request.body, "unique_id=" + engine::formEncode(uniqueId));
    // The popup waits for the rank as well; until then the loading sign stays.
    EXPECT_FALSE(fight->resultPopup.isShowing());
    // The rank arrives as text inside the JSON, and the label must still show it.
    http->answer(rank, 200, R"({"status":1,"leaderboard":{"rank":"17"}})");
    advance(0.3);

    EXPECT_TRUE(fight->resultPopup.isShowing());
    EXPECT_FALSE(fight->loadingSprite.isShowing());
    EXPECT_EQ(fight->rankValueLabel->getString(), " 17");
    EXPECT_EQ(fight->winsValueLabel->getString(), " 10");
    EXPECT_EQ(fight->earnCoinsValueLabel->getString(), " +30");
    EXPECT_EQ(effectCount("Spider_fight_win.mp3"), 1u);

    // Once a result stands, another result and even a confirmed give-up must change nothing: no
    // new request, still 13 fights, no loss for the spider.
    fight->displayWinLosePopup(2);
    fight->displayWinLosePopup(1);
    fight->leaveFightMenuAction(fight->leaveFightYesItem);
    advance(0.1);
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_EQ(my_info.total_fights, 13);
    EXPECT_EQ(spiderData_var.front().fightLost, 0);

    tapAndStep(fight->resultNextButton);
    EXPECT_TRUE(onHomeScreen());
    EXPECT_EQ(audio::AudioEngine::get().currentBackgroundMusic(), "Spider_Forest_ambience_sound.mp3");
}

TEST_F(FightResultTest, ALossWithAFailedUploadShowsTheOldRankWithoutAskingForIt)
{
    startAgainstARobot();
    fight->displayWinLosePopup(2);
    const int upload = http->find("/users/list");
    ASSERT_GE(upload, 0);
    // Three points less five stop at 0, the coins stay at 20, and the fight is counted without a
    // win.
    EXPECT_NE(http->pending(upload).request.body.find("&points=0&coin=20&total_fights=13&win_fights=9"),
              std::string::npos);
    // A failed upload ends the exchange with the server: no rank request follows, and the popup
    // opens with the rank of 40 already in my_info.
    http->answer(upload, 500, "");
    advance(0.3);
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_EQ(http->find("/users/getLeaderboardRank"), -1);
    EXPECT_TRUE(fight->resultPopup.isShowing());
    EXPECT_EQ(fight->rankValueLabel->getString(), " 40");
    EXPECT_EQ(fight->earnPointsCaption->getString(), "Lose Points : ");
    // The popup shows the award itself, -5, although only three points were there to lose.
    EXPECT_EQ(fight->earnPointsValueLabel->getString(), " -5");
    EXPECT_FALSE(fight->earnCoinsValueLabel->isVisible());
    EXPECT_EQ(effectCount("Spider_fight_lose.mp3"), 1u);
    EXPECT_EQ(savedSpider().fightLost, 1);
    EXPECT_EQ(savedProfile().points, 0);
}

TEST_F(FightResultTest, GivingUpCostsTheSpidersValueSendsNothingAndGoesHome)
{
    startAgainstARobot();
    tapAndStep(fight->fightButtons.at(FightScene::kLeaveButton).get());
    advance(0.25);
    tapAndStep(fight->leaveFightYesItem);
    EXPECT_TRUE(onHomeScreen());
    // Giving up is saved on the device only; neither the upload nor the rank request goes out.
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_EQ(savedSpider().fightLost, 1);
    const PlayerData saved = savedProfile();
    // 20 coins less the spider's value of 50.
    EXPECT_EQ(saved.coin, -30);
    EXPECT_EQ(saved.points, 0);
    EXPECT_EQ(saved.total_fights, 13);
    EXPECT_EQ(saved.win_fights, 9);
}
