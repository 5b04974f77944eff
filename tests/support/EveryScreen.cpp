/*
 * Builds a list of rows that each put the game into one screen, popup or overlay, and launches the
 * game those rows run on. SetUp installs the scripted server, launchToHome answers the start-up
 * requests in turn, and everyScreen then hands out the rows for a test to open. A row's closure
 * does nothing until it is called; it then changes the global records and goes through
 * ScreenRoutes. Those globals and the running scene carry over from row to row, so several rows
 * work only straight after the one before them.
 */
#include "support/EveryScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "AddFriendScene.h"
#include "BreedScene.h"
#include "CommanBridge.h"
#include "EatingScene.h"
#include "FightScene.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "HabitatShopScene.h"
#include "LeaderboardScene.h"
#include "MailBoxScene.h"
#include "PotionsScene.h"
#include "ProfileScene.h"
#include "ScreenRoutes.h"
#include "SpiderMartScene.h"
#include "SpiderdexScene.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "platform/engine/Widget.h"

namespace screens {
namespace {

// A received habitat item and a received spider, so that the gift popup shows both kinds.
const char* const kGiftReply =
    R"({"status":1,"gift":[)"
    R"({"id":"1","gift_from":"a","gift_to":"me","giftdetail":"{\"itemType\":\"3\",\"habitatData_NO\":\"4\"}"},)"
    R"({"id":"2","gift_from":"b","gift_to":"me","giftdetail":"{\"itemType\":\"1\",\"spiderData\":{\"spiderColor\":\"2\",\"spiderNo\":\"5\",\"spiderType\":\"1\"}}"}]})";

using engine::test::findFirstOf;

// Every matchbox design, an egg and a spider, and every habitat item placed once.
void fillHome()
{
    // Keeps just the first matchbox, so each one pushed below lands at the index equal to its
    // design number, in a matchbox of a single compartment.
    matchesBoxData_var.resize(1);
    for (int32_t design = 1; design < kMaxMatchboxes; ++design)
        matchesBoxData_var.push_back({MatchesBoxData{design, "Box", 0, design % 2 == 0, {}}});
    // Four to a matchbox, on points of their own, away from the spider that walks in the second.
    const float points[][2] = {{440, 575}, {560, 575}, {800, 175}, {920, 175}};
    // Items run through nine matchboxes, indices 2 to 10, and move to the next point after every
    // ninth. Item 1 goes to matchbox 2 at point 0, item 10 to matchbox 2 again at point 1, and
    // item 36 to matchbox 10 at point 3. The indexing needs at least 11 matchboxes.
    for (int32_t item = 1; item <= 36; ++item) {
        const auto [x, y] = points[(item - 1) / 9];
        matchesBoxData_var[2 + (item - 1) % 9][0].matchBoxData.push_back({item, x, y, 2});
    }
    // The order of these two matters: later rows select spiders by a number that starts at 1, so
    // the egg is 1 and the adult is 2. The adult is a copy that differs only in its place and its
    // growth.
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
    // The cast is to a reference, so it throws std::bad_cast when another backend is installed.
    // SetUp has to install the scripted one first.
    return dynamic_cast<engine::ScriptedHttp&>(engine::HttpClient::get().backend());
}

// Answers every request waiting on the path, then lets the replies arrive.
void answerAll(const std::string& path, const std::string& body)
{
    // Searches again after each answer rather than keeping an index, and stops when nothing waits
    // on the path. Requests sent later are not covered: they need another call.
    for (int request = scriptedServer().find(path); request >= 0; request = scriptedServer().find(path))
        scriptedServer().answer(static_cast<size_t>(request), 200, body);
    engine::test::step();
}

// A tap, then time for the pulse and a popup's growth.
void tapAndSettle(engine::Node* node)
{
    // A failed assertion leaves only this function. The row that called it runs on, which is why
    // callers check the popup or the pointer they need next.
    ASSERT_TRUE(engine::test::tap(node));
    engine::test::step();
    engine::test::advance(0.5);
}

// Goes to a menu view and returns it as its own type. The frame stepped in between lets the view
// come up before node_menu is read. The result is null when the view is of another type, so
// callers assert it before use; node_menu keeps the ownership.
template <class View>
View* openView(int view)
{
    ScreenRoutes::goToMenu(view);
    engine::test::step();
    return dynamic_cast<View*>(node_menu.get());
}

// The first cell of a shop's grid opened, then, when asked, its buy button.
template <class Shop>
void openShopDetail(int view, bool pressBuy)
{
    // Each check guards the next access: the view must exist before its grid is read, and the grid
    // must have a cell before front() is called. The buy button belongs to the big popup, so the
    // popup has to be showing before it is pressed.
    Shop* shop = openView<Shop>(view);
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->getGrid().getCells().empty());
    tapAndSettle(shop->getGrid().getCells().front());
    ASSERT_TRUE(shop->getGrid().getBigPopup().isShowing());
    if (pressBuy) tapAndSettle(shop->getGrid().getBigBuyItem());
}

// Replaces the mailbox with two entries whose order the popup rows rely on: the spider at 0 for
// removal, the habitat item at 1 for instant delivery.
void fillMailbox()
{
    MailBoxData spider;
    spider.itemType = kSpiderItemType;
    spider.spiderData = {5, 2, kCommonSpiderType, "Spider", 1, 1, 1};
    MailBoxData item;
    item.itemType = 3;
    item.habitatData = {4, 2, 3, "Plant"};
    // Set ahead of the current time, so the item still counts as on its way. The spider above gets
    // no delivery time here.
    item.deliverytime = CommanBridge::getCurrentTime() + 600000;
    item.deliverytime_init = 20;
    item.instantDeliveryPotion = 1;
    mailBoxData_var = {spider, item};
}

// Refills the records before opening the view, so each mailbox row starts from the same two
// entries whatever an earlier row removed or delivered.
MailBoxScene* openMailbox()
{
    fillMailbox();
    return openView<MailBoxScene>(MenuView::kMailbox);
}

// Sets the two friends anew before the view is opened, since the view is built from the records it
// finds then.
AddFriendScene* openFriends()
{
    friendsData_var = {{"Ann", "ANN00001"}, {"Bob", "BOB00002"}};
    return openView<AddFriendScene>(MenuView::kFriends);
}

// Appends two tamed adult copies of the last spider and selects the second, which leaves the first
// as a possible partner. A list of two grows to four, with number 4 selected. The list must not be
// empty, as back() is read first.
void addTamedPartners()
{
    SpiderData tamedAdult = spiderData_var.back();
    tamedAdult.growth = 100;
    tamedAdult.isTamed = true;
    spiderData_var.push_back(tamedAdult);
    spiderData_var.push_back(tamedAdult);
    currentSelectedSpider = static_cast<int32_t>(spiderData_var.size());
}

// Builds the rows in the order they must run. Rows that begin with a step or a search act on the
// screen the row before left open, so a new row must not be put between such a pair.
std::vector<ScreenRow> rows()
{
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
             // Clears the flag that the moving row set; it is global and would otherwise still
             // hold on the screens that follow.
             isMoveCurrentSpider = false;
             currentSelectedHabitatItem = {2, 0, 0};
             ScreenRoutes::goToHabitatItemScreen();
         }},
        {"habitat item screen, the sell popup",
         [] {
             engine::test::step();
             tapAndSettle(engine::test::findByPicture("Eating_Sell.png"));
         }},
        {"care screen", [] { ScreenRoutes::goToCareScreen(2); }},
        {"care screen, the sell popup",
         [] {
             engine::test::step();
             tapAndSettle(findFirstOf<EatingScene>()->getCareButton(EatingScene::kSellTag));
         }},
        {"care screen of an egg", [] { ScreenRoutes::goToCareScreen(1); }},
        {"care screen of an egg, too few potions to hatch it",
         [] {
             // No later row sets the potions again, so rows after this one start from an empty
             // potion count unless the game itself adds some.
             my_info.potions = 0;
             engine::test::step();
             tapAndSettle(findFirstOf<EatingScene>()->getCareButton(EatingScene::kPotionTag));
         }},
        {"fight screen, matchmaking",
         [] {
             // The adult at its kind's full strength, as a fight needs; the robot at the countdown's 5th second.
             SpiderData& adult = spiderData_var.at(1);
             // Without a matching template the strengths stay as they are. With one, both values
             // become equal, for example 80 of 80 for a kind whose full strength is 80.
             if (const SpiderInitiallyData* kind = GameCatalogues::findSpiderTemplate(
                     adult.spiderData.spiderNo, adult.spiderData.spiderColor, adult.spiderData.spiderType))
                 adult.strength = adult.totalStrength = kind->totalStrength;
             currentSelectedSpider = 2;
             // Queued before the fight screen is entered, so the forced number is already there
             // when the screen makes its first draw.
             engine::Random::get().forceNextInts({5});
             ScreenRoutes::goToFight();
         }},
        {"fight screen, the fight against the robot",
         [] { ASSERT_TRUE(engine::test::runUntil([] { return !node_fight.get(); }, 30 * 60)) << "no robot came"; }},
        {"fight screen, the leave popup",
         [] {
             auto* fight = findFirstOf<FightScene>();
             ASSERT_NE(fight, nullptr);
             tapAndSettle(engine::test::findByTag(FightScene::kLeaveTag, fight));
             ASSERT_TRUE(fight->leaveFightPopup.isShowing());
         }},
        {"breeding screen without a partner", [] { ScreenRoutes::goToBreeding(); }},
        {"forest with its bees",
         [] {
             currentSelectedSpider = 2;
             ScreenRoutes::goToForest();
         }},
        {"forest, the exit popup",
         [] {
             engine::test::step();
             engine::test::tap(engine::test::findByPicture("Down_Right_Side_Close.png"));
         }},
        {"menu hub", [] { ScreenRoutes::goToMenu(MenuView::kNone); }},
    };
    // Relies on the view constants being consecutive from kPotions to kHowToPlay. The closure
    // takes view by value, because it runs long after the loop variable is gone.
    for (int view = MenuView::kPotions; view <= MenuView::kHowToPlay; ++view)
        list.push_back({"menu view " + std::to_string(view), [view] { ScreenRoutes::goToMenu(view); }});
    list.push_back({"potions, the buy popup", [] {
                        auto* potions = openView<PotionsScene>(MenuView::kPotions);
                        ASSERT_NE(potions, nullptr);
                        tapAndSettle(potions->getPackMenu()->getChildren().front());
                    }});
    list.push_back(
        {"habitat shop, an item's detail", [] { openShopDetail<HabitatShopScene>(MenuView::kHabitatShop, false); }});
    list.push_back(
        {"habitat shop, the buy popup", [] { openShopDetail<HabitatShopScene>(MenuView::kHabitatShop, true); }});
    list.push_back(
        {"spider mart, a spider's detail", [] { openShopDetail<SpiderMartScene>(MenuView::kSpiderMart, false); }});
    list.push_back(
        {"spider mart, the buy popup", [] { openShopDetail<SpiderMartScene>(MenuView::kSpiderMart, true); }});
    list.push_back({"mailbox, a delivered spider and a habitat item on its way", [] { openMailbox(); }});
    list.push_back({"mailbox, the instant delivery popup", [] {
                        MailBoxScene* mailbox = openMailbox();
                        ASSERT_NE(mailbox, nullptr);
                        tapAndSettle(mailbox->getRows().at(1).instantItem);
                    }});
    list.push_back({"mailbox, the remove popup", [] {
                        MailBoxScene* mailbox = openMailbox();
                        ASSERT_NE(mailbox, nullptr);
                        tapAndSettle(mailbox->getRows().at(0).removeItem);
                    }});
    list.push_back({"friends view with friend rows of both pictures", [] { openFriends(); }});
    list.push_back({"friends view, the add popup", [] {
                        AddFriendScene* friends = openFriends();
                        ASSERT_NE(friends, nullptr);
                        tapAndSettle(friends->getAddBox());
                    }});
    list.push_back({"friends view, the edit popup", [] {
                        AddFriendScene* friends = openFriends();
                        ASSERT_NE(friends, nullptr);
                        tapAndSettle(engine::test::findFirstOf<engine::Button>(friends->getFriendListView()));
                    }});
    list.push_back({"leaderboard with the own row and a photo that does not decode", [] {
                        ScreenRoutes::goToMenu(MenuView::kLeaderboard);
                        engine::test::step();
                        // The two paths are answered separately, with a frame after each, so a
                        // leaderboard request that is sent on the first reply is also found.
                        answerAll("/users/list", "{}");
                        answerAll("/users/getLeaderboard", R"({"leaderboard":[{"unique_id":"X","photo":"bad"}]})");
                        ASSERT_GT(dynamic_cast<LeaderboardScene*>(node_menu.get())->getListView()->getItemCount(), 2);
                    }});
    list.push_back({"daily gift, a habitat item offered", [] {
                        // Removes the stored reward record so that an earlier gift does not hold
                        // this one back. The two forced draws then fix what is offered, and both
                        // must be in place before the view opens.
                        engine::KeyValueStore::get().remove("DailyReward");
                        engine::Random::get().forceNextInts({4, 3});
                        ScreenRoutes::goToMenu(MenuView::kDailyGift);
                    }});
    list.push_back({"spiderdex, the colours of a species", [] {
                        auto* dex = openView<SpiderdexScene>(MenuView::kSpiderdex);
                        ASSERT_NE(dex, nullptr);
                        // The variant list is filled by the tap on a species, so it is checked
                        // only after a frame has passed.
                        engine::test::tap(engine::test::findFirstOf<engine::MenuItemImage>(dex->getSpeciesList()));
                        engine::test::step();
                        ASSERT_GT(dex->getVariantList()->getItemCount(), 0);
                    }});
    list.push_back({"profile with an achievement, the editor and its drop-down open", [] {
                        achievementsData_var = {{"", "Matchbox_26", "You acquires a Matchbox", "1 Jan", 4}};
                        auto* profile = openView<ProfileScene>(MenuView::kProfile);
                        ASSERT_NE(profile, nullptr);
                        engine::test::tap(profile->getViewButton(ProfileScene::kEditTag));
                        // The country item belongs to the editor, so the editor needs its frame to
                        // open before the drop-down can be tapped.
                        engine::test::step();
                        engine::test::tap(profile->getCountryItem());
                        engine::test::step();
                        ASSERT_TRUE(profile->isEditorOpen());
                    }});
    list.push_back({"breeding screen with a partner", [] {
                        addTamedPartners();
                        ScreenRoutes::goToBreeding();
                    }});
    list.push_back({"breeding screen, the confirm popup", [] {
                        // Continues on the breeding screen of the previous row, whose tamed
                        // partners it needs. The taps follow the player's order: a partner, then
                        // the pair menu, then the breed button that brings the confirm popup.
                        engine::test::step();
                        auto* breeding = findFirstOf<BreedScene>();
                        ASSERT_NE(breeding, nullptr);
                        ASSERT_FALSE(breeding->getPartnerItems().empty());
                        tapAndSettle(breeding->getPartnerItems().front().get());
                        tapAndSettle(breeding->getPairMenus().front()->getChildren().front());
                        tapAndSettle(breeding->getBreedItem());
                    }});
    return list;
}

}  // namespace

const std::vector<ScreenRow>& everyScreen()
{
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // until the program ends.
    static const std::vector<ScreenRow> list = rows();
    return list;
}

}  // namespace screens

// The base set-up comes first, as it starts the fresh process and points to the picture folder
// that strict mode works with. The server must be in place before launchToHome sends anything.
void EveryScreenTest::SetUp()
{
    GameBootTest::SetUp();
    http = useScriptedServer();
    engine::Pictures::get().setStrict(true);
}

// Waits up to 600 frames for a request on the path and answers one of them. The index is looked up
// again after the wait. When none came, the test fails here and nothing is answered.
void EveryScreenTest::answer(const std::string& path, const std::string& body)
{
    engine::test::runUntil([&] { return http->find(path) >= 0; }, 600);
    const int request = http->find(path);
    ASSERT_GE(request, 0) << path;
    http->answer(static_cast<size_t>(request), 200, body);
}

bool EveryScreenTest::launchToHome()
{
    launch();
    answer("/users/list", R"({"status":1})");
    // The gifts arrive with this reply. Each giftdetail in it is JSON text inside a JSON string,
    // hence the doubled quoting.
    answer("/users/getGift", screens::kGiftReply);
    answer("/users/getLeaderboardRank", R"({"status":1})");
    return runUntilHome(60);
}
