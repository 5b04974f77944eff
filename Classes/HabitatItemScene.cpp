/*
 * Shows one placed item and lets the player gift, move, sell or enlarge it. init looks the
 * selection up, copies its catalogue values into members and builds the item view and its popups
 * from them; with no selection only the backdrop, the shade and the panel are added. Taps on the
 * item's buttons pass through mainTap, which drops them while a popup is up, and then open a popup
 * or leave for home. Selling looks the selection up again, because the copied members do not prove
 * that the item is still placed.
 */
#include "HabitatItemScene.h"

#include "GameApplication.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

namespace {

constexpr engine::Color4B kStrengthColour{6, 86, 0, 255};
constexpr uint8_t kShadeOpacity = 200;

constexpr float kNameFontSize = 58;
constexpr float kNameLimit = 484;
constexpr float kStrengthFontSize = 42;
constexpr float kStrengthLimit = 215;
constexpr float kPictureButtonScale = 1.2f;
constexpr float kBigPictureScale = 2;

const engine::Vec2 kNamePosition{700.313354f, 1211.830322f};
const engine::Vec2 kPicturePosition{207.563751f, 1105.351562f};
const engine::Vec2 kStrengthPosition{700.313354f, 1061.407837f};

// The three action buttons run in rows of three from (260, 775), 280 apart, rows 250 apart.
constexpr float kActionStartX = 260;
constexpr float kActionStepX = 280;
constexpr float kActionStartY = 775;
constexpr float kActionStepY = 250;
constexpr int kActionsPerRow = 3;

constexpr int kGiftTag = 1;
constexpr int kMoveTag = 2;
constexpr int kSellTag = 3;
constexpr int kPictureTag = 4;
// Sharing the value 1 with kGiftTag causes no clash, because the close button reports to
// bigSpiderMenuAction and the gift button to mainMenuAction.
constexpr int kCloseTag = 1;

// Sale pays half the catalogue price, a gift promises a third.
constexpr int32_t kSaleDivisor = 2;
// Integer division drops the remainder: a price of 25 sells for 25 / 2 = 12 coins and shows 25 / 3
// = 8 in the gift question.
constexpr int32_t kGiftDivisor = 3;

std::string picturePath(int32_t itemNumber) { return "habitat_use_" + std::to_string(itemNumber) + ".png"; }

}  // namespace

engine::Scene* HabitatItemScene::createScene() { return SceneFrame::sceneWith<HabitatItemScene>(); }

HabitatItemScene::SelectedItem HabitatItemScene::findSelectedItem() { return PlacedItems::findSelected(); }

bool HabitatItemScene::init()
{
    if (!SceneFrame::init()) return false;

    // Left set, an earlier move or gift request would still stand while this item is on screen;
    // mainMenuAction raises the item's move flag again on a Move tap.
    isMoveCurrentSpider = false;
    isGiftCurrentSpider = false;
    isMoveCurrentHabitatItem = false;

    const std::vector<int32_t>& place = currentSelectedHabitatItem;
    // The place may hold fewer than three numbers, so each index is checked against the size and a
    // missing one is logged as -1; an empty place logs a count of 0 and -1 three times.
    engine::log("Habitat Item Count : %lu , MatchBoxNo : %d , MatchBox Sub Box No : %d , Item No : %d",
                static_cast<unsigned long>(place.size()), place.size() > 0 ? place[0] : -1,
                place.size() > 1 ? place[1] : -1, place.size() > 2 ? place[2] : -1);
    const SelectedItem selected = findSelectedItem();

    applyTallScreenLayout();
    if (engine::Sprite* background = addFullScreenBackground("Menu_BG.png")) {
        background->setScaleX(screenScaleX());
        if (!isiPhoneX) background->setScaleY(screenScaleY());
    }
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, kShadeOpacity}, 1080, 1920));

    if (selected) {
        // The builders below read these members, so they have to be filled first; otherwise the
        // view would be drawn for item 0 with an empty name and +0 Strength.
        itemNumber = selected.catalogue->itemNo;
        strength = selected.catalogue->strength;
        name = selected.catalogue->name;
        price = selected.catalogue->price;
        createHabitatItemPopup();
        createSellPopup();
        createGiftPopup();
        createBigSpiderPopup();
        alert.createAlertPopup(this, AlertPopup::Form::Basic, AlertPopup::Hooks::lockingPanelOf(this));
    } else {
        // Nothing to show or sell: the panel's close button still leads home.
        engine::log("Habitat item screen: no placed habitat item at the selected place");
    }

    panel = TopBottomPanel::create(PanelMode::kClose);
    if (panel) addChild(panel, TopBottomPanel::kZOrder);
    return true;
}

void HabitatItemScene::createHabitatItemPopup()
{
    itemLayer = engine::Layer::create();
    addChild(itemLayer, 0);

    if (engine::Sprite* board = engine::Sprite::create("HabitatItem_Panle.png")) {
        board->setPosition(540, 960);
        applyScreenScale(board);
        itemLayer->addChild(board);
    }

    engine::Label* nameLabel = createLabel(name, kNameFontSize);
    nameLabel->setTextColor(SceneFrame::kPopupTextColour);
    nameLabel->setAlignment(engine::TextHAlignment::Center);
    nameLabel->setPosition(kNamePosition);
    fitLabelWidth(nameLabel, kNameLimit);
    itemLayer->addChild(nameLabel);

    const std::string picture = picturePath(itemNumber);
    if (auto* pictureButton = engine::MenuItemImage::create(
            picture, picture, [this](engine::Ref* sender) { navigationMenuAction(sender); })) {
        pictureButton->setTag(kPictureTag);
        pictureButton->setPosition(kPicturePosition);
        pictureButton->setScale(kPictureButtonScale * screenScaleX(), kPictureButtonScale * screenScaleY());
        engine::Menu* pictureMenu = engine::Menu::create(pictureButton);
        pictureMenu->setPosition(0, 0);
        itemLayer->addChild(pictureMenu);
    }

    engine::Label* strengthLabel = createLabel("+" + std::to_string(strength) + " Strength", kStrengthFontSize);
    strengthLabel->setTextColor(kStrengthColour);
    strengthLabel->setAlignment(engine::TextHAlignment::Center);
    strengthLabel->setPosition(kStrengthPosition);
    fitLabelWidth(strengthLabel, kStrengthLimit);
    itemLayer->addChild(strengthLabel);

    // The order must match kGiftTag, kMoveTag and kSellTag, since a button's tag is its index plus
    // one: Eating_Sell.png at index 2 gets tag 3.
    const char* actionPictures[] = {"Eating_Gift.png", "Eating_Move.png", "Eating_Sell.png"};
    std::vector<engine::MenuItem*> actions;
    float x = kActionStartX;
    float y = kActionStartY;
    for (int i = 0; i < kActionsPerRow; ++i) {
        auto* button = engine::MenuItemImage::create(actionPictures[i], actionPictures[i],
                                                     [this](engine::Ref* sender) { mainMenuAction(sender); });
        // A button that cannot be created is skipped before x advances, so the next one moves into
        // its place but keeps its own tag. With all three present they stand at x 260, 540 and 820
        // on y 775.
        if (!button) continue;
        button->setTag(i + 1);
        button->setPosition(x, y);
        applyScreenScale(button);
        retainButton(button);
        actions.push_back(button);
        x += kActionStepX;
        if ((i + 1) % kActionsPerRow == 0) {
            x = kActionStartX;
            y -= kActionStepY;
        }
    }
    engine::Menu* actionMenu = engine::Menu::createWithArray(actions);
    actionMenu->setPosition(0, 0);
    itemLayer->addChild(actionMenu);
}

void HabitatItemScene::createSellPopup()
{
    sellPopup.build(this, "Sell_Sell.png", {[this] { closeSellPopup(); }, [this](engine::Node*) { sellSpider(); }});
}

void HabitatItemScene::createGiftPopup()
{
    // The flag is set on Send, not when the question opens, so Cancel leaves it untouched.
    giftPopup.build(this, [] { isGiftCurrentHabitatItem = true; });
}

void HabitatItemScene::createBigSpiderPopup()
{
    if (!bigPicturePopup.build(this, "Spider_popup_big1.png")) return;
    bigPicturePopup.locksPanelOf(this);
    engine::Sprite* frame = bigPicturePopup.panel();
    const engine::Size& size = frame->getContentSize();
    if (engine::Sprite* picture = engine::Sprite::create(picturePath(itemNumber))) {
        picture->setScale(kBigPictureScale);
        picture->setPosition(size.width / 2, size.height / 2);
        frame->addChild(picture);
    }
    if (auto* close = engine::MenuItemImage::create("Spider_popup_Close.png", "Spider_popup_Close.png",
                                                    [this](engine::Ref* sender) { bigSpiderMenuAction(sender); })) {
        close->setTag(kCloseTag);
        close->setPosition(size.width, size.height);
        engine::Menu* menu = engine::Menu::create(close);
        menu->setPosition(0, 0);
        frame->addChild(menu);
    }
}

bool HabitatItemScene::isAnyPopupShowing() const
{
    return sellPopup.isShowing() || giftPopup.isShowing() || bigPicturePopup.isShowing();
}

engine::Node* HabitatItemScene::mainTap(engine::Ref* sender) const
{
    // The two conditions group together ahead of the conditional operator, so tappedNode is asked
    // only when neither the menu nor a popup blocks the tap.
    return node_menu.get() || isAnyPopupShowing() ? nullptr : tappedNode(sender);
}

void HabitatItemScene::goHome() { ScreenRoutes::goHome(); }

void HabitatItemScene::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = mainTap(sender);
    if (!button) return;
    buttonClickAction(button);
    switch (button->getTag()) {
    case kGiftTag:
        displayGiftPopup();
        break;
    case kMoveTag:
        // The flag goes up before goHome, since it carries the request past this screen.
        isMoveCurrentHabitatItem = true;
        goHome();
        break;
    case kSellTag:
        displaySellPopup();
        break;
    default:
        break;
    }
}

void HabitatItemScene::navigationMenuAction(engine::Ref* sender)
{
    engine::Node* button = mainTap(sender);
    if (!button) return;
    buttonClickAction(button);
    if (button->getTag() == kPictureTag) displayBigSpiderPopup();
}

void HabitatItemScene::displayBigSpiderPopup() { bigPicturePopup.show(); }

void HabitatItemScene::closeBigSpiderPopup() { bigPicturePopup.hide(); }

void HabitatItemScene::bigSpiderMenuAction(engine::Ref* sender)
{
    // mainTap would refuse this tap, since it returns null while the big picture shows; tappedNode
    // is asked directly so that the popup can be closed.
    engine::Node* button = tappedNode(sender);
    if (!button || button->getTag() != kCloseTag) return;
    closeBigSpiderPopup();
}

void HabitatItemScene::displaySellPopup()
{
    // sellSpider pays from the same member and divisor, so the amount asked here is the amount
    // credited.
    sellPopup.show("Sell This\n" + name + "\nFor " + std::to_string(price / kSaleDivisor) + " Coins ?");
}

// Cancel and a completed sale both end here, so both leave the screen instead of just hiding the
// question.
void HabitatItemScene::closeSellPopup() { goHome(); }

void HabitatItemScene::sellSpider()
{
    // One sale per screen: a second tap before the home screen replaces this one pays nothing.
    if (itemSold) return;
    const SelectedItem selected = findSelectedItem();
    // The selection is checked before itemSold is set, so a failed lookup pays nothing and does
    // not count as the sale.
    if (!selected) {
        engine::log("Habitat item screen: the selected item is gone, nothing sold");
        return;
    }
    itemSold = true;
    audio::AudioEngine::get().playEffect("coin_pay.mp3");
    my_info.coin += price / kSaleDivisor;
    my_info.points += points_values[kAwardHabitatItemSoldOrGiven];
    PlacedItems::eraseSelected();
    // The coins and the item's removal in one flush.
    GameApplication::updateUserDataWithCollections();

    // The panel is null if its creation failed. It is refreshed only after coins and points have
    // changed, so that it does not work from the old totals.
    if (panel) panel->updatePanelData();
    closeSellPopup();
}

void HabitatItemScene::displayGiftPopup()
{
    giftPopup.show("Send This\n" + name + "\nto a friend " + std::to_string(price / kGiftDivisor) + " Coins ?");
}
