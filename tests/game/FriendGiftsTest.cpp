// Sending spiders and habitat items to friends: from the care and habitat item screens through the
// friends view and the real touch dispatch, against scripted replies.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "AddFriendScene.h"
#include "CommanBridge.h"
#include "EatingScene.h"
#include "FriendGifts.h"
#include "GameApplication.h"
#include "HabitatItemScene.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"
#include "support/TempDir.h"
#include "tools/game-server/lib/GameEndpoints.h"

namespace {

using namespace engine::test;

// Catalogue item 2, "Bird Of Paradise", a flower priced 140 coins.
constexpr int32_t kBirdOfParadise = 2;

// Each test opens a care or habitat item screen, taps its way to the friends view, picks a row and
// answers the one request that is then waiting. The checks start from 5 gems, 100 points, 500
// coins and two spiders, so a stored spider gift ends at 6 gems and 102 points, and a refused one
// leaves all of these as they were.
class FriendGiftsTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since what follows adds to or overwrites the data it sets
        // up.
        HomeFlowsFixture::SetUp();
        // The pictures at the sizes the game ships, so that every button lies where a player taps.
        useGameResources();
        // The numbers in the name match spider 7 in colour 4, the look that addCareSpider gives
        // both spiders.
        cacheSkeleton("Pattern_07_04.atlas");
        // Ann's code holds an ampersand and a plus sign on purpose: unescaped in a form body, the
        // first would start a new field and the second would be read as a space.
        friendsData_var = {{"Ann", "A&B+1"}, {"Bob", "BOB2"}};
        my_info.gems = 5;
        // The collections are loaded, as they are once the start-up is over.
        for (const char* key : ServerRequests::kAccountCollections) collectionsInMemory.insert(key);
        // The order matters: the care screen counts spiders from 1, so "Gift" is spider 1, the
        // default of pickRecipientForSpider, and "Keeper" is spider 2.
        addCareSpider("Gift");
        addCareSpider("Keeper");
    }

    static void addCareSpider(const std::string& name)
    {
        // The fixture appends a spider, then its details are overwritten through back(), so
        // nothing may be appended between the two lines. Both spiders get the same number, colour
        // and type and differ only in name.
        addSpider(201);
        spiderData_var.back().spiderData = {7, 4, kCommonSpiderType, name, 1, 5, 13};
    }

    // The care screen of the spider, its gift accepted: the friends view picks the friend.
    AddFriendScene* pickRecipientForSpider(int spider = 1)
    {
        runScene(EatingScene::createScene(spider));
        tapAndSettle(runningLayer<EatingScene>()->getCareButton(EatingScene::kGiftTag));
        tapAndStep(findByPicture("Sell_Send.png"));
        // The cast gives null when the open menu is something other than the friends view, or when
        // there is none. Tests that assert on the result stop there instead of crashing later.
        return dynamic_cast<AddFriendScene*>(node_menu.get());
    }
    AddFriendScene* pickRecipientForItem()
    {
        // The box holds items 1 and 2, and the selection names box 1, 0 and then position 1 within
        // it. Positions count from 0, so the selected item is the second one, Bird Of Paradise,
        // and item 1 must survive the gift.
        matchesBoxData_var[1][0].matchBoxData = {{1, 440, 375, 2}, {kBirdOfParadise, 440, 375, 2}};
        currentSelectedHabitatItem = {1, 0, 1};
        runScene(HabitatItemScene::createScene());
        tapAndSettle(findByPicture("Eating_Gift.png"));
        tapAndStep(findByPicture("Sell_Send.png"));
        return dynamic_cast<AddFriendScene*>(node_menu.get());
    }
    // Half a second of game time passes after the tap, for steps where the next tap needs a view
    // that has finished opening or closing.
    void tapAndSettle(engine::Node* node)
    {
        tapAndStep(node);
        advance(0.5);
    }
    static engine::Node* row(AddFriendScene* view, const std::string& name)
    {
        // The tap goes to the label's parent, the row itself. The name must be in the list,
        // because the found label is used without a check.
        return findLabel(name, view->getFriendListView())->getParent();
    }
    // Delivers the reply to the single waiting request, then steps once so that the game acts on
    // it. Status 0 stands for a failed transfer, where no reply arrives and the body is ignored. A
    // failed assertion here leaves only this helper, not the calling test.
    void answerGift(long status, const std::string& body)
    {
        ASSERT_EQ(http->pendingCount(), 1u);
        if (status == 0)
            http->fail(0);
        else
            http->answer(0, status, body);
        step();
    }
    // Reads the names back from the key-value store rather than from spiderData_var, so a spider
    // removed only in memory would still be listed. A value that cannot be read counts as an empty
    // list.
    static std::vector<std::string> storedSpiderNames()
    {
        std::vector<std::string> names;
        for (const SpiderData& spider :
             SavedCollections::readSpiders(engine::KeyValueStore::get().getString("SpiderData"))
                 .value_or(std::vector<SpiderData>{}))
            names.push_back(spider.spiderData.name);
        return names;
    }
    // Needs a care screen in the scene. It reports the spider on display, which tells whether the
    // screen moved on after a gift.
    static std::string shownName() { return findFirstOf<EatingScene>()->getCurrentSpider().spiderData.name; }
};

// Keys are sorted and numbers are written as strings, so the text can be compared byte by byte. A
// spider has itemType 1 and carries its colour, number and type, but not its name. A habitat item
// carries its catalogue position counted from 0, with itemType 2, or 3 for the entry whose
// habitatType is 3.
TEST_F(FriendGiftsTest, GiftDetailsAreCompactJsonInByteOrder)
{
    FriendGifts::Present common;
    common.spider.spiderData = {7, 4, kCommonSpiderType, "Seven", 1, 5, 13};
    FriendGifts::Present legendary;
    legendary.spider.spiderData = {2, 0, kLegendarySpiderType, "Legend", 1, 5, 13};
    FriendGifts::Present first;
    first.kind = FriendGifts::Kind::HabitatItem;
    first.catalogue = habitatShopData_var.at(0);
    FriendGifts::Present plant = first;
    plant.catalogue = habitatShopData_var.at(11);
    // Guards the last expectation: if the catalogue changed at position 11, the test should stop
    // here rather than blame giftDetail.
    ASSERT_EQ(plant.catalogue.habitatType, 3);

    EXPECT_EQ(FriendGifts::giftDetail(common),
              R"({"itemType":"1","spiderData":{"spiderColor":"4","spiderNo":"7","spiderType":"1"}})");
    EXPECT_EQ(FriendGifts::giftDetail(legendary),
              R"({"itemType":"1","spiderData":{"spiderColor":"0","spiderNo":"2","spiderType":"3"}})");
    EXPECT_EQ(FriendGifts::giftDetail(first), R"({"habitatData_NO":"0","itemType":"2"})");
    EXPECT_EQ(FriendGifts::giftDetail(plant), R"({"habitatData_NO":"11","itemType":"3"})");
}

// Follows one spider gift through its three states: sending, sent, and closed with the continue
// button. Memory and store are both checked before the continue tap, so the gift must be complete
// as soon as the reply is handled.
TEST_F(FriendGiftsTest, ASpiderTheServerStoredLeavesTheDeviceSavedAndEarnsAGem)
{
    AddFriendScene* view = pickRecipientForSpider();
    ASSERT_NE(view, nullptr);
    tapAndStep(row(view, "Ann"));
    ASSERT_EQ(http->pendingCount(), 1u);
    EXPECT_EQ(http->pending().request.url, engine::Settings::get().gameServerUrl + "/users/sendGift");
    // The token cannot be known beforehand, so it is taken from the parsed fields and put back
    // into the expected body. That comparison also requires a token that needs no escaping.
    const std::string token = http->pending().fields.at("gift_token");
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(http->pending().request.body,
              "gift_to=A%26B%2B1&gift_from=MYCODE&giftdetail=%7B%22itemType%22%3A%221%22%2C%22spiderData%22%3A%7B%22"
              "spiderColor%22%3A%224%22%2C%22spiderNo%22%3A%227%22%2C%22spiderType%22%3A%221%22%7D%7D&gift_token=" +
                  token);
    EXPECT_EQ(view->getGiftLabel()->getString(), "Sending Gift");
    EXPECT_TRUE(view->getLoadingSpinner().isShowing());
    // Scale 0 hides the button, so the player cannot dismiss the popup before the reply. The
    // panel's close button is disabled for the same stretch.
    EXPECT_EQ(view->getGiftContinueItem()->getScale(), 0);
    TopBottomPanel* panel = findFirstOf<EatingScene>()->getHostPanel();
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());

    answerGift(200, R"({"status":1})");
    EXPECT_EQ(view->getGiftLabel()->getString(), "Your gift has been sent!");
    EXPECT_FALSE(view->getLoadingSpinner().isShowing());
    ASSERT_EQ(spiderData_var.size(), 1u);
    EXPECT_EQ(storedSpiderNames(), std::vector<std::string>{"Keeper"});
    EXPECT_EQ(my_info.gems, 6);
    EXPECT_EQ(my_info.points, 102);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("gems"), 6);
    // The reply alone does not free the close button; it is enabled again only after the continue
    // tap below.
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());

    advance(0.5);
    tapAndSettle(view->getGiftContinueItem());
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_EQ(findFirstOf<AddFriendScene>(), nullptr);
    // "Gift" is gone from the list, so the care screen has to move on to the spider that is left.
    EXPECT_EQ(shownName(), "Keeper");
    EXPECT_TRUE(panel->getCloseItem()->isEnabled());
}

// Success takes both a good HTTP status and a body whose status is the number 1. The text "1"
// fails, and so does status 1 under a 500 reply. The cases share one fixture, so each must leave
// two spiders, 5 gems and 100 points for the next.
TEST_F(FriendGiftsTest, AGiftTheServerDidNotStoreKeepsTheSpiderAndEarnsNothing)
{
    const struct {
        const char* name;
        long status;  // 0: the transfer failed
        const char* body;
    } cases[] = {
        {"refused", 200, R"({"status":0})"},      {"status as text", 200, R"({"status":"1"})"},
        {"no status", 200, R"({"gift":1})"},      {"not JSON", 200, "<html>busy</html>"},
        {"server error", 500, R"({"status":1})"}, {"no network", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Spider 2 is used because a screen that fell back to the first spider would show "Gift",
        // and the name check at the end of the loop would catch it.
        AddFriendScene* view = pickRecipientForSpider(2);
        ASSERT_NE(view, nullptr);
        tapAndStep(row(view, "Bob"));
        answerGift(c.status, c.body);
        EXPECT_EQ(view->getGiftLabel()->getString(), "There was a problem sending\nyour spider");
        EXPECT_EQ(view->getGiftContinueItem()->getScale(), 1);
        EXPECT_FALSE(view->getLoadingSpinner().isShowing());
        EXPECT_EQ(spiderData_var.size(), 2u);
        EXPECT_EQ(my_info.gems, 5);
        EXPECT_EQ(my_info.points, 100);
        advance(0.5);
        tapAndSettle(view->getGiftContinueItem());
        EXPECT_EQ(node_menu.get(), nullptr);
        EXPECT_EQ(shownName(), "Keeper");
    }
}

TEST_F(FriendGiftsTest, GivingTheLastSpiderAwayGoesHome)
{
    // Removes "Keeper", so that the gift empties the list.
    spiderData_var.pop_back();
    AddFriendScene* view = pickRecipientForSpider();
    tapAndStep(row(view, "Ann"));
    answerGift(200, R"({"status":1})");
    // With no spider left for the care screen to show, the game goes home by itself: one more step
    // is enough, with no tap on the continue button.
    step();
    EXPECT_TRUE(spiderData_var.empty());
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_EQ(node_menu.get(), nullptr);
}

TEST_F(FriendGiftsTest, AHabitatItemEarnsAThirdOfItsPriceAndLeavesForHome)
{
    AddFriendScene* view = pickRecipientForItem();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isGiftHabitatItemMode());
    tapAndStep(row(view, "Bob"));
    // The catalogue position counts from 0 while item numbers count from 1, so item 2 is sent as
    // "1".
    EXPECT_EQ(http->pending().fields.at("giftdetail"), R"({"habitatData_NO":"1","itemType":"2"})");
    EXPECT_EQ(view->getGiftLabel()->getString(), "Sending Bird Of Paradise");
    answerGift(200, R"({"status":1})");
    // The division drops the remainder: 140 / 3 is 46, so 500 coins become 546.
    EXPECT_EQ(my_info.coin, 500 + 140 / 3);
    EXPECT_EQ(my_info.points, 102);
    ASSERT_EQ(matchesBoxData_var[1][0].matchBoxData.size(), 1u);
    EXPECT_EQ(matchesBoxData_var[1][0].matchBoxData[0].itemNo, 1);
    // The saved boxes are read back as well, since an item removed only in memory would return at
    // the next start.
    const auto stored = SavedCollections::readMatchboxes(engine::KeyValueStore::get().getString("MatchesboxData"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at(1).at(0).matchBoxData.size(), 1u);
    // The selection pointed at position 1, which no longer exists in a box of one item, so it must
    // be cleared.
    EXPECT_TRUE(currentSelectedHabitatItem.empty());

    advance(0.5);
    tapAndSettle(view->getGiftContinueItem());
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_EQ(node_menu.get(), nullptr);
}

TEST_F(FriendGiftsTest, AHabitatItemTheServerRefusedStaysWhereItIs)
{
    AddFriendScene* view = pickRecipientForItem();
    tapAndStep(row(view, "Ann"));
    answerGift(200, R"({"status":0})");
    EXPECT_EQ(view->getGiftLabel()->getString(), "There was a problem sending\n Bird Of Paradise");
    EXPECT_EQ(matchesBoxData_var[1][0].matchBoxData.size(), 2u);
    EXPECT_EQ(my_info.coin, 500);
    advance(0.5);
    tapAndSettle(view->getGiftContinueItem());
    // An item gift ends on the home screen even when refused, whereas a refused spider gift
    // returns to its care screen.
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

// The first row tapped settles the recipient. Later taps on a row or the add box must do nothing,
// both while the request is waiting and after its reply, or one opening could give away two
// spiders.
TEST_F(FriendGiftsTest, OneGiftPerOpeningWhateverIsTapped)
{
    AddFriendScene* view = pickRecipientForSpider();
    tapAndStep(row(view, "Ann"));
    // Tapped straight after the first row, then again half a second later, to cover the popup both
    // while it opens and once it is up.
    tapAndStep(row(view, "Bob"));
    advance(0.5);
    tapAndStep(row(view, "Bob"));
    tapAndStep(view->getAddBox());
    EXPECT_EQ(http->pendingCount(), 1u);
    EXPECT_FALSE(view->getAddPopup().isShowing());
    answerGift(200, R"({"status":1})");
    advance(0.5);
    tapAndStep(row(view, "Bob"));
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_EQ(spiderData_var.size(), 1u);
}

// The local game server in-process, fed the bodies the game sends.
struct GiftServer {
    // The store is declared before the endpoints because members are built in that order and the
    // endpoints take the store in their constructor.
    explicit GiftServer(const std::string& file) : store(file), endpoints(store, 100, 1 << 20) {}
    std::string receive(const std::string& body) { return endpoints.sendGift(gameserver::FormFields::parse(body)); }
    size_t giftsTo(const std::string& code) { return store.giftsTo(code).size(); }

    gameserver::AccountStore store;
    gameserver::GameEndpoints endpoints;
};

// Plays the same gift twice around a lost reply. The device cannot tell a lost reply from a lost
// request, so it keeps the spider and sends the same token again, by which the server recognises
// the gift it already holds.
TEST_F(FriendGiftsTest, ARetryAfterALostReplyIsTheSameGiftAndTheFriendGetsOneSpider)
{
    TempDir dir;
    // Declared after the folder, so the server and its file are closed before the folder object is
    // destroyed.
    GiftServer server(dir.file("server.db"));
    AddFriendScene* view = pickRecipientForSpider();
    tapAndStep(row(view, "Ann"));
    ASSERT_EQ(http->pendingCount(), 1u);
    const std::string first = http->pending().request.body;
    server.receive(first);  // stored, but the reply is lost on the way back
    answerGift(0, "");
    EXPECT_EQ(spiderData_var.size(), 2u);
    advance(0.5);
    tapAndSettle(view->getGiftContinueItem());

    view = pickRecipientForSpider();
    tapAndStep(row(view, "Ann"));
    ASSERT_EQ(http->pendingCount(), 1u);
    // The whole body is compared, token included: a fresh token here would make the server store a
    // second spider for Ann.
    EXPECT_EQ(http->pending().request.body, first);
    const std::string firstToken = http->pending().fields.at("gift_token");
    // The server answers the repeat as a success, which lets the device finally remove the spider
    // and pay the gem, once.
    answerGift(200, server.receive(http->pending().request.body));
    EXPECT_EQ(view->getGiftLabel()->getString(), "Your gift has been sent!");
    EXPECT_EQ(server.giftsTo("A&B+1"), 1u);
    EXPECT_EQ(storedSpiderNames(), std::vector<std::string>{"Keeper"});
    EXPECT_EQ(my_info.gems, 6);
    advance(0.5);
    tapAndSettle(view->getGiftContinueItem());

    // Another present has a token of its own.
    view = pickRecipientForSpider();
    tapAndStep(row(view, "Ann"));
    ASSERT_EQ(http->pendingCount(), 1u);
    // "Keeper" has the same number, colour and type as "Gift" and goes to the same friend, so only
    // the token sets this gift apart. With the old token it would pass for a retry and the count
    // would stay at 1.
    EXPECT_NE(http->pending().fields.at("gift_token"), firstToken);
    answerGift(200, server.receive(http->pending().request.body));
    EXPECT_EQ(server.giftsTo("A&B+1"), 2u);
}

// The store file after a gift given away, a crash and a new process on the same file.
class FriendGiftsStoreTest : public FriendGiftsTest {
protected:
    // The base data must exist before the store file is opened and filled. Saving here gives the
    // crash tests their starting point on disk: two spiders and 5 gems.
    void SetUp() override
    {
        FriendGiftsTest::SetUp();
        engine::KeyValueStore::open(dir.file("store.db"));
        GameApplication::updateUserDataWithCollections();
    }
    void TearDown() override
    {
        engine::KeyValueStore::open("");
        FriendGiftsTest::TearDown();
    }
    void sendTheFirstSpider() { tapAndStep(row(pickRecipientForSpider(), "Ann")); }
    // Empties the player data and spider list after the restart, then loads them again, so what
    // the tests see next comes from the file and not from memory left over from before the crash.
    static void crashAndRestart()
    {
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        store.simulateCrash();
        store.restart();
        my_info = {};
        spiderData_var.clear();
        GameApplication::getUserData();
        CommanBridge::getInstance()->getPlistData();
    }
    // Lists the spiders in memory, which after crashAndRestart are the ones the game loaded.
    static std::vector<std::string> spiderNames()
    {
        std::vector<std::string> names;
        for (const SpiderData& spider : spiderData_var) names.push_back(spider.spiderData.name);
        return names;
    }

    // A member of the fixture, so the folder outlasts TearDown.
    TempDir dir;
};

// The crash follows the single step in answerGift, with no continue tap, so both changes must
// already be on disk by then.
TEST_F(FriendGiftsStoreTest, AGivenSpiderAndItsGemAreSavedTogether)
{
    sendTheFirstSpider();
    answerGift(200, R"({"status":1})");
    crashAndRestart();
    EXPECT_EQ(spiderNames(), std::vector<std::string>{"Keeper"});
    EXPECT_EQ(my_info.gems, 6);
}

TEST_F(FriendGiftsStoreTest, AGiftWhoseRewardTheStoreRefusesIsKeptWholeInACrash)
{
    // The file takes every write but the new gem count, as a full disk might: whatever is saved
    // in the same flush as the reward is refused with it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("store.db").c_str(), &other), SQLITE_OK);
    // A trigger is part of the database file, so it also acts on the game's own connection. It is
    // added after SetUp has saved the 5 gems, which therefore remain readable.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse_gems BEFORE INSERT ON kv WHEN NEW.key = 'gems' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the gift, so that this second connection cannot hold a lock that would get in
    // the way of the game's writes.
    sqlite3_close(other);
    sendTheFirstSpider();
    answerGift(200, R"({"status":1})");
    // Memory already shows the reward although the store refused it. After the restart both the
    // spider and the old gem count are back, so the player has neither lost a spider unpaid nor
    // been paid for one still owned.
    EXPECT_EQ(my_info.gems, 6);

    crashAndRestart();
    EXPECT_EQ(spiderNames(), (std::vector<std::string>{"Gift", "Keeper"}));
    EXPECT_EQ(my_info.gems, 5);
}

TEST_F(FriendGiftsTest, AFriendAddedWhilePickingIsARecipientAtOnce)
{
    friendsData_var.clear();
    AddFriendScene* view = pickRecipientForSpider();
    tapAndSettle(view->getAddBox());
    view->getAddPopup().getEditBox()->setText("NEW1");
    tapAndStep(view->getAddPopup().getButton(AddFriendScene::kAddOkTag));
    // The reply names the friend, so the player types no name and the continue button adds "Nia"
    // under the code NEW1.
    http->answer(0, 200, R"({"user":{"name":"Nia"}})");
    step();
    tapAndSettle(view->getAddPopup().getButton(AddFriendScene::kAddContinueTag));
    // The new row takes the tap without the friends view being reopened.
    tapAndStep(row(view, "Nia"));
    ASSERT_EQ(http->pendingCount(), 1u);
    EXPECT_EQ(http->pending().fields.at("gift_to"), "NEW1");
}

// The button lies inside a row that would send a gift when tapped, so the touch must end at the
// button and not reach the row.
TEST_F(FriendGiftsTest, AnEditButtonOnARecipientRowEditsAndSendsNothing)
{
    AddFriendScene* view = pickRecipientForSpider();
    // Both the tag and the type are checked, because another kind of node may carry the same tag.
    engine::Node* edit =
        findFirst([](engine::Node* n) { return n->getTag() == 2 && dynamic_cast<engine::Button*>(n) != nullptr; },
                  view->getFriendListView());
    tapAndSettle(edit);
    EXPECT_TRUE(view->getEditPopup().isShowing());
    EXPECT_FALSE(view->getGiftPopup().isShowing());
    EXPECT_EQ(http->pendingCount(), 0u);
}

}  // namespace
