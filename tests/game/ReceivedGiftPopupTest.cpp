/*
 * Drives the popup that offers received gifts on the home screen, from opening it to the server's
 * reply and the resulting coins, points and mailbox. Gifts wait in gift_values_var, and the popup
 * offers the first one. Selling or accepting sends a "/users/deleteGift" request, and the test
 * then plays the server through http. Status 1 completes the transfer, status 0 drops the gift, an
 * unclear reply keeps it, and a failed transfer moves on to the next. An accepted gift enters the
 * mailbox before the request is answered, so several tests check that this row is confirmed, kept
 * or taken back.
 */
#include "CommanBridge.h"
#include "MenuScene.h"
#include "ReceivedGiftPopup.h"
#include "SavedCollections.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/TestDriver.h"
#include "support/Builders.h"
#include "support/HomeFlowsFixture.h"

namespace {

using namespace engine::test;

// Catalogue row 1 (0-based) is "Bird Of Paradise": flower, strength 4, 35 minutes, price 140.
constexpr int32_t kBirdOfParadiseRow = 1;

using build::habitatGift;
using build::spiderGift;

// Adds the steps these tests repeat: open the home screen with gifts, press a button, and answer
// the request. A press alone leaves the request pending, so a test can look at the state in
// between before it calls reply or failTransfer.
class ReceivedGiftPopupTest : public HomeFlowsFixture {
protected:
    ReceivedGiftPopup* openWithGifts(std::vector<Gift> gifts)
    {
        // The list must be filled before the home screen opens, because that is when the popup
        // picks what to offer. Each call opens a new home screen, so a popup pointer from an
        // earlier call should be replaced by the returned one.
        gift_values_var = std::move(gifts);
        home = openHome();
        return popup();
    }
    static ReceivedGiftPopup* popup() { return findFirstOf<ReceivedGiftPopup>(); }
    std::string giftText() const { return popup()->getGiftLabel()->getString(); }
    // A node counts as shown when it exists, no scale on its way to the root is zero, and it is
    // visible in the tree. Visibility alone would miss parts that are hidden by scaling them to
    // nothing.
    static bool shown(engine::Node* node) { return node && !node->hasZeroWorldScale() && node->isVisibleInTree(); }

    // Taps a popup button and lets its pulse end.
    void press(int tag)
    {
        tapAndStep(popup()->getItem(tag));
        advance(0.5);
    }
    // The pending "/users/deleteGift" request's id; -1 when none is pending.
    int pendingDeleteId() const
    {
        // find returns a negative index when nothing matches, so the sign is tested before the
        // cast to size_t.
        const int i = http->find("/users/deleteGift");
        return i < 0 ? -1 : std::stoi(http->pending(static_cast<size_t>(i)).fields.at("id"));
    }
    void reply(long status, const std::string& body)
    {
        // Answers the request at index 0, so exactly the request under test should be pending. The
        // step lets the game handle the answer, and the half second lets the popup move on to its
        // next state.
        http->answer(0, status, body);
        step();
        advance(0.5);
    }
    void failTransfer()
    {
        // The request ends with no HTTP status at all, unlike reply(500, ...), where the server
        // did answer.
        http->fail(0);
        step();
        advance(0.5);
    }

    MatchesBoxScene* home = nullptr;
};

TEST_F(ReceivedGiftPopupTest, SellingTwoGiftsCreditsEachOnceAndClosesThePopup)
{
    // The numbers in the atlas name match the spider number 4 and colour 2 of the second gift,
    // whose animation is looked for further down.
    cacheSkeleton("Pattern_04_02.atlas");
    const SpiderInitiallyData* species = GameCatalogues::findSpiderTemplate(4, 2, 1);
    ReceivedGiftPopup* gifts = openWithGifts({habitatGift(11, kBirdOfParadiseRow), spiderGift(12, 4, 2, 1)});
    ASSERT_TRUE(gifts->isShowing());
    EXPECT_EQ(giftText(), "One\nBird Of Paradise\nhas been sent to you by\nFRIEND-A");
    // The catalogue row counts from 0 but the picture from 1, so row 1 shows "habitat_2.png".
    EXPECT_NE(findByPicture("habitat_2.png", gifts->getGiftFrame()), nullptr);
    EXPECT_FALSE(home->getPanel()->getMenuItem()->isEnabled());

    press(ReceivedGiftPopup::kSellTag);
    EXPECT_TRUE(gifts->getLoadingSpinner()->isVisible());
    EXPECT_EQ(pendingDeleteId(), 11);
    press(ReceivedGiftPopup::kSellTag);  // ignored while the server is asked
    EXPECT_EQ(http->pendingCount(), 1u);

    reply(200, R"({"status":1})");
    EXPECT_FALSE(gifts->getLoadingSpinner()->isVisible());
    // The flower sells for half its price: 500 + 140 / 2 = 570. Each sale also adds 2 points to
    // the starting 100.
    EXPECT_EQ(my_info.coin, 570);
    EXPECT_EQ(my_info.points, 102);
    ASSERT_EQ(gift_values_var.size(), 1u);
    EXPECT_EQ(gift_values_var[0].id, 12);
    EXPECT_EQ(giftText(), "One\n" + species->name + "\nhas been sent to you by\nFRIEND-B");
    EXPECT_NE(findFirstOf<skeleton::SkeletonAnimation>(gifts->getGiftFrame()), nullptr);

    press(ReceivedGiftPopup::kSellTag);
    EXPECT_EQ(pendingDeleteId(), 12);
    // The status is compared as a number, so 1.0 counts as 1, while the text "1" does not.
    reply(200, R"({"status":1.0})");
    // This spider brings a single coin, 570 + 1.
    EXPECT_EQ(my_info.coin, 571);
    EXPECT_EQ(my_info.points, 104);
    EXPECT_TRUE(gift_values_var.empty());
    EXPECT_FALSE(gifts->isShowing());
    EXPECT_TRUE(home->getPanel()->getMenuItem()->isEnabled());
    EXPECT_EQ(effectCount("coin_pay.mp3"), 2u);
    EXPECT_TRUE(mailBoxData_var.empty());
}

TEST_F(ReceivedGiftPopupTest, TheSpinnerTurnsOnlyWhileItShows)
{
    ReceivedGiftPopup* gifts = openWithGifts({habitatGift(11, kBirdOfParadiseRow)});
    engine::Sprite* spinner = gifts->getLoadingSpinner();
    advance(0.5);
    EXPECT_EQ(spinner->getPicture(), "Loading_1.png");
    // A hidden spinner must rest on its first picture with no action running, so that it costs
    // nothing while the popup waits for the player.
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);

    press(ReceivedGiftPopup::kSellTag);
    // press has already let half a second pass, so the picture at this moment is not fixed. The
    // test only asks that it changes within another 0.2 seconds.
    const std::string shown = spinner->getPicture();
    advance(0.2);
    EXPECT_NE(spinner->getPicture(), shown);

    reply(200, R"({"status":1})");
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);
}

TEST_F(ReceivedGiftPopupTest, AGiftConsumedOnTheServerIsNeverOfferedAgain)
{
    openWithGifts({habitatGift(11, kBirdOfParadiseRow), habitatGift(12, 0, "FRIEND-C")});
    press(ReceivedGiftPopup::kSellTag);
    reply(200, R"({"status":1})");

    // Opens the screen directly and not through openWithGifts, so the list stays as the sale left
    // it. Gift 12 must come up, and the coins must still show a single credit.
    openHome();
    ASSERT_TRUE(popup()->isShowing());
    EXPECT_EQ(giftText(), "One\nAnthurium\nhas been sent to you by\nFRIEND-C");
    EXPECT_EQ(my_info.coin, 570);
}

TEST_F(ReceivedGiftPopupTest, AcceptingPutsEachKindIntoTheMailbox)
{
    cacheSkeleton("Pattern_04_02.atlas");
    cacheSkeleton("extra_character_5.atlas");
    // The delivery times below are compared with this value exactly, although the test steps
    // through several presses and replies in between.
    const int64_t now = CommanBridge::getCurrentTime();
    const SpiderInitiallyData& species = *GameCatalogues::findSpiderTemplate(4, 2, 1);
    // A legendary gift names its spider by position in the mart list, counted from 1, so gift
    // number 5 means index 4. The spider number that reaches the mailbox is the one in that offer,
    // not the 5 from the gift.
    const SpiderMartData& offer = spiderMartData_var[4];
    const SpiderInitiallyData& legendary = *GameCatalogues::findSpiderTemplate(offer.spiderData.spiderNo, 0, 3);

    openWithGifts({spiderGift(21, 4, 2, 1), spiderGift(22, 5, 0, 3), habitatGift(23, kBirdOfParadiseRow)});
    press(ReceivedGiftPopup::kAcceptTag);
    reply(200, R"({"status":1})");
    EXPECT_EQ(giftText(), "One\n" + legendary.name + "\nhas been sent to you by\nFRIEND-B");
    press(ReceivedGiftPopup::kAcceptTag);
    reply(200, R"({"status":1})");
    press(ReceivedGiftPopup::kAcceptTag);
    EXPECT_EQ(pendingDeleteId(), 23);
    reply(200, R"({"status":1})");

    ASSERT_EQ(mailBoxData_var.size(), 3u);
    const MailBoxData& spider = mailBoxData_var[0];
    EXPECT_EQ(spider.itemType, 1);
    EXPECT_EQ(spider.spiderData.spiderNo, 4);
    EXPECT_EQ(spider.spiderData.spiderColor, 2);
    EXPECT_EQ(spider.spiderData.spiderType, 1);
    EXPECT_EQ(spider.spiderData.name, species.name);
    EXPECT_EQ(spider.spiderData.rarity, 1);
    EXPECT_EQ(spider.spiderData.value, 1);
    EXPECT_EQ(spider.spiderData.maxValue, species.maxValue);
    // Growth time is in minutes and the delivery time in milliseconds, hence the factor 60000.
    // Widening to 64 bits first keeps the product from overflowing. deliverytime_init keeps the
    // plain minutes.
    EXPECT_EQ(spider.deliverytime, now + int64_t{species.growthMinutes} * 60000);
    EXPECT_EQ(spider.deliverytime_init, species.growthMinutes);
    EXPECT_EQ(spider.instantDeliveryPotion, species.adultPotionCost);
    // A row carries both a spider and a habitat part. The part that does not match itemType stays
    // at its default number 0.
    EXPECT_EQ(spider.habitatData.No, 0);

    const MailBoxData& legend = mailBoxData_var[1];
    EXPECT_EQ(legend.itemType, 1);
    EXPECT_EQ(legend.spiderData.spiderNo, offer.spiderData.spiderNo);
    EXPECT_EQ(legend.spiderData.name, offer.spiderData.name);
    EXPECT_EQ(legend.spiderData.rarity, offer.spiderData.rarity);
    EXPECT_EQ(legend.spiderData.value, offer.spiderData.value);
    // A legendary spider takes its waiting time from the mart offer, but its potion cost comes
    // from the species template.
    EXPECT_EQ(legend.deliverytime, now + offer.deliveryMinutes * 60000);
    EXPECT_EQ(legend.deliverytime_init, offer.deliveryMinutes);
    EXPECT_EQ(legend.instantDeliveryPotion, legendary.adultPotionCost);

    const MailBoxData& flower = mailBoxData_var[2];
    EXPECT_EQ(flower.itemType, 2);
    // Mailbox numbers count from 1, so catalogue row 1 becomes No 2.
    EXPECT_EQ(flower.habitatData.No, 2);
    EXPECT_EQ(flower.habitatData.strength, 4);
    EXPECT_EQ(flower.habitatData.habitatType, 2);
    EXPECT_EQ(flower.habitatData.name, "Bird Of Paradise");
    EXPECT_EQ(flower.deliverytime, now + 35 * 60000);
    EXPECT_EQ(flower.deliverytime_init, 35);
    EXPECT_EQ(flower.instantDeliveryPotion, 1);
    EXPECT_EQ(flower.processPercentage, 0);
    EXPECT_EQ(flower.spiderData.spiderNo, 0);

    EXPECT_TRUE(gift_values_var.empty());
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_FALSE(popup()->isShowing());
}

TEST_F(ReceivedGiftPopupTest, AnAcceptedGiftIsStoredBeforeTheServerIsAsked)
{
    CommanBridge::getInstance()->getMailboxData();  // as the start-up sync loads it
    // Returns what would survive a crash at this moment: unflushed changes are lost, and the
    // mailbox is read from the store, not from memory.
    const auto storedAfterCrash = [] {
        engine::KeyValueStore::get().simulateCrash();
        engine::KeyValueStore::get().restart();
        return *SavedCollections::readMailbox(engine::KeyValueStore::get().getString("MailboxData"));
    };
    openWithGifts({habitatGift(31, kBirdOfParadiseRow), habitatGift(32, kBirdOfParadiseRow)});
    press(ReceivedGiftPopup::kAcceptTag);
    // The request is still unanswered here, yet the row must already be on disk. Its giftId and
    // pending flag record which deletion the server has not confirmed, so a crash at this point
    // loses neither the gift nor that fact.
    ASSERT_EQ(pendingDeleteId(), 31);
    std::vector<MailBoxData> saved = storedAfterCrash();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].habitatData.name, "Bird Of Paradise");
    EXPECT_EQ(saved[0].giftId, 31);
    EXPECT_TRUE(saved[0].giftDeletePending);

    reply(200, R"({"status":1})");
    ASSERT_TRUE(popup()->isShowing());
    saved = storedAfterCrash();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].giftId, 31);
    // Confirmation clears the flag and is flushed as well. Otherwise the gift would still look
    // unconfirmed after a restart.
    EXPECT_FALSE(saved[0].giftDeletePending);
}

TEST_F(ReceivedGiftPopupTest, AFullMailboxSkipsEveryGiftWithoutAskingTheServer)
{
    // Eight rows fill the mailbox. Each accept then drops the gift on the player's side and offers
    // the next, and the message appears once the last one has been skipped.
    mailBoxData_var.resize(8);
    openWithGifts({habitatGift(31, 0), habitatGift(32, 1), habitatGift(33, 2)});
    press(ReceivedGiftPopup::kAcceptTag);
    EXPECT_NE(giftText().find("Bird Of Paradise"), std::string::npos);
    press(ReceivedGiftPopup::kAcceptTag);
    EXPECT_NE(giftText().find("Blue Rose"), std::string::npos);
    press(ReceivedGiftPopup::kAcceptTag);

    EXPECT_EQ(http->sentUrls().size(), 0u);
    EXPECT_TRUE(gift_values_var.empty());
    EXPECT_EQ(mailBoxData_var.size(), 8u);
    EXPECT_EQ(giftText(), "Cannot accept gift,\nyour Mailbox is full.");
    ReceivedGiftPopup* gifts = popup();
    EXPECT_TRUE(shown(gifts->getItem(ReceivedGiftPopup::kContinueTag)));
    EXPECT_TRUE(shown(gifts->getItem(ReceivedGiftPopup::kMailboxTag)));
    EXPECT_FALSE(shown(gifts->getItem(ReceivedGiftPopup::kSellTag)));
    EXPECT_FALSE(shown(gifts->getGiftFrame()));

    press(ReceivedGiftPopup::kMailboxTag);
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    // The mailbox button changes to the menu scene and leaves the number 8 in specificPopupNo.
    EXPECT_EQ(specificPopupNo, 8);
}

TEST_F(ReceivedGiftPopupTest, ContinueClosesTheMailboxFullMessage)
{
    mailBoxData_var.resize(8);
    openWithGifts({habitatGift(31, 0)});
    press(ReceivedGiftPopup::kAcceptTag);
    press(ReceivedGiftPopup::kContinueTag);
    EXPECT_FALSE(popup()->isShowing());
    EXPECT_TRUE(home->getPanel()->getMenuItem()->isEnabled());
    EXPECT_EQ(runningLayer<MatchesBoxScene>(), home);
}

TEST_F(ReceivedGiftPopupTest, AFailedTransferOffersTheNextGiftAndAtTheLastShowsTheAlert)
{
    struct Case {
        int tag;
        const char* alert;
    };
    const Case cases[] = {{ReceivedGiftPopup::kSellTag, "Cannot sell gift,\nPlease check your Internet."},
                          {ReceivedGiftPopup::kAcceptTag, "Cannot accept gift,\nPlease check your Internet."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        // The first pass sells and the second accepts, so coins and mailbox return to the same
        // start before each.
        my_info.coin = 500;
        mailBoxData_var.clear();
        openWithGifts({habitatGift(41, 0), habitatGift(42, 1), habitatGift(43, 2)});
        press(c.tag);
        reply(200, R"({"status":1})");
        press(c.tag);
        EXPECT_EQ(pendingDeleteId(), 42);
        failTransfer();  // the middle gift
        EXPECT_NE(giftText().find("Blue Rose"), std::string::npos);
        EXPECT_FALSE(home->getAlert().isOpen());

        press(c.tag);
        EXPECT_EQ(pendingDeleteId(), 43);
        // The HTTP status comes first: a 500 is a failure even though its body says status 1.
        reply(500, R"({"status":1})");  // the last gift
        EXPECT_TRUE(gift_values_var.empty());
        EXPECT_FALSE(popup()->isShowing());
        EXPECT_TRUE(home->getAlert().isOpen());
        EXPECT_EQ(home->getAlert().getAlertLabel()->getString(), c.alert);
        const bool sold = c.tag == ReceivedGiftPopup::kSellTag;
        // Only the first gift was confirmed, and it sells for 60, so the two failed sales must add
        // nothing.
        EXPECT_EQ(my_info.coin, sold ? 560 : 500);
        // Accepted gifts stay in the mailbox, waiting for the server to be asked again.
        std::vector<std::pair<int32_t, bool>> rows;
        for (const MailBoxData& row : mailBoxData_var) rows.emplace_back(row.giftId, row.giftDeletePending);
        EXPECT_EQ(rows, sold ? (std::vector<std::pair<int32_t, bool>>{})
                             : (std::vector<std::pair<int32_t, bool>>{{41, false}, {42, true}, {43, true}}));
    }
}

TEST_F(ReceivedGiftPopupTest, AnUnclearReplyKeepsTheSameGiftAsItWas)
{
    for (int tag : {ReceivedGiftPopup::kSellTag, ReceivedGiftPopup::kAcceptTag}) {
        // These replies arrive with HTTP 200 but do not carry the number 0 or 1, so nothing can be
        // concluded about the gift.
        for (const char* body : {R"({"status":"1"})", R"({"status":2})", "not json", "{}"}) {
            SCOPED_TRACE(::testing::Message() << tag << " " << body);
            ReceivedGiftPopup* gifts = openWithGifts({habitatGift(51, kBirdOfParadiseRow), habitatGift(52, 0)});
            press(tag);
            reply(200, body);
            EXPECT_FALSE(gifts->getLoadingSpinner()->isVisible());
            EXPECT_TRUE(gifts->isShowing());
            EXPECT_NE(giftText().find("Bird Of Paradise"), std::string::npos);
            EXPECT_EQ(gift_values_var.size(), 2u);
            EXPECT_EQ(my_info.coin, 500);
            // Accepting had already put a row into the mailbox, so an empty mailbox here shows
            // that the row was taken back.
            EXPECT_TRUE(mailBoxData_var.empty());
            press(tag);  // the player may try again
            EXPECT_EQ(pendingDeleteId(), 51);
            // The retry left a request pending and, when accepting, a new mailbox row. Both are
            // removed so that the next body starts from the same state.
            http->drop(0);
            mailBoxData_var.clear();
        }
    }
}

TEST_F(ReceivedGiftPopupTest, AGiftTheServerNoLongerHasIsDroppedAndTheNextOffered)
{
    for (int tag : {ReceivedGiftPopup::kSellTag, ReceivedGiftPopup::kAcceptTag}) {
        SCOPED_TRACE(tag);
        ReceivedGiftPopup* gifts = openWithGifts({habitatGift(51, kBirdOfParadiseRow), habitatGift(52, 0)});
        press(tag);
        reply(200, R"({"status":0})");
        EXPECT_TRUE(engine::Log::contains("Received gift 51 is no longer on the server"));
        EXPECT_EQ(giftText(), "One\nAnthurium\nhas been sent to you by\nFRIEND-A");
        EXPECT_EQ(gift_values_var.size(), 1u);
        EXPECT_EQ(my_info.coin, 500);
        // Status 0 means there is nothing to hand out, so the row added by accepting is withdrawn
        // and a sale pays nothing.
        EXPECT_TRUE(mailBoxData_var.empty());

        press(tag);
        EXPECT_EQ(pendingDeleteId(), 52);
        reply(200, R"({"status":0})");
        EXPECT_FALSE(gifts->isShowing());
        EXPECT_TRUE(home->getPanel()->getMenuItem()->isEnabled());
        EXPECT_TRUE(gift_values_var.empty());
        EXPECT_TRUE(mailBoxData_var.empty());
        EXPECT_EQ(my_info.points, 100);
    }
}

TEST_F(ReceivedGiftPopupTest, AGiftNamingNothingKnownIsNeverShownNorConsumed)
{
    // Each entry names something the catalogues do not hold, such as spider number 0 or 13, colour
    // 11, or habitat row -1 or 36. Colour 0 is wrong for type 1 but is the normal colour for a
    // legendary spider, so those two entries fail by their number.
    const Gift bad[] = {spiderGift(61, 4, 2, 2),  spiderGift(61, 0, 1, 1),  spiderGift(61, 13, 1, 1),
                        spiderGift(61, 4, 0, 1),  spiderGift(61, 4, 11, 1), spiderGift(61, 13, 0, 3),
                        spiderGift(61, 0, 0, 3),  habitatGift(61, -1),      habitatGift(61, 36),
                        spiderGift(61, -5, -5, 1)};
    for (const Gift& gift : bad) {
        SCOPED_TRACE(::testing::Message() << gift.itemType << " " << gift.spiderNo << "/" << gift.spiderColor << "/"
                                          << gift.spiderType << " " << gift.habitatData_NO);
        ReceivedGiftPopup* gifts = openWithGifts({gift});
        EXPECT_FALSE(gifts->isShowing());
        EXPECT_TRUE(gift_values_var.empty());

        // With a valid gift behind it, the bad one must be passed over before anything is shown,
        // so the first request names 62.
        gifts = openWithGifts({gift, habitatGift(62, 0)});
        EXPECT_EQ(giftText(), "One\nAnthurium\nhas been sent to you by\nFRIEND-A");
        press(ReceivedGiftPopup::kSellTag);
        EXPECT_EQ(pendingDeleteId(), 62);
        reply(200, R"({"status":1})");
        EXPECT_TRUE(gift_values_var.empty());
    }
    // One request per entry, the sale of gift 62. A request for gift 61 would raise the total
    // above the ten entries.
    EXPECT_EQ(http->sentUrls().size(), std::size(bad));
}

}  // namespace
