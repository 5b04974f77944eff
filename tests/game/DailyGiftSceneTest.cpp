/*
 * Plays the gift popup as a player meets it: the daily gift opened from the hub and the gift box
 * opened in a forest, both shown by DailyGiftScene in node_menu. A test scripts the random draws,
 * opens the popup, presses a button and checks the player's data, the mailbox and the key-value
 * store. The first draw is the type (1 gem, 2 potion, 3 coins, 4 habitat item, 5 spider), and
 * types 3 to 5 take further draws. DailyReward holds the packed date of the day whose gift is used
 * up.
 */
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "DailyGiftScene.h"
#include "Forest.h"
#include "GameApplication.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "support/ShopFixture.h"
#include "support/TempDir.h"

namespace {

using namespace engine::test;

constexpr int64_t kMinute = 60000;
// The test clock's day and the days before and after it, packed.
constexpr int32_t kToday = 1012026;
constexpr int32_t kYesterday = 31122025;
constexpr int32_t kTwoDaysAgo = 30122025;
constexpr int32_t kTomorrow = 2012026;

// Adds ways to open both kinds of gift and to look at the popup. gift() casts node_menu, so it
// gives null when no gift is open; button() and message() use its result unchecked and need an
// open popup.
class DailyGiftSceneTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The shipped-spider test looks up an entry of the spiderdex by index, so the entries must
        // exist before a gift can open one.
        CommanBridge::getInstance()->setSpiderDexData();
        engine::Pictures::get().setSize("DailyGift_Nothanks.png", 260, 120);
    }

    // The daily gift from the hub's grid, with the draws scripted.
    DailyGiftScene* openDaily(std::initializer_list<int> draws)
    {
        MenuScene* hub = runHub();
        // Scripted after the hub is up, so that nothing drawn while the hub is built can use up
        // the numbers meant for the gift.
        engine::Random::get().forceNextInts(draws);
        tapAndStep(screens::gridButton(hub, MenuView::kDailyGift));
        return gift();
    }
    MenuScene* runHub()
    {
        runScene(MenuScene::createScene(MenuView::kNone));
        return runningLayer<MenuScene>();
    }
    // A forest gift box opened in the forest of a spider.
    DailyGiftScene* openGiftBox(std::initializer_list<int> draws)
    {
        spiderData_var.push_back(build::spiderAt(201));
        // currentSelectedSpider counts from 1, so the size after the push is the number of the
        // spider just added.
        currentSelectedSpider = static_cast<int32_t>(spiderData_var.size());
        ScreenRoutes::goToForest();
        step();
        engine::Random::get().forceNextInts(draws);
        EXPECT_TRUE(ScreenRoutes::openForestGiftBox(runningLayer<Forest>()));
        return gift();
    }
    static DailyGiftScene* gift() { return dynamic_cast<DailyGiftScene*>(node_menu.get()); }
    static engine::MenuItemImage* button(DailyGiftScene::Button which) { return gift()->getButton(which); }
    static std::vector<DailyGiftScene::Button> shownButtons()
    {
        // The result follows the order of the list below, not the places on screen, so an expected
        // vector must name kContinue before kMailbox.
        std::vector<DailyGiftScene::Button> buttons;
        for (auto which :
             {DailyGiftScene::kAccept, DailyGiftScene::kContinue, DailyGiftScene::kNoThanks, DailyGiftScene::kMailbox})
            if (shown(button(which))) buttons.push_back(which);
        return buttons;
    }
    static std::string message() { return gift()->getRewardLabel()->getString(); }
    static int storedDate(const char* key) { return engine::KeyValueStore::get().getInt(key); }
    static void storeDate(const char* key, int date) { engine::KeyValueStore::get().setInt(key, date); }
    // As if the day's gift had never been opened.
    static void forgetToday()
    {
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        // Both keys have to go: DailyReward marks the day as used, and DailyGiftDrawDate would
        // bring back the stored draw in place of the newly scripted one.
        for (const char* key : {"DailyReward", "DailyGiftDrawDate"}) store.remove(key);
    }

    // The mailbox row expected for habitat item 3. The delivery time is counted from the clock at
    // the moment of the call, 45 * 60000 = 2700000 ms ahead, so build it before moving the clock.
    static MailBoxData blueRoseDelivery()
    {
        MailBoxData row;
        row.habitatData = {3, 5, 2, "Blue Rose"};
        row.itemType = 2;
        row.deliverytime = CommanBridge::getCurrentTime() + 45 * kMinute;
        row.deliverytime_init = 45;
        row.instantDeliveryPotion = 1;
        return row;
    }
};

// Dates are packed, and 0 stands for nothing found yet; lowest is the smallest gift type that can
// still be drawn.
struct LowerBoundCase {
    const char* name;
    int gemsFound;
    int potionsFound;
    int lowest;
};

TEST_F(DailyGiftSceneTest, GemsAndPotionsFoundLatelyRaiseTheDrawsLowerBound)
{
    // A gem found yesterday or later lifts the bound from 1 to 2, and a potion as recent lifts it
    // on to 3. The potion counts only after the gem has: a gem two days ago and a potion today
    // leave the bound at 1.
    const LowerBoundCase cases[] = {
        {"nothing found ever", 0, 0, 1},
        {"a gem today", kToday, 0, 2},
        {"a gem yesterday", kYesterday, 0, 2},
        {"a gem two days ago", kTwoDaysAgo, kToday, 1},
        {"a gem and a potion yesterday", kYesterday, kYesterday, 3},
        {"a gem yesterday, a potion two days ago", kYesterday, kTwoDaysAgo, 2},
        {"a gem dated tomorrow (clock set back)", kTomorrow, 0, 2},
        {"a saved gem date that is no date", 99999999, kToday, 1},
    };
    for (const LowerBoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        storeDate("GEMS_FOUND_TIME", c.gemsFound);
        storeDate("POTIONS_FOUND_TIME", c.potionsFound);
        // The type drawn is scripted to 1: it stays at the lower bound.
        openDaily({1});
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->getReward().type, c.lowest);
        press(button(DailyGiftScene::kAccept));
        // Accepting has used up the day, so it is freed for the next pass. The found dates need no
        // reset, because the loop overwrites both of them first.
        forgetToday();
    }
}

TEST_F(DailyGiftSceneTest, AClaimedGemIsCreditedAndTheDayIsTaken)
{
    my_info.gems = 3;
    openDaily({1});
    EXPECT_EQ(message(), "You have found\n1 Gems!");
    EXPECT_EQ(shownButtons(), std::vector{DailyGiftScene::kAccept});
    // A lone button stands midway between the two places used for a pair: (334.8 + 745.2) / 2 =
    // 540.
    EXPECT_EQ(button(DailyGiftScene::kAccept)->getPosition(), engine::Vec2(540, 768));
    EXPECT_FALSE(panelEnabled());
    press(button(DailyGiftScene::kAccept));

    EXPECT_EQ(my_info.gems, 4);
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(panelEnabled());
    EXPECT_EQ(title(), "Menu");
    const engine::KeyValueStore& store = engine::KeyValueStore::get();
    // The gem and the used day have reached the store by the time the popup is closed, so a crash
    // from here on neither loses the gem nor offers the gift twice.
    EXPECT_FALSE(store.hasUnflushed());
    EXPECT_EQ(std::get<int>(store.flushed().at("DailyReward")), kToday);
    EXPECT_EQ(std::get<int>(store.flushed().at("GEMS_FOUND_TIME")), kToday);
    EXPECT_EQ(std::get<int>(store.flushed().at("gems")), 4);

    // Opened again the same day: nothing offered, Continue alone, which writes the day again.
    openDaily({3, 5});
    EXPECT_FALSE(gift()->isOffered());
    EXPECT_EQ(message(), "Check back tomorrow for a\nnew gift!");
    EXPECT_EQ(shownButtons(), std::vector{DailyGiftScene::kContinue});
    press(button(DailyGiftScene::kContinue));
    // Still the starting 500, although the script held a gift of five coins.
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(std::get<int>(store.flushed().at("DailyReward")), kToday);
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(panelEnabled());
}

struct ClaimDateCase {
    const char* name;
    int claimed;
    bool offered;
};

TEST_F(DailyGiftSceneTest, TheDayIsTakenByAClaimOfTodayOrOfADayStillToCome)
{
    // Packed dates must be compared as dates and not as integers: 15122025 is the larger number
    // but lies before 1012026.
    const ClaimDateCase cases[] = {
        {"never claimed", 0, true},
        {"claimed yesterday", kYesterday, true},
        {"claimed today", kToday, false},
        // The clock was set back after a claim: moving it back and forth must not give more gifts.
        {"claimed tomorrow", kTomorrow, false},
        {"claimed next year", 1012027, false},
        {"claimed a month ago on a later day", 15122025, true},
    };
    for (const ClaimDateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the claim is stored, since it removes DailyReward. It also drops the draw
        // kept by the pass before, so that the five coins can be drawn.
        forgetToday();
        storeDate("DailyReward", c.claimed);
        openDaily({3, 5});
        ASSERT_NE(gift(), nullptr);
        EXPECT_EQ(gift()->isOffered(), c.offered);
        EXPECT_EQ(message(), c.offered ? "You have found\n5 Coins!" : "Check back tomorrow for a\nnew gift!");
    }
}

TEST_F(DailyGiftSceneTest, NoThanksOnAGiftBoxLeavesTheDailyGiftUntouched)
{
    // The box uses the same popup as the daily gift but must store neither the day nor its draw.
    // The daily gift opened afterwards therefore draws five coins and does not repeat the Blue
    // Rose.
    openGiftBox({4, 3});
    ASSERT_NE(gift(), nullptr);
    press(button(DailyGiftScene::kNoThanks));
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(mailBoxData_var.empty());
    EXPECT_FALSE(engine::KeyValueStore::get().has("DailyReward"));

    openDaily({3, 5});
    EXPECT_TRUE(gift()->isOffered());
    EXPECT_EQ(message(), "You have found\n5 Coins!");
}

// The daily gift opened, a crash before the player chooses, and a relaunch.
TEST_F(DailyGiftSceneTest, TheDaysDrawIsStoredWithItsDateAndShownAgainThatDay)
{
    TempDir dir;
    // A store file is needed because restart() has to read back what was written before the crash.
    engine::KeyValueStore::open(dir.file("store.db"));
    openDaily({4, 3});
    ASSERT_EQ(message(), "You have found a\nBlue Rose\nWould you like it shipped to\nyour Mailbox?!");
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.simulateCrash();
    store.restart();
    EXPECT_EQ(store.getInt("DailyGiftDrawDate"), kToday);

    // The coins scripted now are ignored: today's stored draw wins, so reopening the popup cannot
    // be used to fish for a better gift.
    openDaily({3, 5});
    EXPECT_EQ(message(), "You have found a\nBlue Rose\nWould you like it shipped to\nyour Mailbox?!");
    press(button(DailyGiftScene::kAccept));
    EXPECT_EQ(mailBoxData_var, std::vector<MailBoxData>{blueRoseDelivery()});

    // The next day draws anew.
    clock().advanceMinutes(24 * 60);
    openDaily({3, 5});
    EXPECT_EQ(message(), "You have found\n5 Coins!");
    engine::KeyValueStore::open("");
}

TEST_F(DailyGiftSceneTest, AStoredDrawThatIsNoGiftIsDrawnAgain)
{
    storeDate("DailyGiftDrawDate", kToday);
    storeDate("DailyGiftDrawType", 4);
    // Type 4 is a habitat item, but 4000 is no item that can be given. The stored draw is dropped
    // although its date is today's, and the new one takes its place in the store.
    storeDate("DailyGiftDrawValue", 4000);
    openDaily({3, 5});
    EXPECT_EQ(message(), "You have found\n5 Coins!");
    EXPECT_EQ(engine::KeyValueStore::get().getInt("DailyGiftDrawType"), 3);
}

TEST_F(DailyGiftSceneTest, AGiftBoxOffersAGiftOnATakenDayAndLeavesTheDayAlone)
{
    storeDate("DailyReward", kToday);
    engine::KeyValueStore::get().flush();
    my_info.potions = 0;
    openGiftBox({2});
    ASSERT_NE(gift(), nullptr);
    EXPECT_FALSE(isDailyGift);
    EXPECT_EQ(node_menu->getLocalZOrder(), 5001);
    EXPECT_FALSE(panelEnabled());
    EXPECT_EQ(message(), "You have found\n1 Potions!");
    press(button(DailyGiftScene::kAccept));

    EXPECT_EQ(my_info.potions, 1);
    // A potion from a box writes the same found date as one from the daily gift, so it takes part
    // in the lower bound of later draws.
    EXPECT_EQ(storedDate("POTIONS_FOUND_TIME"), kToday);
    EXPECT_EQ(storedDate("DailyReward"), kToday);
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(panelEnabled());
    ASSERT_NE(runningLayer<Forest>(), nullptr);  // still in the forest
}

TEST_F(DailyGiftSceneTest, AShippedHabitatItemIsTheCataloguesRowWithinTheLevel)
{
    // Item 4 unlocks at level 2: a level-1 player draws again.
    openDaily({4, 4, 3});
    // The 4 drawn first as the item was thrown away, and the next scripted number was used without
    // drawing the type again.
    EXPECT_EQ(gift()->getReward().value, 3);
    EXPECT_EQ(message(), "You have found a\nBlue Rose\nWould you like it shipped to\nyour Mailbox?!");
    EXPECT_EQ(shownButtons(), (std::vector{DailyGiftScene::kAccept, DailyGiftScene::kNoThanks}));
    EXPECT_EQ(button(DailyGiftScene::kNoThanks)->getPositionX(), 334.8f);
    EXPECT_EQ(button(DailyGiftScene::kAccept)->getPositionX(), 745.2f);
    EXPECT_NE(findByPicture("habitat_3.png", gift()->getRewardPicturePanel()), nullptr);
    EXPECT_EQ(gift()->getRewardPicturePanel()->getScale(), 1.0f);
    mailBoxData_var.assign(8, MailBoxData{});  // eight still take a ninth
    press(button(DailyGiftScene::kAccept));

    ASSERT_EQ(mailBoxData_var.size(), 9u);
    EXPECT_EQ(mailBoxData_var.back(), blueRoseDelivery());
    ASSERT_EQ(achievementsData_var.size(), 1u);
    EXPECT_EQ(achievementsData_var[0].title, "Habitatitem_3");
    EXPECT_EQ(storedDate("DailyReward"), kToday);
    EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());
}

TEST_F(DailyGiftSceneTest, AShippedSpiderOpensItsSpiderdexEntryAndRecordsItOnce)
{
    cacheSkeleton("Pattern_01_04.atlas");
    // The expected row is built from the template, so it follows the spider data: growthMinutes
    // gives the delivery time and adultPotionCost the price of instant delivery. It is built once
    // for both passes, so the clock must stand still between them.
    const SpiderInitiallyData& pattern = spiderInitiallyData_var[1][4];
    MailBoxData expected;
    expected.spiderData = {1, 4, kCommonSpiderType, pattern.name, 1, 1, pattern.maxValue};
    expected.itemType = kSpiderItemType;
    expected.deliverytime = CommanBridge::getCurrentTime() + pattern.growthMinutes * kMinute;
    expected.deliverytime_init = pattern.growthMinutes;
    expected.instantDeliveryPotion = pattern.adultPotionCost;

    // The second pass ships the same spider again, which adds a mailbox row but no second
    // achievement.
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        // At level 1 every spider gift is species 1, whatever is drawn.
        openGiftBox({5, 9, 4});
        EXPECT_EQ(gift()->getReward().value, 1);
        EXPECT_NE(findFirstOf<skeleton::SkeletonAnimation>(gift()->getRewardPicturePanel()), nullptr);
        press(button(DailyGiftScene::kAccept));
        EXPECT_EQ(mailBoxData_var.back(), expected);
        // The spiderdex counts from 0, so species 1 colour 4 is found at [0] and [3], while the
        // template table above is indexed by the numbers themselves.
        EXPECT_TRUE(spiderdexData_var[0].spiders[3].isOpen);
        EXPECT_EQ(achievementsData_var.size(), 1u);
    }
    EXPECT_EQ(achievementsData_var[0].title, "Spider_1_4");
}

TEST_F(DailyGiftSceneTest, AFullMailboxRefusesTheGiftAndTheDayIsUsedUp)
{
    // Nine rows are the limit: with eight the gift still goes in, with nine it is refused.
    mailBoxData_var.assign(9, MailBoxData{});
    openDaily({4, 3});
    press(button(DailyGiftScene::kAccept));
    EXPECT_EQ(message(), "Your Mailbox is full, any\nshippable gifts you find\ncannot be accepted.");
    EXPECT_EQ(shownButtons(), (std::vector{DailyGiftScene::kContinue, DailyGiftScene::kMailbox}));
    EXPECT_EQ(button(DailyGiftScene::kMailbox)->getPositionX(), 334.8f);
    EXPECT_EQ(button(DailyGiftScene::kContinue)->getPositionX(), 745.2f);
    EXPECT_EQ(mailBoxData_var.size(), 9u);
    EXPECT_TRUE(achievementsData_var.empty());
    // The day is written as soon as the refusal appears, before Continue or Mailbox is pressed, so
    // making room in the mailbox does not bring the gift back.
    EXPECT_EQ(std::get<int>(engine::KeyValueStore::get().flushed().at("DailyReward")), kToday);
    ASSERT_NE(gift(), nullptr);

    press(button(DailyGiftScene::kMailbox));
    EXPECT_EQ(screens::openViewClass(), "MailBoxScene");
}

TEST_F(DailyGiftSceneTest, NoThanksOnAnItemUsesUpTheDay)
{
    openDaily({4, 3});
    // Refusing the daily gift counts as using it, unlike refusing a gift box, which leaves the day
    // open.
    press(button(DailyGiftScene::kNoThanks));
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(mailBoxData_var.empty());
    EXPECT_EQ(std::get<int>(engine::KeyValueStore::get().flushed().at("DailyReward")), kToday);
    openDaily({4, 3});
    EXPECT_FALSE(gift()->isOffered());
}

// A gift taken, a crash and a new process on the same store file.
TEST_F(DailyGiftSceneTest, AShippedGiftAndTheDayItTookAreSavedTogether)
{
    TempDir dir;
    engine::KeyValueStore::open(dir.file("store.db"));
    openDaily({4, 3});
    press(button(DailyGiftScene::kAccept));
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    // Nothing is flushed by the test, so the row and the day must both have been written by the
    // press. With only one of them saved, the gift could be lost or taken twice.
    store.simulateCrash();
    store.restart();
    // Emptied to stand for a new process, so that the row checked below can come only from the
    // store.
    mailBoxData_var.clear();
    CommanBridge::getInstance()->getMailboxData();
    EXPECT_EQ(mailBoxData_var, std::vector<MailBoxData>{blueRoseDelivery()});
    EXPECT_EQ(store.getInt("DailyReward"), kToday);
    engine::KeyValueStore::open("");
}

}  // namespace
