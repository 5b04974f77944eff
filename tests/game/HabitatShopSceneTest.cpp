/*
 * Tests the habitat shop from its grid through the enlarged detail and the buy popup to the
 * player's data. An ordered item goes to mailBoxData_var with a delivery time, a matchbox design
 * goes straight into matchesBoxData_var, and a refusal leaves both and the money untouched. The
 * open shop is reached through node_menu, which changes when a matchbox purchase opens a new hub.
 * A second fixture puts a store file underneath and checks that purchases outlive a crash.
 */
#include <functional>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "HabitatShopScene.h"
#include "platform/engine/KeyValueStore.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine::test;

// Milliseconds, the unit of the delivery times: 28 minutes are 1,680,000.
constexpr int64_t kMinute = 60000;

class HabitatShopSceneTest : public ShopFixture {
protected:
    HabitatShopScene* open() { return openShop<HabitatShopScene>(MenuView::kHabitatShop); }
    // Looks node_menu up at each call, so the helpers below follow the new shop after a matchbox
    // purchase; a kept pointer would still name the old one.
    static HabitatShopScene* shop() { return dynamic_cast<HabitatShopScene*>(node_menu.get()); }
    static const ShopGrid& grid() { return shop()->getGrid(); }
    static const BuyPopup& popup() { return shop()->getBuyPopup(); }
    static std::string popupText() { return popup().getBuyLabel()->getString(); }

    // Item 1, "Anthurium", as the mailbox receives it now.
    MailBoxData anthuriumDelivery() const
    {
        MailBoxData row;
        row.habitatData = {1, 3, 2, "Anthurium"};
        row.itemType = 2;
        // Counted from the current time, so the row equals a delivery only while the clock still
        // stands where the order was made.
        row.deliverytime = CommanBridge::getCurrentTime() + 28 * kMinute;
        row.deliverytime_init = 28;
        row.instantDeliveryPotion = 1;
        return row;
    }
};

TEST_F(HabitatShopSceneTest, OwnedMatchboxDesignsLeaveNoGapInTheGrid)
{
    matchesBoxData_var.resize(1);  // the nursery alone: design 1, item 26
    ASSERT_NE(open(), nullptr);
    const std::vector<engine::Widget*>& cells = grid().getCells();
    // The catalogue's 36 items less the one owned design. Items 1 to 25 fill cells 0 to 24, and
    // cell 25 takes item 27, so the later items move up by one.
    ASSERT_EQ(cells.size(), 35u);
    EXPECT_EQ(cellOf(grid(), 26), nullptr);
    EXPECT_EQ(cells[25]->getTag(), 27);
    // 35 cells make 12 lines.
    EXPECT_EQ(grid().getContent()->getContentSize().height, 12 * 600 + 150);
    EXPECT_EQ(cells[0]->getPosition(), engine::Vec2(190, 7050));
    EXPECT_EQ(cells[4]->getPosition(), engine::Vec2(540, 6450));
    EXPECT_EQ(cells[34]->getPosition(), engine::Vec2(540, 450));
    engine::Node* button = grid().getGridMenu()->getChildByTag(36);
    ASSERT_NE(button, nullptr);
    // The button of item 36 sits 210 below the position of its cell, the last one: 450 - 210 =
    // 240.
    EXPECT_EQ(button->getPosition(), engine::Vec2(540, 240));
}

struct CellCase {
    int itemNo;
    const char* panel;
    const char* button;
    std::vector<std::string> texts;  // name, the info lines, price
};

TEST_F(HabitatShopSceneTest, CellsShowTheirPanelLockAndLines)
{
    // Level 2 is enough for item 1 but not for items 7 and 29, so one open and two locked buttons
    // are checked.
    my_info.level_no = 2;
    open();
    const CellCase cases[] = {
        {1, "HabitatShop_Panel.png", "Gems_Buy.png", {"Anthurium", "+3 Strength", "Delivery Time: 28m", "120"}},
        {7,
         "HabitatShop_Panel.png",
         "SpiderMart_Lock.png",
         {"Paphiopedilum Maudiae", "+10 Strength", "Delivery Time: 02h52m", "380"}},
        // A matchbox shows no strength and no delivery time; from item 29 on it costs gems.
        {29, "HabitatShop_Panel1.png", "SpiderMart_Lock.png", {"Flash", "20"}},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.itemNo);
        engine::Widget* cell = cellOf(grid(), c.itemNo);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(findByPicture(c.panel, cell), nullptr);
        EXPECT_NE(findByPicture("habitat_" + std::to_string(c.itemNo) + ".png", cell), nullptr);
        EXPECT_EQ(shownTexts(cell), c.texts);
        auto* button = dynamic_cast<engine::MenuItemImage*>(grid().getGridMenu()->getChildByTag(c.itemNo));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalImage(), c.button);
        // Even the button of the item that can be bought is disabled here; the purchases in these
        // tests start from the detail.
        EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(HabitatShopSceneTest, TheDetailShowsTheItemAtTwiceTheSizeAndTheLockGivesTheLevelMessage)
{
    open();
    openDetail(grid(), 29);
    EXPECT_EQ(grid().getBigPopup().panel()->getScale(), 2.0f);
    EXPECT_EQ(grid().getBigPopup().panel()->getPicture(), "HabitatShop_Panel1.png");
    EXPECT_EQ(shownTexts(grid().getBigPopup().panel()), (std::vector<std::string>{"Flash", "20"}));
    EXPECT_EQ(grid().getBigBuyItem()->getNormalImage(), "SpiderMart_Lock.png");
    EXPECT_FALSE(panelEnabled());
    EXPECT_FALSE(grid().getShopList()->isEnabled());

    press(grid().getBigBuyItem());
    EXPECT_EQ(popupText(), "You must be level 3 to unlock\nthe Flash.");
    EXPECT_TRUE(shown(popup().getContinueItem()));
    EXPECT_FALSE(shown(popup().getConfirmItem()));
    EXPECT_FALSE(grid().getBigPopup().isShowing());

    // The detail shown next is the next item's, strength and delivery lines back.
    press(popup().getContinueItem());
    openDetail(grid(), 2);
    EXPECT_EQ(shownTexts(grid().getBigPopup().panel()),
              (std::vector<std::string>{"Bird Of Paradise", "+4 Strength", "Delivery Time: 35m", "140"}));
    EXPECT_EQ(grid().getBigBuyItem()->getNormalImage(), "Gems_Buy.png");
}

TEST_F(HabitatShopSceneTest, TheGridAnswersAgainAfterCancelContinueOrTheDetailsClose)
{
    // Without coins the confirm press is refused, which is what brings up the Continue button in
    // the second way.
    my_info.coin = 0;
    open();
    struct Way {
        const char* name;
        // Functions instead of nodes, so each button is looked up only when its turn to be pressed
        // comes.
        std::vector<std::function<engine::Node*()>> presses;  // after the detail of item 1 opened
    };
    const std::function<engine::Node*()> buy = [] { return grid().getBigBuyItem(); };
    const Way ways[] = {
        {"Cancel", {buy, [] { return popup().getCancelItem(); }}},
        {"Continue after a refusal",
         {buy, [] { return popup().getConfirmItem(); }, [] { return popup().getContinueItem(); }}},
        {"the detail's close", {[] { return grid().getBigCloseItem(); }}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        openDetail(grid(), 1);
        for (const auto& button : way.presses) press(button());
        EXPECT_TRUE(grid().getShopList()->isEnabled());
        EXPECT_TRUE(panelEnabled());
        EXPECT_FALSE(popup().isShowing());
        EXPECT_FALSE(grid().getBigPopup().isShowing());
        // Opening another item's detail shows that the grid really takes taps again, beyond what
        // its enabled flag says; closing it leaves a bare grid for the next way.
        openDetail(grid(), 2);
        EXPECT_TRUE(grid().getBigPopup().isShowing());
        press(grid().getBigCloseItem());
    }
}

TEST_F(HabitatShopSceneTest, AnOrderedItemWaitsInTheMailboxAndIsPaidInCoins)
{
    my_info.coin = 120;  // exactly the price
    fillMailbox(8);      // a mailbox of eight still takes one more
    open();
    pressBuyInDetail(grid(), 1);
    EXPECT_EQ(popupText(), "Buy a\nAnthurium\n for 120 Coins?");
    press(popup().getConfirmItem());

    ASSERT_EQ(mailBoxData_var.size(), 9u);
    EXPECT_EQ(mailBoxData_var.back(), anthuriumDelivery());
    EXPECT_EQ(my_info.coin, 0);
    ASSERT_EQ(achievementsData_var.size(), 1u);
    EXPECT_EQ(achievementsData_var[0].title, "Habitatitem_1");
    EXPECT_EQ(achievementsData_var[0].type, 5);
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(grid().getShopList()->isEnabled());
    EXPECT_TRUE(panelEnabled());
    EXPECT_NE(findLabel("0", screens::panelIn()), nullptr);  // the panel's coins
}

struct RefusalCase {
    const char* name;
    int level;
    int32_t coins;
    int32_t gems;
    size_t deliveries;
    int itemNo;
    const char* text;
    bool mailboxButton;
};

TEST_F(HabitatShopSceneTest, ARefusedOrderChangesNothingAndSaysWhy)
{
    // Each case misses by the smallest step: 119 coins for 120, 19 gems for 20, nine deliveries
    // where eight still pass. The other conditions are met, such as level 3 for item 29, so the
    // expected reason is the only one.
    const RefusalCase cases[] = {
        {"one coin short", 1, 119, 0, 0, 1, "You do not have enough coins\nto buy this item.", false},
        {"one gem short", 3, 0, 19, 0, 29, "You do not have enough gems\nto buy this item.", false},
        {"nine deliveries waiting", 1, 500, 0, 9, 1, "Cannot order Anthurium,\nyour Mailbox is full.", true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        my_info.level_no = c.level;
        my_info.coin = c.coins;
        my_info.gems = c.gems;
        fillMailbox(c.deliveries);
        // A copy taken before the attempt, so that a matchbox added by mistake shows up in the
        // comparison.
        const auto boxes = matchesBoxData_var;
        open();
        pressBuyInDetail(grid(), c.itemNo);
        press(popup().getConfirmItem());
        EXPECT_EQ(popupText(), c.text);
        EXPECT_TRUE(popup().isShowing());
        EXPECT_EQ(shown(popup().getMailboxItem()), c.mailboxButton);
        EXPECT_EQ(my_info.coin, c.coins);
        EXPECT_EQ(my_info.gems, c.gems);
        EXPECT_EQ(mailBoxData_var.size(), c.deliveries);
        EXPECT_EQ(matchesBoxData_var, boxes);
        EXPECT_TRUE(achievementsData_var.empty());
    }
}

TEST_F(HabitatShopSceneTest, ABoughtMatchboxIsAddedAtOnceWhateverTheMailboxHolds)
{
    my_info.level_no = 3;
    my_info.gems = 20;
    // Nine rows would refuse an ordered item; a matchbox needs no place in the mailbox and has to
    // get through.
    fillMailbox(9);
    open();
    pressBuyInDetail(grid(), 29);
    EXPECT_EQ(popupText(), "Buy a\nFlash\n for 20 Gems?");
    press(popup().getConfirmItem());

    ASSERT_EQ(matchesBoxData_var.size(), 4u);
    EXPECT_EQ(matchesBoxData_var.back(), (std::vector<MatchesBoxData>{{4, "Flash", 5, true, {}}}));
    EXPECT_EQ(my_info.gems, 0);
    EXPECT_EQ(mailBoxData_var.size(), 9u);
    ASSERT_EQ(achievementsData_var.size(), 1u);
    EXPECT_EQ(achievementsData_var[0].title, "Matchbox_29");
    // A new hub opened the shop again, without the bought design.
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(title(), "Habitat Shop");
    EXPECT_EQ(cellOf(grid(), 29), nullptr);
    // 36 items less the four designs now owned, items 26 to 29.
    EXPECT_EQ(grid().getCells().size(), 32u);
}

TEST_F(HabitatShopSceneTest, MailboxOnTheFullMailboxMessageOpensTheMailbox)
{
    fillMailbox(9);
    open();
    pressBuyInDetail(grid(), 1);
    press(popup().getConfirmItem());
    press(popup().getMailboxItem());
    EXPECT_EQ(screens::openViewClass(), "MailBoxScene");
    EXPECT_EQ(title(), "Mail Box");
    EXPECT_TRUE(panelEnabled());
}

// What the store file holds after a purchase, a crash and a new process on the same file.
class HabitatShopStoreTest : public HabitatShopSceneTest {
protected:
    void SetUp() override
    {
        HabitatShopSceneTest::SetUp();
        // The base fixture builds the player first; then the store moves to the file and receives
        // that state, so purchases are saved on top of it.
        engine::KeyValueStore::open(dir.file("store.db"));
        GameApplication::updateUserDataWithCollections();
    }
    void TearDown() override
    {
        // The store moves off the file while the directory still exists, since dir is destroyed
        // only with the fixture, after TearDown.
        engine::KeyValueStore::open("");
        HabitatShopSceneTest::TearDown();
    }
    static void crashAndRestart()
    {
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        store.simulateCrash();
        store.restart();
        // Memory is wiped as a dead process would leave it, so what the test reads afterwards has
        // to come from the store.
        my_info = {};
        mailBoxData_var.clear();
        matchesBoxData_var.clear();
        GameApplication::getUserData();
        CommanBridge::getInstance()->getPlistData();
    }

    TempDir dir;
};

TEST_F(HabitatShopStoreTest, ThePaymentAndWhatItBoughtAreSavedTogether)
{
    my_info.level_no = 3;
    my_info.gems = 25;
    // Saves the new level and gems before the purchases. The test itself saves nothing after them,
    // so whatever survives was written by the purchases.
    GameApplication::updateUserDataWithCollections();
    open();
    pressBuyInDetail(grid(), 1);
    press(popup().getConfirmItem());
    // Built before the second purchase, because its delivery time depends on the clock, which the
    // following presses may move on.
    const MailBoxData delivery = anthuriumDelivery();
    pressBuyInDetail(grid(), 29);
    press(popup().getConfirmItem());

    crashAndRestart();
    EXPECT_EQ(my_info.coin, 500 - 120);
    EXPECT_EQ(my_info.gems, 5);
    EXPECT_EQ(mailBoxData_var, std::vector<MailBoxData>{delivery});
    ASSERT_EQ(matchesBoxData_var.size(), 4u);
    EXPECT_EQ(matchesBoxData_var.back().front().name, "Flash");
}

}  // namespace
