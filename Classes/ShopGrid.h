#pragma once
// The grid and detail popup of the catalogue shops (habitat shop, spider mart): cells three to a
// line in a scrolling list, each a panel with a picture, the name, info lines, the white price and
// a buy or lock button by level. A tap on a cell opens the detail: the same panel at scale 2 with
// a buy (or lock) button and a close button. The shop says what each item shows and what its
// buy button does.
//
//   ShopGrid grid;  // member of the view
//   grid.createMainMenu(this, layout, items, {[this](int tag) { return itemOf(tag); },
//                                             [this](int tag) { askToBuy(tag); },
//                                             [this] { return buyPopup.isShowing(); }});
//   grid.createBigPopup(items.front());
//   ... the buy popup's onClosed: grid.setListEnabled(true);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PopupFrame.h"
#include "platform/engine/Label.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Ref.h"

// What one cell, or the detail, shows of an item.
struct ShopItem {
    int tag = 0;  // the item or offer number
    std::string panelPicture;
    std::string name;
    std::vector<std::string> infoLines;  // at the layout's info places from the top; the rest hidden
    int32_t price = 0;
    bool locked = false;                                     // the lock picture instead of the buy one
    std::function<engine::Node*()> createPicture = nullptr;  // a new picture, placed and scaled
};

class ShopGrid {
public:
    static constexpr int kCloseTag = -1;
    static constexpr int kColumns = 3;

    // Where the lines of a panel stand; the rest is the same in both shops.
    struct Layout {
        float infoFontSize = 0;
        std::vector<float> infoYs;  // from the top
        float priceY = 0;
        float buttonDrop = 0;  // the grid button below the cell centre
    };
    struct Hooks {
        std::function<ShopItem(int tag)> itemOf;    // what the detail shows, read at each display
        std::function<void(int tag)> onBuyPressed;  // the detail's buy or lock button, detail closed
        std::function<bool()> isBusy = nullptr;     // the detail's buttons ignore taps meanwhile
    };

    // The list and its cells on `view`, in the order given.
    void createMainMenu(engine::Node* view, const Layout& layout, const std::vector<ShopItem>& items, Hooks hooks);
    // The hidden detail, filled from `first`; false when its panel picture is missing.
    bool createBigPopup(const ShopItem& first);
    void displayBigPopup(int tag);
    void closeBigPopup();
    void setListEnabled(bool enabled);

    // The scrolling list of cells, three to a line, of the shops and the mailbox: 1080 x 1800 at
    // the origin of `parent`, its one content widget tall enough for `cellCount` cells.
    struct CellList {
        engine::ListView* list = nullptr;
        engine::Widget* content = nullptr;
    };
    static CellList createCellList(engine::Node* parent, int cellCount);
    // The centre of cell `index` (0-based) in the list's content, for `cellCount` cells.
    static engine::Vec2 cellCentre(int index, int cellCount);
    static float contentHeight(int cellCount);

    engine::ListView* getShopList() const { return shopList; }
    engine::Widget* getContent() const { return content; }
    const std::vector<engine::Widget*>& getCells() const { return cells; }
    engine::Menu* getGridMenu() const { return gridMenu; }
    const PopupFrame& getBigPopup() const { return bigPopup; }
    engine::Node* getBigPicture() const { return bigPicture; }
    engine::Label* getBigNameLabel() const { return bigNameLabel; }
    const std::vector<engine::Label*>& getBigInfoLabels() const { return bigInfoLabels; }
    engine::Label* getBigPriceLabel() const { return bigPriceLabel; }
    engine::MenuItemImage* getBigBuyItem() const { return bigBuyItem; }
    engine::MenuItemImage* getBigCloseItem() const { return bigCloseItem; }

private:
    struct PanelLabels {
        engine::Label* name = nullptr;
        std::vector<engine::Label*> info;
        engine::Label* price = nullptr;
    };

    void addCell(engine::Widget* parent, const ShopItem& item, const engine::Vec2& centre);
    PanelLabels addPanelLabels(engine::Node* panel);
    void fillPanel(const PanelLabels& labels, const ShopItem& item);
    void itemClickAction(engine::Ref* sender, engine::Widget::TouchEventType type);
    void mainMenuAction(engine::Ref* sender);

    engine::Node* view = nullptr;
    Layout layout;
    Hooks hooks;
    engine::ListView* shopList = nullptr;
    engine::Widget* content = nullptr;
    std::vector<engine::Widget*> cells;
    std::vector<engine::RefPtr<engine::MenuItemImage>> gridItems;
    engine::Menu* gridMenu = nullptr;

    PopupFrame bigPopup;
    engine::Node* bigPicture = nullptr;
    engine::Label* bigNameLabel = nullptr;
    std::vector<engine::Label*> bigInfoLabels;
    engine::Label* bigPriceLabel = nullptr;
    engine::MenuItemImage* bigBuyItem = nullptr;
    engine::MenuItemImage* bigCloseItem = nullptr;
};
