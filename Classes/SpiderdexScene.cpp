/*
 * Lists the common species the player has discovered and, for a chosen one, its colour variants,
 * which can be viewed large or ordered as clones for coins. Both lists occupy the same place, and
 * scaling one to 0 hides it while the other is used. Buttons carry their data in tags and names,
 * which the tap handlers read back; currentSpecies, selectedColour and clonePrice carry the choice
 * on to buySpider. While the alert or the big spider popup is open, the variant controls are
 * switched off.
 */
#include "SpiderdexScene.h"

#include <algorithm>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "ListRows.h"
#include "MailboxDeliveries.h"
#include "ScreenRoutes.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kListWidth = 1080;
constexpr float kListHeight = 1790;
constexpr float kListLeftMargin = 13;
constexpr float kListBottomMargin = 130;
constexpr float kCellPictureDrop = 10;
// Far above the lists, which are added without a z-order, so the close button is drawn over them.
constexpr int kControlsZOrder = 5001;
constexpr int kSpiderZOrder = 4;
constexpr float kCellSpiderScale = 0.4f;
constexpr float kBigSpiderScale = 1.2f;
constexpr uint8_t kCloneDisabledOpacity = 200;
// A clone costs ten times the variant's maximum value: 250 coins of value make a price of 2500.
constexpr int32_t kClonePriceFactor = 10;
constexpr int kCloseTag = 1;
constexpr int32_t kLowestCloneRarity = 1;
constexpr int32_t kHighestCloneRarity = 5;
constexpr int32_t kCloneInstantPotions = 1;
const engine::Color4B kPercentageColour{174, 215, 84, 255};
const engine::Vec2 kLeftMiddle{0, 0.5f};
const char* const kCloneButton = "Spiderdex_Clone_Button.png";
const char* const kPriceNodeName = "price";
const char* const kBigSpiderNodeName = "spider";

void addCellSpider(engine::Node* cell, const std::string& atlas)
{
    skeleton::SkeletonAnimation* spider = SpiderLooks::createAnimation(atlas);
    // The cell stays usable without its picture when the atlas is not preloaded.
    if (!spider) return;
    spider->setScale(kCellSpiderScale);
    spider->setPosition(116, 100);
    cell->addChild(spider, kSpiderZOrder);
}

// Species numbers start at 1, so species 1 is element 0. The pointer leads into the shared vector
// and must not be kept while that vector may change size.
SpiderdexData* speciesAt(int species)
{
    if (species < 1 || static_cast<size_t>(species) > spiderdexData_var.size()) {
        engine::log("Spiderdex has no species %d", species);
        return nullptr;
    }
    return &spiderdexData_var[static_cast<size_t>(species - 1)];
}

std::string percentageText(const SpiderdexData& species)
{
    // The 100.0 makes this a floating-point division: 3 of 8 gives "37.50%". A species with a
    // total of 0 shows "0.00%" and is not divided.
    const double percent = species.total > 0 ? species.current * 100.0 / species.total : 0.0;
    return format("%.2f%c", percent, '%');
}

}  // namespace

SpiderdexScene* SpiderdexScene::create() { return SceneFrame::createLayer<SpiderdexScene>(); }

bool SpiderdexScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    // The order matters: the data is updated, then the discovered variants are counted, and only
    // then are the species rows built, because they read those counts.
    CommanBridge::getInstance()->updateSpiderDexData_Vector();
    setSpiderDexData();
    createMainMenu1();
    createMainMenu2();
    // The alert switches the variant controls off and on around itself. Its buy button leads to
    // buySpider, which relies on the choice stored by mainMenu_2_Action.
    alert.createAlertPopup(this, AlertPopup::Form::Extended,
                           {.onOpen = [this] { enableVariantControls(false); },
                            .onClose = [this] { enableVariantControls(true); },
                            .onBuy = [this] { buySpider(); },
                            .onMailbox = [] { ScreenRoutes::goToMenu(MenuView::kMailbox); }});
    createBigSpiderPopup();

    variantCloseItem = engine::MenuItemImage::create("Down_Right_Side_Close.png", "Down_Right_Side_Close.png",
                                                     [this](engine::Ref* sender) { closeMenuAction(sender); });
    if (!variantCloseItem) return false;
    const engine::Size closeSize = variantCloseItem->getContentSize();
    variantCloseItem->setTag(kCloseTag);
    variantCloseItem->setPosition(kListWidth - closeSize.width * 0.5f, closeSize.height * 0.5f + 6);
    // Hidden at first, as the species list is the one showing. mainMenu_1_Action brings it up
    // together with the variant list.
    variantCloseItem->setScale(0);
    engine::Menu* closeMenu = engine::Menu::create(variantCloseItem);
    closeMenu->setPosition(0, 0);
    addChild(closeMenu, kControlsZOrder);
    return true;
}

void SpiderdexScene::setSpiderDexData()
{
    // The count is derived again from the isOpen flags, so whatever it held before does not
    // matter. Three variants flagged open, closed, open give 2.
    for (SpiderdexData& species : spiderdexData_var)
        species.current = static_cast<int32_t>(std::count_if(species.spiders.begin(), species.spiders.end(),
                                                             [](const SpiderdexSpidersData& e) { return e.isOpen; }));
}

engine::ListView* SpiderdexScene::createList()
{
    engine::ListView* list = ListRows::createVerticalList({kListWidth, kListHeight}, true);
    list->setScrollBarAutoHideTime(-1);
    list->setScrollBarColor(engine::Color3B{0, 255, 0});
    list->setLeftPadding(kListLeftMargin);
    list->setBottomPadding(kListBottomMargin);
    addChild(list);
    return list;
}

// Wraps the picture in a layout of the same size, which becomes the list row. The picture itself
// is returned, so callers place labels and menus relative to it. If it cannot be created, no row
// is added and the result is null.
engine::ImageView* SpiderdexScene::addCell(engine::ListView* list, const std::string& picture)
{
    engine::ImageView* panel = engine::ImageView::create(picture);
    if (!panel) return nullptr;
    panel->setTouchEnabled(false);
    const engine::Size size = panel->getContentSize();
    engine::Layout* cell = engine::Layout::create();
    cell->setContentSize(size);
    panel->setPosition(size.width * 0.5f, size.height * 0.5f - kCellPictureDrop);
    cell->addChild(panel);
    list->pushBackCustomItem(cell);
    return panel;
}

void SpiderdexScene::createMainMenu1()
{
    speciesList = createList();
    // Species without a discovered variant get no row, so a row's position does not tell its
    // species.
    for (size_t i = 1; i <= spiderdexData_var.size(); ++i)
        if (spiderdexData_var[i - 1].current > 0) addSpeciesCell(static_cast<int>(i));
}

void SpiderdexScene::addSpeciesCell(int species)
{
    // Indexed without a check: the number must lie between 1 and the vector's size, as the loop in
    // createMainMenu1 ensures.
    const SpiderdexData& data = spiderdexData_var[static_cast<size_t>(species - 1)];
    engine::ImageView* cell = addCell(speciesList, "Spiderdex_Panel.png");
    if (!cell) return;
    addCellSpider(cell, SpiderLooks::atlasName(data.spiderNo, data.spiderColor, kCommonSpiderType));
    ListRows::addLabel(cell, data.name, {52, engine::Color4B::BLACK, kLeftMiddle, {240, 150}, 456});
    ListRows::addLabel(cell, format("%d of %d", data.current, data.total),
                       {36, kPopupTextColour, kLeftMiddle, {240, 80}, 456});
    ListRows::addLabel(cell, percentageText(data), {56, kPercentageColour, kLeftMiddle, {743, 119}, 196});

    engine::MenuItemImage* button = engine::MenuItemImage::create(
        "Spiderdex_Button.png", "Spiderdex_Button.png", [this](engine::Ref* sender) { mainMenu_1_Action(sender); });
    if (!button) return;
    applyScreenScale(button);
    // The tag is how mainMenu_1_Action learns the species. If species 2 is skipped, the second row
    // can carry tag 3.
    button->setTag(species);
    button->setPosition(1005, 119);
    engine::Menu* menu = engine::Menu::create(button);
    menu->setPosition(0, 0);
    cell->addChild(menu);
}

void SpiderdexScene::createMainMenu2()
{
    variantList = createList();
    // The empty list exists from the start, so later code can fill and show it without creating
    // it. At scale 0 it stays hidden behind the species list.
    variantList->setScale(0);
}

void SpiderdexScene::updateSpiderList(int species)
{
    // Set before any row is built, because addVariantCell takes the species from here and not from
    // a parameter.
    currentSpecies = species;
    // Rows of the species viewed before are dropped first. An unknown species therefore leaves an
    // empty list.
    variantList->removeAllItems();
    const SpiderdexData* data = speciesAt(species);
    if (!data) return;
    for (size_t j = 1; j <= data->spiders.size(); ++j) addVariantCell(static_cast<int>(j));
}

// Builds the row of one variant, whose colour is its 1-based position in the species' list.
// currentSpecies must already be valid, since the result of speciesAt is used without a null test;
// updateSpiderList makes sure of that before its loop.
void SpiderdexScene::addVariantCell(int colour)
{
    const SpiderdexSpidersData& entry = speciesAt(currentSpecies)->spiders[static_cast<size_t>(colour - 1)];
    engine::ImageView* cell = addCell(variantList, "Spiderdex_Panel2.png");
    if (!cell) return;
    const std::string atlas = SpiderLooks::atlasName(entry.spiderNo, entry.spiderColor, kCommonSpiderType);
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    cell->addChild(menu);

    engine::MenuItemImage* pictureButton = engine::MenuItemImage::create(
        kCloneButton, kCloneButton, [this](engine::Ref* sender) { displayBigSpiderPopup(sender); });
    if (pictureButton) {
        // An invisible button over the spider's picture, stretched in height to cover more of it.
        // A tap there opens the large view.
        pictureButton->setOpacity(0);
        pictureButton->setScale(1.0f, 1.3f);
        // The name carries the atlas to displayBigSpiderPopup, which creates its animation from
        // it.
        pictureButton->setName(atlas);
        pictureButton->setPosition(116, 119);
        menu->addChild(pictureButton);
    }
    addCellSpider(cell, atlas);
    ListRows::addLabel(cell, entry.name, {52, engine::Color4B::BLACK, kLeftMiddle, {240, 150}, 456});

    // An entry whose template is missing cannot be valued or cloned: it shows as undiscovered.
    const SpiderInitiallyData* row =
        entry.isOpen ? GameCatalogues::findSpiderTemplate(currentSpecies, colour, kCommonSpiderType) : nullptr;
    if (row) {
        ListRows::addLabel(cell, format("Max Value :  %d coins", row->maxValue),
                           {36, kPopupTextColour, kLeftMiddle, {240, 90}, 456});
        ListRows::addLabel(cell, format("Strength :  %d", row->totalStrength),
                           {36, kPopupTextColour, kLeftMiddle, {240, 50}, 456});
    }
    // The clone button is added to each variant but enabled only with a template row, as its price
    // and its delivery both come from that row.
    engine::MenuItemImage* cloneButton = engine::MenuItemImage::create(
        kCloneButton, kCloneButton, kCloneButton, [this](engine::Ref* sender) { mainMenu_2_Action(sender); });
    if (!cloneButton) return;
    cloneButton->setDisabledImageOpacity(kCloneDisabledOpacity);
    applyScreenScale(cloneButton);
    // mainMenu_2_Action reads the colour back from this tag to find the template again.
    cloneButton->setTag(colour);
    cloneButton->setPosition(930, 119);
    cloneButton->setEnabled(row != nullptr);
    menu->addChild(cloneButton);
    if (row) {
        const int32_t price = kClonePriceFactor * row->maxValue;
        engine::Label* priceLabel = ListRows::addLabel(cloneButton, format("%d", price),
                                                       {52, engine::Color4B::WHITE, kLeftMiddle, {85, 45}, 77});
        // The label's name lets mainMenu_2_Action find it, and its tag holds the price as a
        // number. The amount charged is thus the amount shown, with no text to parse.
        priceLabel->setName(kPriceNodeName);
        priceLabel->setTag(price);
    }
}

TopBottomPanel* SpiderdexScene::hostPanel() { return TopBottomPanel::nearest(this); }

// Both lists' buttons ask this before acting, so a tap cannot change the species or the clone
// choice under an open popup.
bool SpiderdexScene::popupShowing() const { return alert.isOpen() || bigSpider.isShowing(); }

void SpiderdexScene::enableVariantControls(bool enabled)
{
    variantList->setEnabled(enabled);
    // The alert and the big popup get their callbacks in init before the close button exists, so
    // it may still be null here.
    if (variantCloseItem) variantCloseItem->setEnabled(enabled);
}

void SpiderdexScene::mainMenu_1_Action(engine::Ref* sender)
{
    // A sender that yields no node is ignored, as is a tap while a popup shows.
    engine::Node* button = tappedNode(sender);
    if (!button || popupShowing()) return;
    buttonClickAction(button);
    // The species list is hidden, not emptied, so closeMenuAction can show it again without
    // rebuilding its rows.
    speciesList->setScale(0);
    updateSpiderList(button->getTag());
    variantList->setScale(1);
    if (TopBottomPanel* panel = hostPanel()) {
        // The surrounding panel's own close button gives way to this scene's, which returns to the
        // species list. closeMenuAction must undo both calls.
        panel->enableDisableCloseMenu(false);
        panel->visibleCloseMenu(false);
    }
    // Replaces the scale of 0 that kept the button hidden.
    applyScreenScale(variantCloseItem);
}

void SpiderdexScene::closeMenuAction(engine::Ref* sender)
{
    engine::Node* item = tappedNode(sender);
    if (!item) return;
    playTapSound();
    // Mirrors mainMenu_1_Action step by step. The variant rows stay in the hidden list until
    // updateSpiderList clears them for the next choice.
    speciesList->setScale(1);
    variantList->setScale(0);
    if (TopBottomPanel* panel = hostPanel()) {
        panel->enableDisableCloseMenu(true);
        panel->visibleCloseMenu(true);
    }
    variantCloseItem->setScale(0);
}

void SpiderdexScene::mainMenu_2_Action(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || popupShowing()) return;
    const engine::Node* price = button->getChildByName(kPriceNodeName);
    const SpiderInitiallyData* row =
        GameCatalogues::findSpiderTemplate(currentSpecies, button->getTag(), kCommonSpiderType);
    // Without a price label or template there is nothing to order, so the tap ends before it
    // changes the stored choice.
    if (!price || !row) return;
    buttonClickAction(button);
    // The colour and price are stored because the alert's buy callback passes no arguments to
    // buySpider.
    selectedColour = button->getTag();
    clonePrice = price->getTag();
    // Having exactly the price is enough: 2500 coins buy a clone for 2500.
    if (clonePrice <= my_info.coin)
        alert.displayAlertPopup(format("Order a cloned %s for %d coins", row->name.c_str(), clonePrice),
                                AlertPopup::kBuyConfirmation);
    else
        alert.displayAlertPopup("You do not have enough coins to buy a clone of this spider.", AlertPopup::kMessage);
}

// Completes the order confirmed in the alert. The species, colour and price come from the members
// set earlier; coins were compared with the price before the confirmation was offered.
void SpiderdexScene::buySpider()
{
    // Kept as it always was: eight waiting deliveries still take a ninth.
    if (mailBoxData_var.size() > static_cast<size_t>(mailBoxMaxItemSize)) {
        alert.displayAlertPopup("Cannot clone spider, your Mailbox is full.", AlertPopup::kMailboxFull);
        return;
    }
    // The template is looked up again by species and colour, and if it is gone the order ends with
    // no coins taken.
    const SpiderInitiallyData* row =
        GameCatalogues::findSpiderTemplate(currentSpecies, selectedColour, kCommonSpiderType);
    if (!row) return;
    MailBoxData clone = MailboxDeliveries::commonSpider(*row);
    // Each clone draws its own rarity from 1 to 5, so two clones of the same variant can differ.
    clone.spiderData.rarity = engine::Random::get().randomInt(kLowestCloneRarity, kHighestCloneRarity);
    // The clone is delivered at the variant's full maximum value, whatever rarity was drawn.
    clone.spiderData.value = row->maxValue;
    clone.instantDeliveryPotion = kCloneInstantPotions;
    mailBoxData_var.push_back(clone);
    my_info.coin -= clonePrice;
    // The coins paid and the clone's delivery are durable together.
    GameApplication::updateUserDataWithCollections();
    variantCloseItem->setEnabled(true);
    // Refreshed after the coins were taken, so the panel can show the new balance.
    if (TopBottomPanel* panel = hostPanel()) panel->updatePanelData();
}

void SpiderdexScene::createBigSpiderPopup()
{
    // If the popup cannot be built, init still succeeds; displayBigSpiderPopup tests isBuilt and
    // ignores taps on the pictures.
    if (!bigSpider.build(this, "Spiderdex_Panel3.png")) return;
    // Showing and hiding go through the same switch as the alert, so the list and its close button
    // do not react behind the large view.
    bigSpider.onShow = [this] { enableVariantControls(false); };
    bigSpider.onHide = [this] { enableVariantControls(true); };
    engine::Sprite* panel = bigSpider.panel();
    bigSpiderCloseItem = engine::MenuItemImage::create("Spider_popup_Close.png", "Spider_popup_Close.png",
                                                       [this](engine::Ref* sender) { bigSpiderMenuAction(sender); });
    if (!bigSpiderCloseItem) return;
    bigSpiderCloseItem->setTag(kCloseTag);
    // Centres the button on the panel's top right corner.
    bigSpiderCloseItem->setPosition(panel->getContentSize().width, panel->getContentSize().height);
    engine::Menu* menu = engine::Menu::create(bigSpiderCloseItem);
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void SpiderdexScene::displayBigSpiderPopup(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || !bigSpider.isBuilt() || bigSpider.isShowing()) return;
    playTapSound();
    engine::Sprite* panel = bigSpider.panel();
    // The spider shown last stays on the panel after closing, so it is removed here; otherwise the
    // new one would be drawn over it.
    if (engine::Node* previous = panel->getChildByName(kBigSpiderNodeName)) previous->removeFromParent();
    // The button's name is the atlas set in addVariantCell. If it has no cached renderer, the
    // popup still opens, with an empty panel.
    if (skeleton::SkeletonAnimation* spider = SpiderLooks::createAnimation(button->getName())) {
        spider->setScale(kBigSpiderScale);
        spider->setName(kBigSpiderNodeName);
        spider->setPosition(panel->getContentSize().width * 0.5f, panel->getContentSize().height * 0.4f);
        panel->addChild(spider);
    }
    bigSpider.show();
}

void SpiderdexScene::closeBigSpiderPopup() { bigSpider.hide(); }

void SpiderdexScene::bigSpiderMenuAction(engine::Ref* sender)
{
    engine::Node* item = tappedNode(sender);
    if (!item) return;
    playTapSound();
    // Only the close tag hides the popup, so another item sharing this handler would need its own
    // tag and branch.
    if (item->getTag() == kCloseTag) closeBigSpiderPopup();
}
