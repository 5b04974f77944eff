// Every picture the game loads has a size: the start-up chain and every screen run in the strict
// picture mode, where a picture without one is refused and logged as missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameData.h"
#include "LeaderboardScene.h"
#include "ProfileScene.h"
#include "ScreenRoutes.h"
#include "SpiderdexScene.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/GameBoot.h"

namespace {

// A received habitat item and a received spider, so that the gift popup shows both kinds.
const char* const kGiftReply =
    R"({"status":1,"gift":[)"
    R"({"id":"1","gift_from":"a","gift_to":"me","giftdetail":"{\"itemType\":\"3\",\"habitatData_NO\":\"4\"}"},)"
    R"({"id":"2","gift_from":"b","gift_to":"me","giftdetail":"{\"itemType\":\"1\",\"spiderData\":{\"spiderColor\":\"2\",\"spiderNo\":\"5\",\"spiderType\":\"1\"}}"}]})";

// Every matchbox design, an egg and a spider, and every habitat item placed once.
void fillHome()
{
    matchesBoxData_var.resize(1);
    for (int32_t design = 1; design < kMaxMatchboxes; ++design)
        matchesBoxData_var.push_back({MatchesBoxData{design, "Box", 0, design % 2 == 0, {}}});
    for (int32_t item = 1; item <= 36; ++item)
        matchesBoxData_var[item % kMaxMatchboxes][0].matchBoxData.push_back({item, 440, 375, 2});
    SpiderData egg;
    egg.spiderData = {1, 1, 1, "Egg", 1, 1, 1};
    egg.matchboxPosition = 101;
    egg.growth = 10;
    SpiderData adult = egg;
    adult.matchboxPosition = 201;
    adult.growth = 100;
    spiderData_var = {egg, adult};
}

// The test's server, for the screens that wait on it.
engine::ScriptedHttp& scriptedServer()
{
    return dynamic_cast<engine::ScriptedHttp&>(engine::HttpClient::get().backend());
}

// Answers every request waiting on the path, then lets the replies arrive.
void answerAll(const std::string& path, const std::string& body)
{
    for (int request = scriptedServer().find(path); request >= 0; request = scriptedServer().find(path))
        scriptedServer().answer(static_cast<size_t>(request), 200, body);
    engine::test::step();
}

// Long enough for every frame animation (the loading spinner's included) to show each picture.
constexpr float kAnimationsRound = 2.0f;

struct ScreenRow {
    const char* name;
    std::function<void()> open;  // prepares the state and goes to the screen
};

// One row a screen; a new screen adds its row here.
const std::vector<ScreenRow>& screens()
{
    static const std::vector<ScreenRow> rows = [] {
        std::vector<ScreenRow> list = {
            {"home screen, every matchbox",
             [] {
                 fillHome();
                 ScreenRoutes::goHome();
             }},
            {"home screen, moving a spider",
             [] {
                 isMoveCurrentSpider = true;
                 currentSelectedSpider = 2;
                 ScreenRoutes::goHome();
             }},
            {"habitat item screen",
             [] {
                 isMoveCurrentSpider = false;
                 currentSelectedHabitatItem = {1, 0, 0};
                 ScreenRoutes::goToHabitatItemScreen();
             }},
            {"care screen", [] { ScreenRoutes::goToCareScreen(2); }},
            {"care screen of an egg", [] { ScreenRoutes::goToCareScreen(1); }},
            {"fight screen, matchmaking", [] { ScreenRoutes::goToFight(); }},
            {"breeding screen without a partner", [] { ScreenRoutes::goToBreeding(); }},
            {"forest with its bees and the exit popup open",
             [] {
                 currentSelectedSpider = 2;
                 ScreenRoutes::goToForest();
                 engine::test::step();
                 engine::test::tap(engine::test::findByPicture("Down_Right_Side_Close.png"));
             }},
            {"menu hub", [] { ScreenRoutes::goToMenu(MenuView::kNone); }},
        };
        for (int view = MenuView::kPotions; view <= MenuView::kHowToPlay; ++view)
            list.push_back({"menu view", [view] { ScreenRoutes::goToMenu(view); }});
        list.push_back({"mailbox, a delivered spider and a habitat item on its way", [] {
                            MailBoxData spider;
                            spider.itemType = kSpiderItemType;
                            spider.spiderData = {5, 2, kCommonSpiderType, "Spider", 1, 1, 1};
                            MailBoxData item;
                            item.itemType = 3;
                            item.habitatData = {4, 2, 3, "Plant"};
                            item.deliverytime = CommanBridge::getCurrentTime() + 600000;
                            item.deliverytime_init = 20;
                            item.instantDeliveryPotion = 1;
                            mailBoxData_var = {spider, item};
                            ScreenRoutes::goToMenu(MenuView::kMailbox);
                        }});
        list.push_back({"friends view with friend rows of both pictures", [] {
                            friendsData_var = {{"Ann", "ANN00001"}, {"Bob", "BOB00002"}};
                            ScreenRoutes::goToMenu(MenuView::kFriends);
                        }});
        list.push_back({"leaderboard with the own row and a photo that does not decode", [] {
                            ScreenRoutes::goToMenu(MenuView::kLeaderboard);
                            engine::test::step();
                            answerAll("/users/list", "{}");
                            answerAll("/users/getLeaderboard", R"({"leaderboard":[{"unique_id":"X","photo":"bad"}]})");
                            ASSERT_GT(dynamic_cast<LeaderboardScene*>(node_menu.get())->getListView()->getItemCount(),
                                      2);
                        }});
        list.push_back({"daily gift, a habitat item offered", [] {
                            engine::KeyValueStore::get().remove("DailyReward");
                            engine::Random::get().forceNextInts({4, 3});
                            ScreenRoutes::goToMenu(MenuView::kDailyGift);
                        }});
        list.push_back({"spiderdex, the colours of a species", [] {
                            ScreenRoutes::goToMenu(MenuView::kSpiderdex);
                            engine::test::step();
                            auto* dex = dynamic_cast<SpiderdexScene*>(node_menu.get());
                            ASSERT_NE(dex, nullptr);
                            engine::test::tap(engine::test::findFirstOf<engine::MenuItemImage>(dex->getSpeciesList()));
                            engine::test::step();
                            ASSERT_GT(dex->getVariantList()->getItemCount(), 0);
                        }});
        list.push_back({"profile with an achievement, the editor and its drop-down open", [] {
                            achievementsData_var = {{"", "Matchbox_26", "You acquires a Matchbox", "1 Jan", 4}};
                            ScreenRoutes::goToMenu(MenuView::kProfile);
                            engine::test::step();
                            auto* profile = dynamic_cast<ProfileScene*>(node_menu.get());
                            ASSERT_NE(profile, nullptr);
                            engine::test::tap(profile->getViewButton(ProfileScene::kEditTag));
                            engine::test::step();
                            engine::test::tap(profile->getCountryItem());
                            engine::test::step();
                            ASSERT_TRUE(profile->isEditorOpen());
                        }});
        list.push_back({"breeding screen with a partner", [] {
                            SpiderData tamedAdult = spiderData_var.back();
                            tamedAdult.growth = 100;
                            tamedAdult.isTamed = true;
                            spiderData_var.push_back(tamedAdult);
                            spiderData_var.push_back(tamedAdult);
                            currentSelectedSpider = static_cast<int32_t>(spiderData_var.size());
                            ScreenRoutes::goToBreeding();
                        }});
        return list;
    }();
    return rows;
}

class PictureSizesTest : public GameBootTest {
protected:
    void SetUp() override
    {
        GameBootTest::SetUp();
        http = useScriptedServer();
        engine::Pictures::get().setStrict(true);
    }

    void answer(const std::string& path, const std::string& body)
    {
        engine::test::runUntil([&] { return http->find(path) >= 0; }, 600);
        const int request = http->find(path);
        ASSERT_GE(request, 0) << path;
        http->answer(request, 200, body);
    }

    static std::vector<std::string> missingPictures()
    {
        std::vector<std::string> missing;
        for (const std::string& line : engine::Log::captured())
            if (line.find("missing picture") != std::string::npos) missing.push_back(line);
        return missing;
    }

    std::shared_ptr<engine::ScriptedHttp> http;
};

TEST_F(PictureSizesTest, TheStartUpChainAndEveryScreenFindASizeForEveryPicture)
{
    launch();
    answer("/users/list", R"({"status":1})");
    answer("/users/getGift", kGiftReply);
    answer("/users/getLeaderboardRank", R"({"status":1})");
    ASSERT_TRUE(runUntilHome(60));
    engine::test::advance(kAnimationsRound);
    EXPECT_EQ(missingPictures(), std::vector<std::string>{}) << "start-up and received gifts";

    for (const ScreenRow& row : screens()) {
        SCOPED_TRACE(row.name);
        engine::Log::clear();
        row.open();
        engine::test::advance(kAnimationsRound);
        EXPECT_EQ(missingPictures(), std::vector<std::string>{});
    }
}

}  // namespace
