/*
 * Shows shop items as a scrolling grid of cells and opens a tapped one in an enlarged popup with
 * buy and close buttons. The item's tag ties it together: the cell carries it, hooks.itemOf turns
 * it into the data for the popup, and the buy button hands it to hooks.onBuyPressed.
 * createMainMenu has to run before createBigPopup, since it stores the view, layout and hooks that
 * the popup uses. Cells and popup share the same label code, so both follow one layout.
 */
#include "ShopGrid.h"

#include <algorithm>

#include "ListRows.h"
#include "SceneFrame.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Widget.h"

namespace {

constexpr float kListWidth = 1080;
constexpr float kListHeight = 1800;
constexpr float kLineHeight = 600;
constexpr float kContentMargin = 150;
constexpr float kFirstLineDrop = 150;
// Column centres start at 190 and step by 350, giving 190, 540, 890 and so on within the list's
// width of 1080.
constexpr float kFirstCellX = 190;
constexpr float kCellSpacing = 350;

// In the panel.
const engine::Vec2 kNamePlace{165, 530};
constexpr float kNameFontSize = 42;
constexpr float kNameWidthLimit = 300;
constexpr float kNameHeightLimit = 62;
constexpr float kInfoX = 165;
constexpr float kInfoLimit = 307;
constexpr float kPriceX = 195;
constexpr float kPriceFontSize = 52;
constexpr float kPriceLimit = 75;
const engine::Vec2 kDetailBuyPlace{165, 70};
constexpr float kCloseScale = 0.7f;
constexpr float kDetailScale = 2.0f;

const char* const kBuyPicture = "Gems_Buy.png";
const char* const kLockPicture = "SpiderMart_Lock.png";

const char* buttonPicture(bool locked) { return locked ? kLockPicture : kBuyPicture; }

// Falls back to an empty sprite when the picture cannot be loaded, so addCell can use the panel
// without a null test.
engine::Sprite* makePanel(const std::string& picture)
{
    engine::Sprite* panel = engine::Sprite::create(picture);
    return panel ? panel : engine::Sprite::create();
}

engine::Label* addLabel(engine::Node* panel, float fontSize, const engine::Vec2& place, const engine::Color4B& colour)
{
    engine::Label* label = SceneFrame::createLabel("", fontSize);
    label->setTextColor(colour);
    label->setAlignment(engine::TextHAlignment::Center);
    label->setPosition(place);
    panel->addChild(label);
    return label;
}

}  // namespace

engine::Vec2 ShopGrid::cellCentre(int index, int cellCount)
{
    const int lines = (cellCount + kColumns - 1) / kColumns;
    return {
        kFirstCellX + kCellSpacing * static_cast<float>(index % kColumns),
        static_cast<float>(lines) * kLineHeight - kFirstLineDrop - kLineHeight * static_cast<float>(index / kColumns)};
}

// Must round lines up just as cellCentre does, or the cells would not match the content. Three
// lines give 1950, which puts the first centres, at 1650, 300 below the top edge. No cells still
// give the margin of 150.
float ShopGrid::contentHeight(int cellCount)
{
    const int lines = (cellCount + kColumns - 1) / kColumns;
    return static_cast<float>(lines) * kLineHeight + kContentMargin;
}

// The list gets a single item, one tall content widget that holds the whole grid, so the lines
// scroll together and cells can be placed freely inside it.
ShopGrid::CellList ShopGrid::createCellList(engine::Node* parent, int cellCount)
{
    engine::ListView* list = ListRows::createVerticalList({kListWidth, kListHeight}, true);
    list->setScrollBarAutoHideTime(-1);
    list->setScrollBarColor({0, 255, 0});
    parent->addChild(list);

    engine::Widget* content = engine::Widget::create();
    content->setContentSize({kListWidth, contentHeight(cellCount)});
    list->pushBackCustomItem(content);
    return {list, content};
}

void ShopGrid::createMainMenu(engine::Node* shopView, const Layout& panelLayout, const std::vector<ShopItem>& items,
                              Hooks gridHooks)
{
    // The layout is stored before the loop because addCell reads it for the label places.
    view = shopView;
    layout = panelLayout;
    hooks = std::move(gridHooks);
    const int count = static_cast<int>(items.size());

    const CellList list = createCellList(view, count);
    shopList = list.list;
    content = list.content;

    std::vector<engine::MenuItem*> buttons;
    for (int index = 0; index < count; ++index) {
        const ShopItem& item = items[static_cast<size_t>(index)];
        const engine::Vec2 centre = cellCentre(index, count);
        addCell(content, item, centre);
        engine::MenuItemImage* button =
            SceneFrame::createButton(buttonPicture(item.locked), item.tag, {centre.x, centre.y - layout.buttonDrop});
        button->setEnabled(false);  // the cell, not its button, takes the tap
        gridItems.emplace_back(button);
        buttons.push_back(button);
    }
    // The menu lies at the content's origin, so button places worked out from cellCentre need no
    // conversion.
    gridMenu = engine::Menu::createWithArray(buttons);
    gridMenu->setPosition(0, 0);
    content->addChild(gridMenu);
}

// The cell is the touch target and the panel only its picture. The cell takes the panel's size,
// and the panel is centred at half that size, so the touch area covers the picture exactly.
void ShopGrid::addCell(engine::Widget* parent, const ShopItem& item, const engine::Vec2& centre)
{
    engine::Sprite* panel = makePanel(item.panelPicture);
    const engine::Size& size = panel->getContentSize();
    engine::Widget* cell = engine::Widget::create();
    cell->setTag(item.tag);
    cell->setTouchEnabled(true);
    cell->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { itemClickAction(sender, type); });
    cell->setContentSize(size);
    cell->setPosition(centre);
    panel->setPosition(size.width / 2, size.height / 2);
    cell->addChild(panel);
    parent->addChild(cell);
    cells.push_back(cell);

    // The picture is optional twice over: an item may have no createPicture, and createPicture may
    // return null.
    if (item.createPicture)
        if (engine::Node* picture = item.createPicture()) panel->addChild(picture, picture->getLocalZOrder());
    fillPanel(addPanelLabels(panel), item);
}

// The layout, not the item, decides how many info labels exist; fillPanel copes with the
// difference.
ShopGrid::PanelLabels ShopGrid::addPanelLabels(engine::Node* panel)
{
    PanelLabels labels;
    labels.name = addLabel(panel, kNameFontSize, kNamePlace, SceneFrame::kPopupTextColour);
    for (float y : layout.infoYs)
        labels.info.push_back(addLabel(panel, layout.infoFontSize, {kInfoX, y}, SceneFrame::kPopupTextColour));
    labels.price = addLabel(panel, kPriceFontSize, {kPriceX, layout.priceY}, engine::Color4B::WHITE);
    return labels;
}

// With three info labels, an item of two lines leaves the third hidden and empty, and a fourth
// line would not be shown. Visibility is set both ways because the popup's labels are reused for
// one item after another. Each fit follows its setString, as it depends on the new text.
void ShopGrid::fillPanel(const PanelLabels& labels, const ShopItem& item)
{
    labels.name->setString(item.name);
    SceneFrame::fitLabelWidthOrHeight(labels.name, kNameWidthLimit, kNameHeightLimit);
    for (size_t line = 0; line < labels.info.size(); ++line) {
        engine::Label* label = labels.info[line];
        const bool shown = line < item.infoLines.size();
        label->setVisible(shown);
        label->setString(shown ? item.infoLines[line] : "");
        SceneFrame::fitLabelWidth(label, kInfoLimit);
    }
    labels.price->setString(format("%d", item.price));
    SceneFrame::fitLabelWidth(labels.price, kPriceLimit);
}

// The first item merely gives the popup its initial contents; displayBigPopup replaces them on
// each opening. After a false the popup stays unbuilt and taps on cells open nothing.
bool ShopGrid::createBigPopup(const ShopItem& first)
{
    if (!bigPopup.build(view, first.panelPicture)) return false;
    bigPopup.locksPanelOf(view);
    engine::Sprite* panel = bigPopup.panel();
    const PanelLabels labels = addPanelLabels(panel);
    bigNameLabel = labels.name;
    bigInfoLabels = labels.info;
    bigPriceLabel = labels.price;
    fillPanel(labels, first);
    if (first.createPicture && (bigPicture = first.createPicture()))
        panel->addChild(bigPicture, bigPicture->getLocalZOrder());

    const engine::MenuCallback onTap = [this](engine::Ref* sender) { mainMenuAction(sender); };
    bigBuyItem = SceneFrame::createButton(buttonPicture(first.locked), first.tag, kDetailBuyPlace, onTap);
    // Stays disabled until displayBigPopup has given it the tag of the item actually tapped.
    bigBuyItem->setEnabled(false);
    const engine::Size& size = panel->getContentSize();
    bigCloseItem = SceneFrame::createButton("MailBox_Remove.png", kCloseTag, {size.width, size.height}, onTap);
    bigCloseItem->setScale(kCloseScale);
    engine::Menu* menu = engine::Menu::create(bigBuyItem, bigCloseItem);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return true;
}

// The item is fetched through the hook at each opening, so the popup shows what the hook returns
// now, while the cell keeps what it was built with. The list is disabled here, and in this class
// only the close button enables it again.
void ShopGrid::displayBigPopup(int tag)
{
    if (!bigPopup.isBuilt() || !hooks.itemOf) return;
    const ShopItem item = hooks.itemOf(tag);
    setListEnabled(false);
    engine::Sprite* panel = bigPopup.panel();
    panel->setPicture(item.panelPicture);
    // The previous item's picture has to go first, or it would stay on the panel with the new one.
    // The pointer is then always overwritten, with null if the item has no picture.
    if (bigPicture) bigPicture->removeFromParent();
    bigPicture = item.createPicture ? item.createPicture() : nullptr;
    if (bigPicture) panel->addChild(bigPicture, bigPicture->getLocalZOrder());
    fillPanel({bigNameLabel, bigInfoLabels, bigPriceLabel}, item);
    const char* picture = buttonPicture(item.locked);
    bigBuyItem->setNormalImage(picture);
    bigBuyItem->setSelectedImage(picture);
    bigBuyItem->setTag(item.tag);
    bigBuyItem->setEnabled(true);
    bigPopup.show(kDetailScale);
}

void ShopGrid::closeBigPopup() { bigPopup.hide(); }

void ShopGrid::setListEnabled(bool enabled)
{
    if (shopList) shopList->setEnabled(enabled);
}

// Only a touch that ends on the cell opens the popup; a cancelled one does nothing.
void ShopGrid::itemClickAction(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* cell = dynamic_cast<engine::Widget*>(sender);
    if (!cell) return;
    if (type == engine::Widget::TouchEventType::Began) engine::log("Shop cell %d touch began", cell->getTag());
    if (type != engine::Widget::TouchEventType::Ended) return;
    engine::log("Shop cell %d touch ended", cell->getTag());
    SceneFrame::playTapSound();
    displayBigPopup(cell->getTag());
}

// While hooks.isBusy reports true, the close button is ignored along with the buy button.
// kCloseTag must differ from every item tag, or buying that item would merely close the popup.
void ShopGrid::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = SceneFrame::tappedNode(sender);
    if (!button || (hooks.isBusy && hooks.isBusy())) return;
    SceneFrame::buttonClickAction(button);
    closeBigPopup();
    if (button->getTag() == kCloseTag) {
        setListEnabled(true);
        return;
    }
    // The popup has been told to hide by now, but the list is still disabled: enabling it after a
    // purchase is left to the hook's side.
    if (hooks.onBuyPressed) hooks.onBuyPressed(button->getTag());
}
