/*
 * Opens the mailbox through the hub menu, presses its buttons and compares what the player sees
 * with the shared records. A test fills the global mailBoxData_var, and my_info.potions where a
 * price matters, before openMailbox, because the rows are built from that state. The helpers look
 * the view up through node_menu at each call, since removing a delivery or going to the potion
 * shop replaces it. A second fixture puts the key-value store on a real file, so that a simulated
 * crash shows which part of a purchase was saved.
 */
#include <sqlite3.h>

#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "MailBoxScene.h"
#include "MenuScene.h"
#include "PotionsScene.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/TestDriver.h"
#include "support/ScreenHelpers.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine::test;

constexpr int64_t kMinute = 60000;
// Doubles as a marker: given as msLeft, it makes habitatDelivery write a finished delivery with
// zero times, not one due at this very moment.
constexpr int64_t kArrived = 0;

class MailBoxSceneTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        for (const char* button : {"MailBox_Potions.png", "MailBox_Use.png", "Sell_Cancle.png", "MailBox_Keep.png",
                                   "MailBox_Remove_Item.png"})
            engine::Pictures::get().setSize(button, 260, 120);
    }

    // A habitat item of `wholeMinutes` whose arrival is `msLeft` away (kArrived: delivered).
    MailBoxData habitatDelivery(const std::string& name, int64_t wholeMinutes, int64_t msLeft, int32_t cost = 1,
                                int32_t itemType = 2)
    {
        // The two times differ in unit: deliverytime is a moment in milliseconds,
        // deliverytime_init a length in minutes. With 30 and 2 * kMinute the record gets now +
        // 120000 and 30. The clock is read here, so advancing it later brings the arrival nearer.
        // A negative msLeft gives an arrival that is past but not yet recorded as delivered.
        MailBoxData delivery;
        delivery.habitatData = {3, 5, itemType, name};
        delivery.itemType = itemType;
        delivery.deliverytime = msLeft == kArrived ? 0 : clock().nowMillis() + msLeft;
        delivery.deliverytime_init = msLeft == kArrived ? 0 : wholeMinutes;
        delivery.processPercentage = msLeft == kArrived ? 100 : 0;
        delivery.instantDeliveryPotion = cost;
        return delivery;
    }
    MailBoxData spiderDelivery(const std::string& name)
    {
        // Starts from an arrived delivery, so both times are zero, then swaps the contents:
        // habitatData is emptied to leave the spider as the row's one load.
        MailBoxData delivery = habitatDelivery(name, 0, kArrived);
        delivery.itemType = kSpiderItemType;
        delivery.habitatData = {};
        delivery.spiderData = {1, 1, kCommonSpiderType, name, 1, 1, 1};
        return delivery;
    }

    // Null when node_menu holds no mailbox. The 8 is the same entry that the empty-mailbox test
    // taps in the hub's grid.
    MailBoxScene* openMailbox()
    {
        runScene(MenuScene::createScene(8));
        return dynamic_cast<MailBoxScene*>(node_menu.get());
    }
    static MailBoxScene* mailbox() { return dynamic_cast<MailBoxScene*>(node_menu.get()); }
    // Reads the mailbox open at this moment, so after a removal the same index can name another
    // delivery. The mailbox pointer is not checked; an index past the last row throws from at().
    static const MailBoxScene::Row& row(int i) { return mailbox()->getRows().at(static_cast<size_t>(i)); }
    // World scale takes in the parents, so a button hidden by shrinking a node above it does not
    // count as shown either.
    static bool shown(const engine::MenuItemImage* button)
    {
        return button && button->isEnabled() && !button->hasZeroWorldScale();
    }
    // Also demands that the third button be hidden: a row showing all three at once satisfies
    // neither this nor showsInstantDelivery.
    static bool showsPlaceAndRemove(int i)
    {
        return shown(row(i).placeItem) && shown(row(i).removeItem) && !shown(row(i).instantItem);
    }
    static bool showsInstantDelivery(int i)
    {
        return shown(row(i).instantItem) && !shown(row(i).placeItem) && !shown(row(i).removeItem);
    }
    // The panel's potion and gem counts, as the player reads them.
    static std::string panelPotions()
    {
        // The first label under this piece is taken as the potion count, which the
        // instant-delivery test compares with my_info.potions.
        engine::Node* piece = findByPicture("Down_Right_Side.png", screens::panelIn());
        return findAllOf<engine::Label>(piece).at(0)->getString();
    }
};

// The expected values follow from whole minutes left, rounded down. 1 min 59 s of 30 counts as 1
// minute, so the bar shows 29 * 100 / 30 = 96; 27 of 28 gives 100 / 28 = 3. Less than a whole
// minute counts as arrived. 60 minutes left of 10 would give a negative share, which shows as 0.
struct CountdownCase {
    const char* what;
    int64_t wholeMinutes;
    int64_t msLeft;
    const char* text;
    int percentage;
    bool delivered;
};

TEST_F(MailBoxSceneTest, EachDeliveryShowsItsCountdownBarAndButtons)
{
    const CountdownCase cases[] = {
        {"arrival in the past", 30, -5 * kMinute, "Delivered", 100, true},
        {"1 min 59 s to go", 30, kMinute + 59000, "Deliver In 01m", 96, false},
        {"59 s to go", 30, 59000, "Delivered", 100, true},
        {"a partial bar", 28, 27 * kMinute, "Deliver In 27m", 3, false},
        {"no delivery time but a future arrival", 0, 10 * kMinute, "Delivered", 100, true},
        // A clock set back: the arrival is further off than the whole delivery time.
        {"arrival beyond the delivery time", 10, 60 * kMinute, "Deliver In 01h00m", 0, false},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.what);
        mailBoxData_var = {habitatDelivery("Rose", c.wholeMinutes, c.msLeft)};
        ASSERT_NE(openMailbox(), nullptr);
        EXPECT_EQ(row(0).deliveryLabel->getString(), c.text);
        EXPECT_EQ(row(0).bar->getPercentage(), c.percentage);
        EXPECT_EQ(showsPlaceAndRemove(0), c.delivered);
        EXPECT_EQ(showsInstantDelivery(0), !c.delivered);
        // Opening the view also writes to the record: an arrival found there sets both times to
        // zero, while a delivery still under way keeps them.
        EXPECT_EQ(mailBoxData_var[0].deliverytime == 0, c.delivered);
        EXPECT_EQ(mailBoxData_var[0].deliverytime_init == 0, c.delivered);
    }
}

TEST_F(MailBoxSceneTest, ADeliveryArrivingWhileTheViewIsOpenTurnsToPlaceAndRemove)
{
    mailBoxData_var = {habitatDelivery("Rose", 30, 2 * kMinute)};
    openMailbox();
    ASSERT_TRUE(showsInstantDelivery(0));
    // Leaves 30 seconds of the two minutes, less than a whole one, so a single step turns the row
    // without reopening the view.
    clock().advanceMinutes(1.5);
    step();
    EXPECT_TRUE(showsPlaceAndRemove(0));
    EXPECT_EQ(row(0).deliveryLabel->getString(), "Delivered");
    EXPECT_EQ(row(0).bar->getPercentage(), 100);
}

TEST_F(MailBoxSceneTest, FourDeliveriesLieThreeToALine)
{
    mailBoxData_var.assign(4, habitatDelivery("Rose", 30, kArrived));
    mailBoxData_var[3] = spiderDelivery("Tarantula");
    openMailbox();
    const engine::Size content = mailbox()->getMailListView()->getItem(0)->getContentSize();
    EXPECT_EQ(content.height, 1350);
    const engine::Vec2 centres[] = {{190, 1050}, {540, 1050}, {890, 1050}, {190, 450}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i).panel->getPosition(), centres[i]);
        EXPECT_EQ(row(i).placeItem->getPosition(), engine::Vec2(centres[i].x - 50, centres[i].y - 220));
        EXPECT_EQ(row(i).removeItem->getPosition(), engine::Vec2(centres[i].x + 90, centres[i].y - 220));
    }
    // The search stays inside one row's panel, so a neighbour's label cannot satisfy it. The 5 is
    // the second value habitatDelivery puts into habitatData.
    EXPECT_NE(findLabel("Strength: 5", row(0).panel), nullptr);
    EXPECT_NE(findLabel("Rarity: 1 (Common)", row(3).panel), nullptr);
}

struct InstantCase {
    int32_t potions;
    int32_t cost;
    bool delivers;
};

TEST_F(MailBoxSceneTest, InstantDeliverySpendsPotionsOnlyWhenThereAreEnough)
{
    // Having exactly the price is enough: 3 potions at 3 leave 0. The delivering case has to keep
    // a cost of 3, because the question expected below spells that number out.
    const InstantCase cases[] = {{3, 3, true}, {2, 3, false}, {0, 1, false}};
    for (const InstantCase& c : cases) {
        SCOPED_TRACE(c.potions);
        my_info.potions = c.potions;
        mailBoxData_var = {habitatDelivery("Rose", 30, 20 * kMinute, c.cost)};
        openMailbox();
        press(row(0).instantItem);
        ASSERT_TRUE(mailbox()->getInstantDeliveryPopup().isShowing());
        // The panel's close button is off while the question stands and has to come back after
        // either answer, or the player could not leave this way.
        EXPECT_FALSE(screens::panelIn()->getCloseItem()->isEnabled());
        const bool asked = shown(mailbox()->getInstantDeliveryItem(MailBoxScene::kUseTag));
        EXPECT_EQ(asked, c.delivers);
        EXPECT_EQ(shown(mailbox()->getInstantDeliveryItem(MailBoxScene::kPotionsTag)), !c.delivers);

        if (c.delivers) {
            EXPECT_EQ(mailbox()->getInstantDeliveryLabel()->getString(),
                      "Use 3 potion to instantly\ndeliver this shipment?");
            press(mailbox()->getInstantDeliveryItem(MailBoxScene::kUseTag));
            EXPECT_TRUE(showsPlaceAndRemove(0));
            EXPECT_EQ(row(0).deliveryLabel->getString(), "Delivered");
        } else {
            EXPECT_EQ(mailbox()->getInstantDeliveryLabel()->getString(),
                      "You don\u2019t have enough\npotions to instantly deliver\nthis item.");
            press(mailbox()->getInstantDeliveryItem(MailBoxScene::kContinueTag));
            EXPECT_TRUE(showsInstantDelivery(0));
        }
        EXPECT_FALSE(mailbox()->getInstantDeliveryPopup().isShowing());
        EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
        const int32_t potionsLeft = c.delivers ? c.potions - c.cost : c.potions;
        EXPECT_EQ(my_info.potions, potionsLeft);
        EXPECT_EQ(panelPotions(), std::to_string(potionsLeft));
        EXPECT_EQ(mailBoxData_var[0].deliverytime == 0, c.delivers);
    }
}

TEST_F(MailBoxSceneTest, UseAfterTheDeliveryArrivedUnderTheQuestionSpendsNothing)
{
    my_info.potions = 5;
    mailBoxData_var = {habitatDelivery("Rose", 30, 2 * kMinute, 2)};
    openMailbox();
    press(row(0).instantItem);
    // The arrival passes while the question is still open, so the row beneath has already turned
    // when Use is pressed. The delivery therefore has to be looked at again at the press; going by
    // its state at opening would take 2 of the 5 potions.
    clock().advanceMinutes(3);
    step();
    press(mailbox()->getInstantDeliveryItem(MailBoxScene::kUseTag));
    EXPECT_EQ(my_info.potions, 5);
    EXPECT_TRUE(showsPlaceAndRemove(0));
}

TEST_F(MailBoxSceneTest, PotionsButtonOpensThePotionShopInItsPlace)
{
    my_info.potions = 0;
    mailBoxData_var = {habitatDelivery("Rose", 30, 20 * kMinute)};
    openMailbox();
    press(row(0).instantItem);
    press(mailbox()->getInstantDeliveryItem(MailBoxScene::kPotionsTag));
    EXPECT_NE(dynamic_cast<PotionsScene*>(node_menu.get()), nullptr);
    EXPECT_TRUE(findAllOf<MailBoxScene>().empty());
    EXPECT_EQ(title(), "Potions");
    // The popup had switched this button off, so the shop that takes the mailbox's place must find
    // it on again.
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
}

TEST_F(MailBoxSceneTest, RemovingTheFirstOfThreeReopensTheMailboxWithTheOtherTwo)
{
    mailBoxData_var = {habitatDelivery("Rose", 30, kArrived), habitatDelivery("Tulip", 30, kArrived),
                       habitatDelivery("Fern", 30, 20 * kMinute)};
    // Kept for its address alone: the removal replaces the mailbox, so this pointer must not be
    // dereferenced afterwards.
    MailBoxScene* first = openMailbox();
    press(row(0).removeItem);
    EXPECT_EQ(mailbox()->getRemoveItemLabel()->getString(), "Remove this\nRose\nfrom your Mailbox?");
    press(mailbox()->getRemoveItemButton());

    ASSERT_NE(mailbox(), nullptr);
    EXPECT_NE(mailbox(), first);
    EXPECT_EQ(findAllOf<MailBoxScene>().size(), 1u);
    // The rows close up: Tulip goes from index 1 to 0, and Fern, still under way, from 2 to 1.
    EXPECT_EQ(mailbox()->getRows().size(), 2u);
    EXPECT_NE(findLabel("Tulip", row(0).panel), nullptr);
    EXPECT_TRUE(showsInstantDelivery(1));
    EXPECT_EQ(title(), "Mail Box");
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
}

TEST_F(MailBoxSceneTest, KeepClosesTheQuestionAndKeepsTheDelivery)
{
    mailBoxData_var = {habitatDelivery("Rose", 30, kArrived)};
    openMailbox();
    press(row(0).removeItem);
    EXPECT_FALSE(mailbox()->getMailListView()->isEnabled());
    press(mailbox()->getKeepItemButton());
    EXPECT_FALSE(mailbox()->getRemoveItemPopup().isShowing());
    EXPECT_TRUE(mailbox()->getMailListView()->isEnabled());
    EXPECT_EQ(mailBoxData_var.size(), 1u);
}

TEST_F(MailBoxSceneTest, CellButtonsIgnoreTapsWhileAPopupIsOpenOrClosing)
{
    mailBoxData_var = {habitatDelivery("Rose", 30, kArrived), habitatDelivery("Tulip", 30, kArrived),
                       habitatDelivery("Fern", 30, 20 * kMinute)};
    openMailbox();
    press(row(0).removeItem);
    // tapAndStep returns while the popup is still shrinking, whereas press, as the test above
    // shows, returns once it is gone. The taps below need that gap.
    tapAndStep(mailbox()->getKeepItemButton());
    ASSERT_TRUE(mailbox()->getRemoveItemPopup().isShowing());  // still shrinking

    for (engine::MenuItemImage* button : {row(1).removeItem, row(1).placeItem, row(2).instantItem}) tapAndStep(button);
    // Had row 1 reacted, the question would now name Tulip.
    EXPECT_EQ(mailbox()->getRemoveItemLabel()->getString(), "Remove this\nRose\nfrom your Mailbox?");
    EXPECT_FALSE(isAddHabitatItem);
    EXPECT_FALSE(mailbox()->getInstantDeliveryPopup().isShowing());

    // Half a second lets the closing finish. The same button then works, so it was the popup that
    // held it back.
    advance(0.5);
    press(row(1).removeItem);
    EXPECT_EQ(mailbox()->getRemoveItemLabel()->getString(), "Remove this\nTulip\nfrom your Mailbox?");
}

struct PlaceCase {
    int32_t itemType;
    bool spider;
};

TEST_F(MailBoxSceneTest, PlaceHandsTheDeliveryToTheHomeScreenByItsType)
{
    const PlaceCase cases[] = {{kSpiderItemType, true}, {2, false}, {3, false}, {4, false}};
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.itemType);
        isAddSpider = isAddHabitatItem = false;
        // -1 stands for no row. The tested delivery lies behind the Fern at index 1, so an index
        // left at -1 or set to 0 by mistake would show.
        currentAddSpider = currentAddHabitatItem = -1;
        mailBoxData_var = {
            habitatDelivery("Fern", 30, 20 * kMinute),
            c.spider ? spiderDelivery("Tarantula") : habitatDelivery("Rose", 30, kArrived, 1, c.itemType)};
        openMailbox();
        press(row(1).placeItem);

        ASSERT_NE(runningLayer<MatchesBoxScene>(), nullptr);
        EXPECT_EQ(isAddSpider, c.spider);
        EXPECT_EQ(isAddHabitatItem, !c.spider);
        EXPECT_EQ(c.spider ? currentAddSpider : currentAddHabitatItem, 1);
        EXPECT_EQ(c.spider ? currentAddHabitatItem : currentAddSpider, -1);
        EXPECT_EQ(screens::panelIn()->getCloseItem()->getTag(), 105);
    }
}

// The flags and the indices are dropped together. An index kept from before could name a different
// delivery once a row is removed here.
TEST_F(MailBoxSceneTest, OpeningTheMailboxCancelsAPlacementInProgress)
{
    mailBoxData_var = {habitatDelivery("Rose", 30, kArrived)};
    isAddHabitatItem = true;
    currentAddHabitatItem = 0;
    openMailbox();
    EXPECT_FALSE(isAddHabitatItem);
    EXPECT_FALSE(isAddSpider);
    EXPECT_EQ(currentAddHabitatItem, -1);
    EXPECT_EQ(currentAddSpider, -1);
}

TEST_F(MailBoxSceneTest, AnEmptyMailboxSaysSoAndItsContinueLeavesTheHub)
{
    MenuScene* hub = nullptr;
    openMailbox();
    hub = runningLayer<MenuScene>();
    advance(0.5);
    EXPECT_TRUE(mailbox()->getAlert().isOpen());
    EXPECT_EQ(mailbox()->getAlert().getAlertLabel()->getString(), "Mailbox is empty.");
    EXPECT_TRUE(mailbox()->getRows().empty());

    // Continue closes the mailbox but leaves the hub alive, so the pointer taken above still
    // serves to open the mailbox a second time.
    press(mailbox()->getAlert().getContinueItem());
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(findAllOf<MailBoxScene>().empty());
    EXPECT_EQ(title(), "Menu");
    tapAndStep(screens::gridButton(hub, 8));
    EXPECT_NE(mailbox(), nullptr);
}

// The store file of a purchase: what instant delivery paid and delivered, after a crash and a
// new process on the same file.
struct StoredAfterCrash {
    int32_t potions;
    bool delivered;
};

class MailboxPurchaseStoreTest : public MailBoxSceneTest {
protected:
    void SetUp() override
    {
        MailBoxSceneTest::SetUp();
        engine::KeyValueStore::open(dir.file("store.db"));
        my_info.potions = 5;
        mailBoxData_var = {habitatDelivery("Rose", 30, 20 * kMinute, 2)};
        // Saves the starting state once it is complete, so a purchase that never reaches the file
        // falls back to 5 potions and a delivery still under way.
        GameApplication::updateUserDataWithCollections();
    }
    void TearDown() override
    {
        // Moves the store off store.db while its folder still exists: dir is a member and is
        // destroyed after TearDown.
        engine::KeyValueStore::open("");
        MailBoxSceneTest::TearDown();
    }

    void buyInstantDelivery()
    {
        openMailbox();
        press(row(0).instantItem);
        press(mailbox()->getInstantDeliveryItem(MailBoxScene::kUseTag));
    }
    StoredAfterCrash crashAndRestart()
    {
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        store.simulateCrash();
        store.restart();
        // Memory is wiped before loading, so what is returned can only have come from the store.
        // The size is tested before the index, which keeps an empty mailbox from being read.
        my_info = {};
        mailBoxData_var.clear();
        GameApplication::getUserData();
        CommanBridge::getInstance()->getMailboxData();
        return {my_info.potions, mailBoxData_var.size() == 1 && mailBoxData_var[0].deliverytime == 0};
    }

    TempDir dir;
};

TEST_F(MailboxPurchaseStoreTest, ACrashAfterInstantDeliveryFindsThePaymentAndTheDeliveryBothSaved)
{
    buyInstantDelivery();
    const StoredAfterCrash stored = crashAndRestart();
    EXPECT_EQ(stored.potions, 3);
    EXPECT_TRUE(stored.delivered);
}

TEST_F(MailboxPurchaseStoreTest, APurchaseTheStoreCouldNotTakeIsLostWholeInACrash)
{
    // Another writer holds the file while the purchase is saved: its flush fails.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("store.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the
    // purchase meets a locked file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    buyInstantDelivery();
    // In memory the purchase stands, 5 - 2 = 3, although its save failed; the crash then takes
    // back payment and delivery together.
    EXPECT_EQ(my_info.potions, 3);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    const StoredAfterCrash stored = crashAndRestart();
    EXPECT_EQ(stored.potions, 5);
    EXPECT_FALSE(stored.delivered);
}

}  // namespace
