#include <string>

#include "BuyPopup.h"
#include "MailBoxScene.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using namespace engine::test;

// The buy popup of a shop that ships into the mailbox, on a view the hub has open.
class BuyPopupTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        runScene(MenuScene::createScene(MenuView::kSpiderMart));
        shopView = node_menu.get();
        ASSERT_TRUE(popup.createBuyPopup(shopView, BuyPopup::Buttons::WithMailbox, {[this] { ++purchases; }}));
    }

    float width() const { return popup.getBuyPopup()->getContentSize().width; }
    static bool shown(const engine::Node* item) { return item && !item->hasZeroWorldScale(); }
    static bool panelEnabled() { return screens::panelIn()->getCloseItem()->isEnabled(); }

    engine::Node* shopView = nullptr;
    BuyPopup popup;
    int purchases = 0;
};

TEST_F(BuyPopupTest, ModesShowTheirButtonsAndMoveContinue)
{
    popup.displayBuyPopup("Buy a\nRose\n for 40 Coins?", BuyPopup::kQuestion);
    step();
    EXPECT_TRUE(shown(popup.getCancelItem()));
    EXPECT_TRUE(shown(popup.getConfirmItem()));
    EXPECT_FALSE(shown(popup.getContinueItem()));
    EXPECT_FALSE(shown(popup.getMailboxItem()));
    EXPECT_FALSE(panelEnabled());

    popup.displayBuyPopup("Cannot order Rose,\nyour Mailbox is full.", BuyPopup::kMailboxFull);
    EXPECT_TRUE(shown(popup.getMailboxItem()));
    EXPECT_TRUE(shown(popup.getContinueItem()));
    EXPECT_FALSE(shown(popup.getConfirmItem()));
    EXPECT_EQ(popup.getMailboxItem()->getPositionX(), 0.28f * width());
    EXPECT_EQ(popup.getContinueItem()->getPositionX(), 0.72f * width());

    popup.displayBuyPopup("You do not have enough coins\nto buy this item.", BuyPopup::kMessage);
    EXPECT_EQ(popup.getContinueItem()->getPositionX(), 0.5f * width());
    EXPECT_FALSE(shown(popup.getMailboxItem()));
    EXPECT_FALSE(shown(popup.getCancelItem()));
    EXPECT_EQ(popup.getBuyLabel()->getString(), "You do not have enough coins\nto buy this item.");
    EXPECT_TRUE(popup.isShowing());
}

TEST_F(BuyPopupTest, BuyRunsTheOwnersPurchaseAndARefusalStaysOnTheOpenPopup)
{
    popup.displayBuyPopup("Buy a\nRose\n for 40 Coins?", BuyPopup::kQuestion);
    advance(0.5);
    tapAndStep(popup.getConfirmItem());
    EXPECT_EQ(purchases, 1);
    EXPECT_TRUE(popup.isShowing());

    popup.displayBuyPopup("You do not have enough coins\nto buy this item.", BuyPopup::kMessage);
    advance(0.5);
    EXPECT_EQ(popup.getBuyPopup()->getScale(), 1.0f);
    tapAndStep(popup.getContinueItem());
    advance(0.5);
    EXPECT_FALSE(popup.isShowing());
    EXPECT_TRUE(panelEnabled());
    EXPECT_EQ(purchases, 1);
}

TEST_F(BuyPopupTest, MailboxReplacesTheShopByTheMailboxView)
{
    popup.displayBuyPopup("Cannot order Rose,\nyour Mailbox is full.", BuyPopup::kMailboxFull);
    advance(0.5);
    tapAndStep(popup.getMailboxItem());
    EXPECT_NE(dynamic_cast<MailBoxScene*>(node_menu.get()), nullptr);
    EXPECT_TRUE(findAllOf<PlaceholderView>().empty());  // the shop is gone
    EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "Mail Box");
    EXPECT_TRUE(panelEnabled());
}

TEST_F(BuyPopupTest, ATextWiderThanThePanelIsShrunkToFit)
{
    popup.displayBuyPopup(std::string(60, 'W'), BuyPopup::kMessage);
    engine::Label* label = popup.getBuyLabel();
    EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScale(), 810);
    popup.displayBuyPopup("Fits", BuyPopup::kMessage);
    EXPECT_EQ(label->getScale(), 1.0f);
}

}  // namespace
