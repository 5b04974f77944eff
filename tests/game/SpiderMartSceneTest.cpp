/*
 * Plays through the spider mart: the grid of offers, the enlarged detail, the purchase and the
 * idle animations. A test sets gems and mailbox, opens the scene, presses buy in the detail and
 * confirms in the popup, then compares the global profile, mailbox and achievements with what was
 * expected. The scene is reached through the global node_menu, so the helpers work only while the
 * mart is open. Random draws are scripted to make the animations predictable.
 */
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "SpiderMartScene.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine::test;

// In milliseconds, the unit of the delivery times.
constexpr int64_t kMinute = 60000;

class SpiderMartSceneTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The scene makes an animation for each of the twelve offers, so their skeletons are
        // cached before it is opened.
        for (int spider = 1; spider <= 12; ++spider)
            cacheSkeleton("extra_character_" + std::to_string(spider) + ".atlas");
    }
    SpiderMartScene* open() { return openShop<SpiderMartScene>(MenuView::kSpiderMart); }
    // Looked up anew on each call, so it follows the scene now open and gives null when that is
    // not the mart. grid and popup dereference the result and need the mart to be there.
    static SpiderMartScene* mart() { return dynamic_cast<SpiderMartScene*>(node_menu.get()); }
    static const ShopGrid& grid() { return mart()->getGrid(); }
    static const BuyPopup& popup() { return mart()->getBuyPopup(); }
    static std::string popupText() { return popup().getBuyLabel()->getString(); }
};

TEST_F(SpiderMartSceneTest, TwelveOffersInFourLinesWithTheTypeNamedTwoWays)
{
    ASSERT_NE(open(), nullptr);
    const std::vector<engine::Widget*>& cells = grid().getCells();
    ASSERT_EQ(cells.size(), 12u);
    // Twelve cells make four lines of three. The last cell is 2250 - 450 = 1800 below the first,
    // three line heights of 600.
    EXPECT_EQ(grid().getContent()->getContentSize().height, 4 * 600 + 150);
    EXPECT_EQ(cells[0]->getPosition(), engine::Vec2(190, 2250));
    EXPECT_EQ(cells[11]->getPosition(), engine::Vec2(890, 450));
    EXPECT_EQ(grid().getGridMenu()->getChildByTag(1)->getPosition(), engine::Vec2(190, 2030));
    EXPECT_EQ(shownTexts(cells[0]), (std::vector<std::string>{"Cosmophasis Micans", "Rarity: 2 (Legendary)",
                                                              "Delivery Time: 01h15m", "Max Value: 20", "20"}));
    // Menu items carry the offer number as their tag. Offer 2 needs level 2, which the player has
    // not reached, so its item shows the lock.
    auto* locked = dynamic_cast<engine::MenuItemImage*>(grid().getGridMenu()->getChildByTag(2));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getNormalImage(), "SpiderMart_Lock.png");
    EXPECT_EQ(mart()->getSpiderAnimations().size(), 12u);

    openDetail(grid(), 1);
    EXPECT_EQ(shownTexts(grid().getBigPopup().panel()),
              (std::vector<std::string>{"Cosmophasis Micans", "Rarity: 2 (legendary)", "Delivery Time: 01h15m",
                                        "Max Value: 20", "20"}));
    EXPECT_EQ(grid().getBigPopup().panel()->getScale(), 2.0f);
    // The detail's spider is made again for each offer shown.
    engine::Node* firstSpider = grid().getBigPicture();
    press(grid().getBigCloseItem());
    openDetail(grid(), 3);
    EXPECT_NE(grid().getBigPicture(), firstSpider);
    EXPECT_EQ(grid().getBigPicture()->getParent(), grid().getBigPopup().panel());
    // Exactly one animation under the panel means that the first offer's spider was removed when
    // the third one's was added.
    EXPECT_EQ(findAllOf<skeleton::SkeletonAnimation>(grid().getBigPopup().panel()).size(), 1u);
    press(grid().getBigBuyItem());
    EXPECT_EQ(popupText(), "You must be level 3 to unlock\nthe Maratus Octopus.");
}

TEST_F(SpiderMartSceneTest, ABoughtSpiderIsShippedAndSavedWithItsPayment)
{
    my_info.gems = 20;  // exactly the price
    // Eight waiting deliveries leave room for one more; nine count as full in the next test.
    fillMailbox(8);
    open();
    pressBuyInDetail(grid(), 1);
    EXPECT_EQ(popupText(), "Buy a\nCosmophasis Micans\n for 20 Gems?");
    press(popup().getConfirmItem());

    MailBoxData expected;
    expected.spiderData = {1, 0, kLegendarySpiderType, "Cosmophasis Micans", 2, 20, 20};
    expected.itemType = kSpiderItemType;
    // Compared to the millisecond, so the clock must not move between the purchase and this line.
    expected.deliverytime = CommanBridge::getCurrentTime() + 75 * kMinute;
    expected.deliverytime_init = 75;
    // Read from the template table instead of written as a number, so the test follows a change of
    // that cost.
    expected.instantDeliveryPotion = spiderInitiallyData_var[0][1].adultPotionCost;
    ASSERT_EQ(mailBoxData_var.size(), 9u);
    EXPECT_EQ(mailBoxData_var.back(), expected);
    EXPECT_EQ(my_info.gems, 0);
    ASSERT_EQ(achievementsData_var.size(), 1u);
    EXPECT_EQ(achievementsData_var[0].title, "Spider_Legendary_1");
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(grid().getShopList()->isEnabled());
    EXPECT_TRUE(panelEnabled());
    // One flush took the gems and the mailbox.
    const engine::KeyValueStore& store = engine::KeyValueStore::get();
    // Nothing may be left pending, and both halves of the purchase must be in the flushed data:
    // the gems paid and the spider ordered.
    EXPECT_FALSE(store.hasUnflushed());
    EXPECT_EQ(std::get<int>(store.flushed().at("gems")), 0);
    EXPECT_NE(std::get<std::string>(store.flushed().at("MailboxData")).find("Cosmophasis Micans"), std::string::npos);
}

TEST_F(SpiderMartSceneTest, ARefusedOrderChangesNothingAndSaysWhy)
{
    // Each case leaves a single reason to refuse: 19 gems against a price of 20 with an empty
    // mailbox, or ample gems with nine deliveries. Only the full mailbox brings up the button that
    // leads there.
    const struct {
        const char* name;
        int32_t gems;
        size_t deliveries;
        const char* text;
        bool mailboxButton;
    } cases[] = {
        {"one gem short", 19, 0, "You do not have enough gems\nto buy this spider.", false},
        {"nine deliveries waiting", 100, 9, "Cannot order spider, your\nMailbox is full.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        my_info.gems = c.gems;
        fillMailbox(c.deliveries);
        // Opened again for each case, after gems and mailbox are set, so the popup of the previous
        // case plays no part.
        open();
        pressBuyInDetail(grid(), 1);
        press(popup().getConfirmItem());
        EXPECT_EQ(popupText(), c.text);
        EXPECT_EQ(shown(popup().getMailboxItem()), c.mailboxButton);
        EXPECT_EQ(my_info.gems, c.gems);
        EXPECT_EQ(mailBoxData_var.size(), c.deliveries);
        EXPECT_TRUE(achievementsData_var.empty());
    }
}

TEST_F(SpiderMartSceneTest, EverySecondADrawnSpiderTurnsAndNoTurnOutlivesTheView)
{
    open();
    const std::vector<skeleton::SkeletonAnimation*>& spiders = mart()->getSpiderAnimations();
    engine::Random& random = engine::Random::get();
    // The draws are used in order, first the spider's index, then the turn: 4 and 2 turn spider 4
    // right, 4 and 1 turn it left.
    random.forceNextInts({4, 2});
    advance(SpiderMartScene::kIdleSeconds);
    EXPECT_EQ(spiders[4]->getCurrentAnimation(1), "Right");
    // A looping Idle waits behind the turn, so the spider goes back to rest by itself.
    const std::vector<skeleton::TrackEntry> queue = spiders[4]->getQueue(1);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].name, "Idle");
    EXPECT_TRUE(queue[0].loop);
    EXPECT_EQ(spiders[0]->getCurrentAnimation(1), "Idle");

    // The same spider again, turning the other way at once.
    random.forceNextInts({4, 1});
    advance(SpiderMartScene::kIdleSeconds);
    EXPECT_EQ(spiders[4]->getCurrentAnimation(1), "Left");

    // Closing the view ends the use of the spiders reference, which belongs to the scene.
    tapAndStep(screens::panelIn()->getCloseItem());
    EXPECT_FALSE(node_menu);
    // Scripts a draw that nobody should take. If a timer of the closed view still ran during the
    // next three intervals, it would use up the 7 before the last line asks for it.
    random.forceNextInts({7});
    advance(3 * SpiderMartScene::kIdleSeconds);
    EXPECT_EQ(random.randomInt(0, 11), 7);  // no turn took the scripted draw
}

}  // namespace
