/*
 * Checks the shops' buy popup through real purchases: the question, the refusal for a full mailbox
 * or too few gems, and the closing after a successful buy. The first fixture works on the spider
 * mart and looks its popup up afresh at each use; the second asks the same question in several
 * shops and taps Buy twice. Both read the result from the global gems, coins, mailbox and boxes,
 * so a test sets these before it taps Buy.
 */
#include <string>

#include <functional>

#include "BuyPopup.h"
#include "HabitatShopScene.h"
#include "PotionsScene.h"
#include "SpiderMartScene.h"
#include "platform/engine/TestDriver.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine::test;

// The buy popup of a shop that ships into the mailbox: the spider mart's own, reached by taps.
class BuyPopupTest : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        my_info.gems = 100;
    }

    // Null once another view has taken the shop's place, so grid, popup and width may be used only
    // while the mart is open.
    static SpiderMartScene* mart() { return dynamic_cast<SpiderMartScene*>(node_menu.get()); }
    static const ShopGrid& grid() { return mart()->getGrid(); }
    static const BuyPopup& popup() { return mart()->getBuyPopup(); }
    static float width() { return popup().getBuyPopup()->getContentSize().width; }
    // The detail of offer 1, its buy button, then the popup's Buy.
    void orderOfferOne()
    {
        // Has to come first, as it opens the popup whose Buy is pressed next.
        pressBuyInDetail(grid(), 1);
        press(popup().getConfirmItem());
    }
};

TEST_F(BuyPopupTest, ModesShowTheirButtonsAndMoveContinue)
{
    // Nine mails fill the mailbox, which makes the purchase below end in a refusal.
    fillMailbox(9);
    openShop<SpiderMartScene>(MenuView::kSpiderMart);
    pressBuyInDetail(grid(), 1);
    EXPECT_TRUE(shown(popup().getCancelItem()));
    EXPECT_TRUE(shown(popup().getConfirmItem()));
    EXPECT_FALSE(shown(popup().getContinueItem()));
    EXPECT_FALSE(shown(popup().getMailboxItem()));
    EXPECT_FALSE(panelEnabled());

    press(popup().getConfirmItem());  // the mailbox is full: the popup changes in place
    EXPECT_TRUE(shown(popup().getMailboxItem()));
    EXPECT_TRUE(shown(popup().getContinueItem()));
    EXPECT_FALSE(shown(popup().getConfirmItem()));
    EXPECT_EQ(popup().getMailboxItem()->getPositionX(), 0.28f * width());
    EXPECT_EQ(popup().getContinueItem()->getPositionX(), 0.72f * width());

    press(popup().getContinueItem());
    fillMailbox(0);
    // One gem short of the price of 20. With the mailbox emptied, the refusal is now about gems,
    // so Continue stands alone in the middle.
    my_info.gems = 19;
    orderOfferOne();
    EXPECT_EQ(popup().getContinueItem()->getPositionX(), 0.5f * width());
    EXPECT_FALSE(shown(popup().getMailboxItem()));
    EXPECT_FALSE(shown(popup().getCancelItem()));
    EXPECT_EQ(popup().getBuyLabel()->getString(), "You do not have enough gems\nto buy this spider.");
    EXPECT_TRUE(popup().isShowing());
}

TEST_F(BuyPopupTest, BuyRunsTheShopsPurchaseAndARefusalStaysOnTheOpenPopup)
{
    my_info.gems = 19;
    openShop<SpiderMartScene>(MenuView::kSpiderMart);
    orderOfferOne();
    EXPECT_TRUE(popup().isShowing());
    // The refusal replaces the question without closing the popup, so it is still at full size.
    EXPECT_EQ(popup().getBuyPopup()->getScale(), 1.0f);
    press(popup().getContinueItem());
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(panelEnabled());
    EXPECT_TRUE(mailBoxData_var.empty());

    // Exactly the price is enough to buy, and it is the purchase that closes the popup.
    my_info.gems = 20;
    orderOfferOne();
    EXPECT_EQ(mailBoxData_var.size(), 1u);
    EXPECT_FALSE(popup().isShowing());
}

TEST_F(BuyPopupTest, MailboxReplacesTheShopByTheMailboxView)
{
    fillMailbox(9);
    openShop<SpiderMartScene>(MenuView::kSpiderMart);
    orderOfferOne();
    press(popup().getMailboxItem());
    EXPECT_EQ(screens::openViewClass(), "MailBoxScene");
    EXPECT_TRUE(findAllOf<SpiderMartScene>().empty());  // the shop is gone
    EXPECT_EQ(title(), "Mail Box");
    EXPECT_TRUE(panelEnabled());
}

TEST_F(BuyPopupTest, ATextWiderThanThePanelIsShrunkToFit)
{
    spiderMartData_var[1].spiderData.name = std::string(60, 'W');  // offer 2, locked at level 1
    openShop<SpiderMartScene>(MenuView::kSpiderMart);
    pressBuyInDetail(grid(), 2);
    engine::Label* label = popup().getBuyLabel();
    // The label is scaled so that its width on screen is 810, whatever the length of the name.
    EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScale(), 810);

    press(popup().getContinueItem());
    pressBuyInDetail(grid(), 1);
    // The same label is used for the next offer, so its scale must return to 1 for a text that
    // fits.
    EXPECT_EQ(label->getScale(), 1.0f);
}

// Each shop's question, answered by a second tap on Buy: while the popup shrinks, or in the same
// frame as the first (a bought matchbox changes the scene only at the next frame).
class BuyTwiceTest : public ShopFixture {
protected:
    struct Purchase {
        const char* what;
        std::function<const BuyPopup*()> ask;  // opens the shop, brings up the question
        // Counts purchases made since the reset, so a second one would give 2.
        std::function<size_t()> bought;
        int32_t price;  // in gems or coins
    };

    // The popup belongs to the shop, so the pointer is good only while that shop is open.
    template <class Shop>
    const BuyPopup* askInGrid(int view, int tag)
    {
        Shop* shop = openShop<Shop>(view);
        pressBuyInDetail(shop->getGrid(), tag);
        return &shop->getBuyPopup();
    }
    const BuyPopup* askForPotions()
    {
        auto* shop = openShop<PotionsScene>(MenuView::kPotions);
        press(shop->getPackMenu()->getChildByTag(2));  // 10 potions for 20 gems
        return &shop->getBuyPopup();
    }
};

TEST_F(BuyTwiceTest, ASecondTapOnBuyBuysNothing)
{
    my_info.level_no = 3;
    // Each count starts at zero: potions come in packs of 10, and the three boxes owned at the
    // start are subtracted.
    const Purchase purchases[] = {
        {"potions", [this] { return askForPotions(); }, [] { return size_t(my_info.potions / 10); }, 20},
        {"legendary spider", [this] { return askInGrid<SpiderMartScene>(MenuView::kSpiderMart, 1); },
         [] { return mailBoxData_var.size(); }, 20},
        {"habitat item", [this] { return askInGrid<HabitatShopScene>(MenuView::kHabitatShop, 1); },
         [] { return mailBoxData_var.size(); }, 120},
        {"matchbox", [this] { return askInGrid<HabitatShopScene>(MenuView::kHabitatShop, 29); },
         [] { return matchesBoxData_var.size() - 3; }, 20},
    };
    // Put back before each run; otherwise the box bought in the first run would be counted again
    // in the second.
    const std::vector<std::vector<MatchesBoxData>> boxes = matchesBoxData_var;
    for (const Purchase& purchase : purchases) {
        for (const bool sameFrame : {false, true}) {
            SCOPED_TRACE(std::string(purchase.what) + (sameFrame ? ", same frame" : ", while closing"));
            my_info.gems = 100;
            my_info.coin = 500;
            my_info.potions = 0;
            mailBoxData_var.clear();
            matchesBoxData_var = boxes;
            const BuyPopup* popup = purchase.ask();
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->isShowing());
            // Kept: a bought matchbox replaces the shop, and the second tap lands on the new one.
            const engine::RefPtr<engine::Node> buy(popup->getConfirmItem());
            tap(buy.get());
            // With the step the popup is already shrinking at the second tap; without it both taps
            // fall in one frame.
            if (!sameFrame) step();
            tap(buy.get());
            // Lets the closing and a change of scene finish, so a late second purchase would be
            // counted.
            advance(0.5);
            EXPECT_EQ(purchase.bought(), 1u);
            // Adding both currencies serves either kind of price: 600 - 20 = 580 or 600 - 120 =
            // 480. Paying twice would leave less.
            EXPECT_EQ(my_info.gems + my_info.coin, 600 - purchase.price);
        }
    }
}

}  // namespace
