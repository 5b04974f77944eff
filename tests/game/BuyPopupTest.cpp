#include <string>

#include "BuyPopup.h"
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

    static SpiderMartScene* mart() { return dynamic_cast<SpiderMartScene*>(node_menu.get()); }
    static const ShopGrid& grid() { return mart()->getGrid(); }
    static const BuyPopup& popup() { return mart()->getBuyPopup(); }
    static float width() { return popup().getBuyPopup()->getContentSize().width; }
    // The detail of offer 1, its buy button, then the popup's Buy.
    void orderOfferOne()
    {
        pressBuyInDetail(grid(), 1);
        press(popup().getConfirmItem());
    }
};

TEST_F(BuyPopupTest, ModesShowTheirButtonsAndMoveContinue)
{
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
    EXPECT_EQ(popup().getBuyPopup()->getScale(), 1.0f);
    press(popup().getContinueItem());
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(panelEnabled());
    EXPECT_TRUE(mailBoxData_var.empty());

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
    EXPECT_FLOAT_EQ(label->getContentSize().width * label->getScale(), 810);

    press(popup().getContinueItem());
    pressBuyInDetail(grid(), 1);
    EXPECT_EQ(label->getScale(), 1.0f);
}

}  // namespace
