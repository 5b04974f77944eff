#pragma once
// A catalogue shop or the mailbox open in the menu hub (the home fixture's records), and a
// player's way through a shop's grid, detail and buy popup by taps.
#include <string>

#include "BuyPopup.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "ShopGrid.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

class ShopFixture : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        spider_type_names = {"", "Common", "Rare", "Legendary"};
        // The fixture's records stand for collections loaded from the store.
        collectionsInMemory = {"SpiderData",    "MailboxData",    "MatchesboxData",
                               "SpiderDexData", "FriendListData", "AchievementsData"};
    }

    template <class Shop>
    Shop* openShop(int view)
    {
        runScene(MenuScene::createScene(view));
        return dynamic_cast<Shop*>(node_menu.get());
    }

    static bool shown(const engine::Node* node) { return node && node->isVisible() && !node->hasZeroWorldScale(); }
    static bool panelEnabled() { return screens::panelIn()->getCloseItem()->isEnabled(); }
    static std::string title() { return screens::panelIn()->getTitleLabel()->getString(); }
    static void fillMailbox(size_t deliveries) { mailBoxData_var.assign(deliveries, MailBoxData{}); }

    void press(engine::Node* button)
    {
        tapAndStep(button);
        engine::test::advance(0.5);
    }
    // Scrolls the cell into the middle of the list and taps it.
    void openDetail(const ShopGrid& grid, int tag)
    {
        engine::Widget* cell = cellOf(grid, tag);
        ASSERT_NE(cell, nullptr) << tag;
        engine::ListView* list = grid.getShopList();
        list->setScrollOffset(grid.getContent()->getContentSize().height - list->getContentSize().height / 2 -
                              cell->getPositionY());
        press(cell);
    }
    // Detail, then its buy (or lock) button: the buy popup opens with the question or the refusal.
    void pressBuyInDetail(const ShopGrid& grid, int tag)
    {
        openDetail(grid, tag);
        press(grid.getBigBuyItem());
    }
    static engine::Widget* cellOf(const ShopGrid& grid, int tag)
    {
        for (engine::Widget* cell : grid.getCells())
            if (cell->getTag() == tag) return cell;
        return nullptr;
    }
    // The texts shown on a cell's panel, in child order.
    static std::vector<std::string> shownTexts(engine::Node* root)
    {
        std::vector<std::string> texts;
        for (engine::Label* label : engine::test::findAllOf<engine::Label>(root))
            if (label->isVisible()) texts.push_back(label->getString());
        return texts;
    }
};
