/*
 * Runs the screen on which the player looks after one spider at a time. The shared selection
 * counts from 1 into the spider list; the list entry is the live record, while currentSpider is a
 * copy that labels and buttons are drawn from. Each frame brings growth and strength up to date on
 * the record, and the copy is renewed and redrawn when the two differ. Stepping, selling and
 * potions all end in updatePopupData(), which corrects the selection, copies the record again and
 * redraws the screen. Taps on the screen itself are dropped while a popup or the settings view is
 * open, and a fight also waits for a connectivity answer.
 */
#include "EatingScene.h"

#include <utility>

#include "CommanBridge.h"
#include "ConnectivityCheck.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "MenuViews.h"
#include "ScreenRoutes.h"
#include "SpiderLooks.h"
#include "SpiderRules.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

namespace {

constexpr engine::Color4B kCaptionColour{6, 86, 0, 255};
constexpr float kCaptionFontSize = 28;
constexpr float kNameFontSize = 58;
constexpr float kNameLimit = 484;
constexpr float kStrengthLimit = 215;
constexpr float kPotionFontSize = 48;
constexpr float kPotionLimit = 440;
constexpr float kNoPotionsFontSize = 52;
constexpr float kNavigationGap = 100;

// The scale of a fully grown spider; refreshGrowth() multiplies it by the growth share, so a
// growth of 50 is drawn at 0.35.
constexpr float kAnimationScale = 0.7f;
constexpr float kEggScale = 0.9f;
constexpr float kBigEggScale = 1.4f;
constexpr float kBigSpiderScale = 1.2f;
// The child name under which displayBigSpiderPopup() finds and removes the picture of the previous
// opening.
constexpr const char* kBigPictureChild = "spider";
constexpr uint8_t kDisabledOpacity = 150;
constexpr uint8_t kDisabledPotionOpacity = 200;

const engine::Vec2 kLeft{0, 0.5f};
const engine::Vec2 kRight{1, 0.5f};
const engine::Vec2 kStatsPanelPosition{523.8f, 1094.4f};
const engine::Vec2 kNamePosition{672, 1565};
const engine::Vec2 kLeafPosition{209.251251f, 1330.140015f};
const engine::Vec2 kAnimationPosition{209.251251f, 1310.140015f};
const engine::Vec2 kTrophyPosition{919.688171f, 1257.464111f};
const engine::Vec2 kCoinPosition{575, 1310};
const engine::Vec2 kNavigationPosition{540, 300};
const engine::Vec2 kPotionLabelPosition{350, 60};

struct CareButtonPlace {
    const char* picture;
    float x, y;
};
// The order is the tag order: tag 1 takes entry 0. The enabled array in
// setMenuButtonVisibleOrNot() follows the same order, so a button moved here has to move there
// too.
constexpr CareButtonPlace kCareButtons[EatingScene::kCareButtonCount] = {
    {"Eating_Fight.png", 260, 1015},    {"Eating_Breed.png", 540, 1015}, {"Eating_Gift.png", 820, 1015},
    {"Eating_Move.png", 260, 765},      {"Eating_Forest.png", 540, 765}, {"Eating_Sell.png", 820, 765},
    {"Eating_Use_Potion.png", 540, 565}};

// Button tags inside popups. The shop and close buttons can both be 1 because they sit in
// different menus with separate callbacks.
constexpr int kPotionShopTag = 1;
constexpr int kContinueTag = 2;
constexpr int kCloseTag = 1;
// Rare spiders have a rarity text, though no record carries the type.
constexpr int32_t kRareSpiderType = 2;

// Null for an unknown type; refreshName() checks for it, so a null string never reaches its %s.
const char* rarityName(int32_t spiderType)
{
    switch (spiderType) {
    case kCommonSpiderType:
        return "Common";
    case kRareSpiderType:
        return "Rare";
    case kLegendarySpiderType:
        return "Legendary";
    default:
        return nullptr;
    }
}

// The text goes in before the fitting, so the limit is applied to the new text and not to the one
// it replaces.
void setFittedText(engine::Label* label, const std::string& text, float limit)
{
    label->setString(text);
    SceneFrame::fitLabelWidth(label, limit);
}

// A spider whose skeleton was not preloaded keeps an empty animation node, so the screen's
// growth and visibility steps always have one.
skeleton::SkeletonAnimation* spiderLook(const SpiderInfo& spider)
{
    if (skeleton::SkeletonAnimation* animation = SpiderLooks::createAnimation(spider)) return animation;
    return skeleton::SkeletonAnimation::createWithData(nullptr);
}

}  // namespace

// The selection is stored before the scene is built, because init() already reads it to choose the
// record it shows.
engine::Scene* EatingScene::createScene(int spider)
{
    currentSelectedSpider = spider;
    return SceneFrame::sceneWith<EatingScene>();
}

bool EatingScene::init()
{
    if (!SceneFrame::init()) return false;
    addShadedSpiderScreenBackground();

    createEatingPopup();
    createSellPopup();
    createGiftPopup();
    createUsePotionPopup();
    alert.createAlertPopup(this, AlertPopup::Form::Basic, AlertPopup::Hooks::lockingPanelOf(this));
    createBigSpiderPopup();

    // The panel may fail to build. The screen then works without it, which is why later uses of
    // carePanel check for null.
    carePanel = TopBottomPanel::create(PanelMode::kClose);
    if (carePanel) addChild(carePanel, TopBottomPanel::kZOrder);
    return true;
}

// --- the shown record ----------------------------------------------------------------------------

bool EatingScene::keepSelectionInList()
{
    // Valid selections run from 1 to the list size: with three spiders, both 0 and 4 fall back to
    // 1. False is returned only for an empty list, and the selection then stays as it was.
    const auto count = static_cast<int32_t>(spiderData_var.size());
    if (count == 0) return false;
    if (currentSelectedSpider < 1 || currentSelectedSpider > count) {
        engine::log("Care screen: spider %d is not in the list of %d, showing the first", currentSelectedSpider, count);
        currentSelectedSpider = 1;
    }
    return true;
}

// Points into the list itself, so writes through it change the player's record. Selection 1 is
// element 0. Fetch it again after anything that may add or remove spiders, since the old pointer
// may no longer be valid; null means the selection is outside the list.
SpiderData* EatingScene::shownRecord() const
{
    const auto count = static_cast<int32_t>(spiderData_var.size());
    if (currentSelectedSpider < 1 || currentSelectedSpider > count) {
        engine::log("Care screen: no spider %d in the list of %d", currentSelectedSpider, count);
        return nullptr;
    }
    return &spiderData_var[currentSelectedSpider - 1];
}

// When the selection has no record, the previous copy stays in place.
void EatingScene::takeCopy()
{
    if (const SpiderData* record = shownRecord()) currentSpider = *record;
}

// Null both for a tag outside 1 to kCareButtonCount and for a button whose picture could not be
// loaded, so callers check the result.
engine::MenuItemImage* EatingScene::getCareButton(int tag) const
{
    return tag >= 1 && tag <= kCareButtonCount ? careButtons[tag - 1].get() : nullptr;
}

// --- building ------------------------------------------------------------------------------------

void EatingScene::createEatingPopup()
{
    // The selection is corrected before the copy is taken, or a stale selection would leave
    // nothing to copy for the animation and stats built below.
    const bool hasSpider = keepSelectionInList();
    takeCopy();

    statsLayer = engine::Layer::create();
    addChild(statsLayer, 0);
    if (engine::Sprite* board = engine::Sprite::create("Eating_Popup.png")) {
        board->setPosition(kStatsPanelPosition);
        statsLayer->addChild(board);
    }
    nameLabel = addStatsLabel("", kNameFontSize, kPopupTextColour, {0.5f, 0.5f}, kNamePosition);

    // The leaf behind the spider is itself a button: tapping it opens the big picture.
    if (auto* leaf = engine::MenuItemImage::create("Eating_Leaf.png", "Eating_Leaf.png",
                                                   [this](engine::Ref* sender) { navigationMenuAction(sender); })) {
        leaf->setTag(kBigPictureTag);
        leaf->setPosition(kLeafPosition);
        engine::Menu* leafMenu = engine::Menu::create(leaf);
        leafMenu->setPosition(0, 0);
        statsLayer->addChild(leafMenu);
    }
    // The egg sits on the leaf in nearly the same place as the animation. Both nodes stay in the
    // layer, and showAdultOrEgg() shows one of them at a time.
    eggPicture = engine::Sprite::create("Spider_Egg.png");
    if (eggPicture) {
        eggPicture->setPosition(kLeafPosition);
        eggPicture->setScale(kEggScale);
        statsLayer->addChild(eggPicture);
    }
    // Has to come before refreshStats(), which scales and shows or hides spiderAnimation without a
    // null check.
    replaceSpiderAnimation();

    const char* captions[] = {"Rarity:", "Growth:", "Strength:", "Value:", "Fights Won:", "Fights Lost:"};
    const engine::Vec2 captionPlaces[] = {{528, 1465}, {528, 1420}, {528, 1375}, {543, 1310}, {543, 1265}, {543, 1220}};
    for (size_t i = 0; i < std::size(captions); ++i)
        addStatsLabel(captions[i], kCaptionFontSize, kCaptionColour, kRight, captionPlaces[i]);

    // This text is a placeholder and is not formatted here; refreshName() replaces it once the
    // spider's type has a rarity name.
    rarityLabel = addValueLabel({533, 1465}, "%d (Common,Rare and Legendary)");
    growthBar = addBar("Eating_Blue_Back.png", "Eating_Blue_Front.png", {533, 1420});
    growthLabel = addValueLabel({805, 1420});
    strengthBar = addBar("Eating_Red_Back.png", "Eating_Red_Front.png", {533, 1375});
    strengthLabel = addValueLabel({805, 1375});
    for (auto [picture, place] : {std::pair{"Eating_Trophy.png", kTrophyPosition}, {"Eating_Coin.png", kCoinPosition}})
        if (engine::Sprite* sprite = engine::Sprite::create(picture)) {
            sprite->setPosition(place);
            statsLayer->addChild(sprite);
        }
    valueLabel = addValueLabel({604, 1310});
    fightWonLabel = addValueLabel({548, 1265});
    fightLostLabel = addValueLabel({548, 1220});

    addNavigationRow();
    addCareButtons();

    // With no spider at all the first frame goes home: the scene that holds this screen is not
    // running yet, so it cannot be replaced from here.
    if (hasSpider) {
        refreshStats();
        recomputeValue();
        setMenuButtonVisibleOrNot();
    }
    scheduleUpdate();
}

engine::Label* EatingScene::addStatsLabel(const std::string& text, float fontSize, const engine::Color4B& colour,
                                          const engine::Vec2& anchor, const engine::Vec2& position)
{
    engine::Label* label = createLabel(text, fontSize);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    statsLayer->addChild(label);
    return label;
}

engine::Label* EatingScene::addValueLabel(const engine::Vec2& position, const std::string& text)
{
    return addStatsLabel(text, kCaptionFontSize, kPopupTextColour, kLeft, position);
}

// An empty sprite stands in for a missing back picture, so there is always a node to place and to
// hand to addProgressBar().
engine::ProgressTimer* EatingScene::addBar(const std::string& back, const std::string& front,
                                           const engine::Vec2& position)
{
    engine::Sprite* backPicture = engine::Sprite::create(back);
    if (!backPicture) backPicture = engine::Sprite::create();
    backPicture->setAnchorPoint(kLeft);
    backPicture->setPosition(position);
    statsLayer->addChild(backPicture);
    return addProgressBar(backPicture, engine::Sprite::create(front));
}

void EatingScene::addNavigationRow()
{
    std::vector<engine::MenuItem*> items;
    const std::pair<const char*, int> row[] = {
        {"Eating_Prev.png", kPreviousTag}, {"Eating_Setting.png", kSettingTag}, {"Eating_Next.png", kNextTag}};
    for (auto [picture, tag] : row) {
        auto* item = engine::MenuItemImage::create(picture, picture,
                                                   [this](engine::Ref* sender) { navigationMenuAction(sender); });
        // A button without its picture is left out, and the alignment below spaces only the ones
        // that remain.
        if (!item) continue;
        item->setTag(tag);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->alignItemsHorizontallyWithPadding(kNavigationGap);
    menu->setPosition(kNavigationPosition);
    statsLayer->addChild(menu);
}

void EatingScene::addCareButtons()
{
    std::vector<engine::MenuItem*> items;
    for (int tag = 1; tag <= kCareButtonCount; ++tag) {
        const CareButtonPlace& place = kCareButtons[tag - 1];
        auto* button = engine::MenuItemImage::create(place.picture, place.picture, place.picture,
                                                     [this](engine::Ref* sender) { mainMenuAction(sender); });
        if (!button) continue;
        button->setTag(tag);
        button->setPosition(place.x, place.y);
        button->setDisabledImageOpacity(tag == kPotionTag ? kDisabledPotionOpacity : kDisabledOpacity);
        // The slot is tag - 1, as getCareButton() reads it. A skipped button leaves its slot null
        // and does not shift the others.
        careButtons[tag - 1] = button;
        items.push_back(button);
    }
    // The label is a child of the potion button, so without that button potionLabel stays null and
    // setMenuButtonVisibleOrNot() stops before touching it.
    if (engine::MenuItemImage* potion = getCareButton(kPotionTag)) {
        potionLabel = createLabel("Use Potion (0 Max)", kPotionFontSize);
        potionLabel->setTextColor(kPopupTextColour);
        potionLabel->setName(kPotionLabelName);
        potionLabel->setPosition(kPotionLabelPosition);
        potion->addChild(potionLabel);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    statsLayer->addChild(menu);
}

// The old node leaves the layer first, or both spiders would be drawn after a step. The scale set
// here is provisional: refreshGrowth() sets the one that matches the growth.
void EatingScene::replaceSpiderAnimation()
{
    if (spiderAnimation) spiderAnimation->removeFromParent();
    spiderAnimation = spiderLook(currentSpider.spiderData);
    spiderAnimation->setScale(kAnimationScale);
    spiderAnimation->setPosition(kAnimationPosition);
    statsLayer->addChild(spiderAnimation);
}

// --- the frame -----------------------------------------------------------------------------------

void EatingScene::update(float /*dt*/)
{
    // The list can change under the screen: a selection outside it reloads as the friends view's
    // reload does, and an empty list goes home.
    if (!shownRecord()) {
        updatePopupData();
        return;
    }
    // The stats and buttons show the copy and its growth; most frames neither has moved.
    SpiderData& record = *shownRecord();
    // Growth is written to the record before the comparison, so time that has passed shows up as a
    // difference from the copy.
    const SpiderCare::Growth growth = SpiderCare::applyGrowth(record, CommanBridge::getCurrentTime());
    // The growth result is compared as well as the record, because it holds the minutes left that
    // the growth label shows.
    if (record != currentSpider || growth != shownGrowth) {
        takeCopy();
        refreshStats();
        setMenuButtonVisibleOrNot();
    }
    // Runs after the comparison, so a strength point gained in this frame reaches the labels when
    // the next frame finds the record changed.
    strengthStep();
}

// The order matters: refreshName() writes the real name, which refreshGrowth() covers for an egg,
// and refreshBars() then reads the growth that refreshGrowth() has just put into the copy.
void EatingScene::refreshStats()
{
    SpiderData* record = shownRecord();
    if (!record) return;
    refreshName();
    refreshGrowth(*record);
    refreshBars();
}

void EatingScene::refreshName()
{
    setFittedText(nameLabel, currentSpider.spiderData.name, kNameLimit);
    if (const char* rarity = rarityName(currentSpider.spiderData.spiderType))
        rarityLabel->setString(format("%d (%s)", currentSpider.spiderData.rarity, rarity));
}

// Brings the record's growth up to date and draws one of three states: adult, hatched but still
// growing, or egg. The growth fields are carried over to the copy so that update() does not take
// the change made here for a new one.
void EatingScene::refreshGrowth(SpiderData& record)
{
    const SpiderCare::Growth growth = SpiderCare::applyGrowth(record, CommanBridge::getCurrentTime());
    shownGrowth = growth;
    currentSpider.growth = record.growth;
    currentSpider.eggToHatchTime = record.eggToHatchTime;
    currentSpider.eggToHatchTime_init = record.eggToHatchTime_init;
    if (growth.adult) {
        growthLabel->setString("Adult (30m)");
        showAdultOrEgg(true);
    } else {
        growthLabel->setString(CommanBridge::getTimeFromMinuts(growth.minutesLeft) + " Left");
        const bool hatched = !SpiderCare::isEgg(record);
        // An egg keeps its identity hidden, so the name already written by refreshName() is
        // replaced.
        if (!hatched) setFittedText(nameLabel, "Unidentified Egg", kNameLimit);
        showAdultOrEgg(hatched);
    }
    // The cast comes before the division; in whole numbers any growth below 100 would give a scale
    // of 0.
    const float scale = static_cast<float>(currentSpider.growth) / 100 * kAnimationScale;
    spiderAnimation->setScale(scale, scale);
}

void EatingScene::showAdultOrEgg(bool adult)
{
    spiderAnimation->setVisible(adult);
    if (eggPicture) eggPicture->setVisible(!adult);
}

// Reads only the copy, so the copy has to be current when this is called.
void EatingScene::refreshBars()
{
    growthBar->setPercentage(static_cast<float>(currentSpider.growth));
    strengthBar->setPercentage(static_cast<float>(SpiderCare::strengthPercent(currentSpider)));
    setFittedText(strengthLabel, format("%d/%d Strength", currentSpider.strength, currentSpider.totalStrength),
                  kStrengthLimit);
    valueLabel->setString(format("%d (Max %d)", currentSpider.spiderData.value, currentSpider.spiderData.maxValue));
    fightWonLabel->setString(format("%d", currentSpider.fightWon));
    fightLostLabel->setString(format("%d", currentSpider.fightLost));
}

// Writes the value to the record and not to the copy. The label shows it after the record is next
// copied, which update() does once it sees the two differ.
void EatingScene::recomputeValue()
{
    SpiderData* record = shownRecord();
    if (!record) return;
    record->spiderData.value =
        SpiderCare::valueOf(SpiderCare::strengthPercent(currentSpider), record->growth, record->spiderData.maxValue);
}

// Keeps the last catalogue row found, since strengthStep() asks for it every frame. A spider alike
// in all four key fields reuses the row; any other replaces it. The returned reference is to that
// single cached entry, so finish with it before asking about another spider.
const EatingScene::ShownTemplate& EatingScene::templateOf(const SpiderData& spider)
{
    const SpiderInfo& info = spider.spiderData;
    const std::array<int32_t, 4> key = {info.spiderNo, info.spiderColor, info.spiderType, spider.totalStrength};
    if (shownTemplate.key != key) {
        shownTemplate.key = key;
        shownTemplate.row = GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
        // Without a catalogue row the time per point is 0, and callers receive a null row.
        shownTemplate.msPerPoint = shownTemplate.row ? SpiderRules::msPerStrengthPoint(spider) : 0;
    }
    return shownTemplate;
}

void EatingScene::strengthStep()
{
    if (SpiderData* record = shownRecord())
        SpiderCare::strengthStep(*record, templateOf(*record).msPerPoint, CommanBridge::getCurrentTime());
}

void EatingScene::setMenuButtonVisibleOrNot()
{
    const bool breedOrGift = SpiderCare::canBreedOrGift(currentSpider);
    const SpiderCare::Potion potion = SpiderCare::potionFor(currentSpider, templateOf(currentSpider).row);
    // In tag order. Move, Forest and Sell stay enabled at all times; an egg is turned away from
    // the forest with an alert when tapped, and so is a spider below full strength from a fight.
    const bool enabled[kCareButtonCount] = {
        SpiderCare::canFight(currentSpider), breedOrGift, breedOrGift, true, true, true,
        potion.mode != SpiderCare::kNoPotion};
    for (int tag = 1; tag <= kCareButtonCount; ++tag)
        if (engine::MenuItemImage* button = getCareButton(tag)) button->setEnabled(enabled[tag - 1]);
    if (!potionLabel) return;
    setFittedText(potionLabel, format("Use Potion (%d Max)", potion.cost), kPotionLimit);
    potionLabel->setTag(potion.mode);
}

void EatingScene::updatePopupData()
{
    if (spiderData_var.empty()) {
        // Updates stop before the way home is taken, or the next frame would find the list still
        // empty and ask for the hub again.
        unscheduleUpdate();
        ScreenRoutes::goHome();
        return;
    }
    keepSelectionInList();
    takeCopy();
    strengthStep();
    // The new animation has to exist before refreshStats(), which sets its scale and visibility
    // for the spider now shown.
    replaceSpiderAnimation();
    refreshStats();
    recomputeValue();
    setMenuButtonVisibleOrNot();
}

// --- taps ----------------------------------------------------------------------------------------

bool EatingScene::isAnyPopupOpen() const
{
    // A popup added to this screen has to join this list, or the buttons beneath it will keep
    // answering taps.
    return sellPopup.isShowing() || giftPopup.isShowing() || usePotionPopup.isShowing() || alert.isOpen() ||
           bigSpiderPopup.isShowing();
}

// The gate for taps on the screen itself: null while a view is held in node_menu or a popup is
// open. Popup buttons use tappedNode() directly, because this check would refuse them while their
// own popup is showing.
engine::Node* EatingScene::acceptedTap(engine::Ref* sender) const
{
    engine::Node* button = tappedNode(sender);
    return button && !node_menu.get() && !isAnyPopupOpen() ? button : nullptr;
}

void EatingScene::navigationMenuAction(engine::Ref* sender)
{
    engine::Node* button = acceptedTap(sender);
    if (!button) return;
    buttonClickAction(button);
    const auto count = static_cast<int32_t>(spiderData_var.size());
    switch (button->getTag()) {
    case kPreviousTag:
        // Only the selection changes here; updatePopupData() then rebuilds everything shown from
        // it.
        currentSelectedSpider = SpiderCare::previousSpider(currentSelectedSpider, count);
        updatePopupData();
        break;
    case kNextTag:
        currentSelectedSpider = SpiderCare::nextSpider(currentSelectedSpider, count);
        updatePopupData();
        break;
    case kSettingTag:
        openSettingsView();
        break;
    case kBigPictureTag:
        displayBigSpiderPopup();
        break;
    default:
        break;
    }
}

// Nothing changes unless the view was built, so a failure leaves the title and buttons as they
// were. Once stored in node_menu, the view makes acceptedTap() refuse the buttons underneath.
void EatingScene::openSettingsView()
{
    const MenuViews::Entry* settings = MenuViews::find(MenuView::kSettings);
    engine::Node* view = settings ? settings->build() : nullptr;
    if (!view) return;
    if (carePanel) carePanel->changeTitle("Setting");
    node_menu = view;
    addChild(view);
}

void EatingScene::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = acceptedTap(sender);
    if (!button) return;
    buttonClickAction(button);
    // Decisions are made on the live record, because the copy behind the buttons can be a frame
    // old.
    SpiderData* record = shownRecord();
    if (!record) return;
    switch (button->getTag()) {
    case kFightTag:
        if (!SpiderCare::isAtFullStrength(*record))
            displayAlertPopup(kNeedsStrengthText);
        else
            startFightCheck();
        break;
    case kBreedTag:
        ScreenRoutes::goToBreeding();
        break;
    case kGiftTag:
        displayGiftPopup();
        break;
    case kMoveTag:
        // The flag goes up before the screen changes, so whatever goHome() builds already finds it
        // set.
        isMoveCurrentSpider = true;
        ScreenRoutes::goHome();
        break;
    case kForestTag:
        if (SpiderCare::isEgg(*record))
            displayAlertPopup(kNeedsHatchingText);
        else
            ScreenRoutes::goToForest();
        break;
    case kSellTag:
        displaySellPopup();
        break;
    case kPotionTag:
        // With no potions at all the shop popup opens. Otherwise mode and cost are worked out
        // again from the record and not read back from the button's label.
        if (my_info.potions < 1) {
            displayUsePotionPopup();
        } else {
            const SpiderCare::Potion potion = SpiderCare::potionFor(*record, templateOf(*record).row);
            if (potion.mode != SpiderCare::kNoPotion) usePotion(*record, potion);
        }
        break;
    default:
        break;
    }
}

// --- potions -------------------------------------------------------------------------------------

void EatingScene::usePotion(SpiderData& record, const SpiderCare::Potion& potion)
{
    // The cost is checked before anything is applied: with 2 potions and a cost of 3 the popup
    // opens, the spider is untouched and the count cannot drop below zero.
    if (my_info.potions < potion.cost) {
        displayUsePotionPopup();
        return;
    }
    if (potion.mode == SpiderCare::kHatchingPotion)
        SpiderCare::useHatchingPotion(record, CommanBridge::getCurrentTime());
    else
        SpiderCare::useAdultPotion(record);
    my_info.potions -= potion.cost;
    // The potions spent and what they did to the spider are durable together.
    GameApplication::updateUserDataWithCollections();
    if (carePanel) carePanel->updatePanelData();
    if (potion.mode == SpiderCare::kHatchingPotion) takeCopy();
    updatePopupData();
}

// --- fight ---------------------------------------------------------------------------------------

void EatingScene::startFightCheck()
{
    // fightCheckFor is set from the tap until the answer arrives, so repeated taps do not send a
    // second request.
    if (fightCheckFor) {
        engine::log("Care screen: a connectivity check is already running");
        return;
    }
    const SpiderData* record = shownRecord();
    if (!record) return;
    // Both the place and a copy of the record are kept, since the place alone could belong to a
    // different spider by the time the answer comes.
    fightCheckFor = SpiderCare::Picked{currentSelectedSpider, *record};
    ConnectivityCheck::sendFor(this, &EatingScene::onInternetCheckResponse);
}

void EatingScene::onInternetCheckResponse(const engine::HttpResponse& response)
{
    // Emptied before any of the exits below, so whatever the answer, the next tap can start a new
    // check.
    const std::optional<SpiderCare::Picked> tapped = std::exchange(fightCheckFor, std::nullopt);
    if (!ConnectivityCheck::isOnline(response)) {
        displayAlertPopup(kOfflineText);
        return;
    }
    // While the check ran the player may have opened a view, stepped to another spider or sold
    // the tapped one: the fight opens only for the spider the tap asked for, still shown.
    const SpiderData* record = shownRecord();
    // A matching place is not enough. If spider 2 is sold during the check and the next one moves
    // up, place 2 is still selected, so isStillAt() also checks the spider itself. Fitness and
    // strength are asked again because the record may have changed meanwhile.
    if (node_menu.get() || !record || !tapped || tapped->place != currentSelectedSpider ||
        !SpiderCare::isStillAt(*tapped) || !SpiderCare::canFight(*record) || !SpiderCare::isAtFullStrength(*record)) {
        engine::log("Care screen: online, but the tapped spider is not shown or can no longer go to a fight");
        return;
    }
    ScreenRoutes::goToFight();
}

// --- popups --------------------------------------------------------------------------------------

void EatingScene::createSellPopup()
{
    // The first callback closes the popup without a sale; the second one sells.
    sellPopup.build(this, "Sell_Sell.png", {[this] { closeSellPopup(); }, [this](engine::Node*) { sellSpider(); }});
}

void EatingScene::createGiftPopup()
{
    giftPopup.build(this, [] { isGiftCurrentSpider = true; });
}

void EatingScene::createUsePotionPopup()
{
    if (!usePotionPopup.build(this, "Sell_Popup.png")) return;
    usePotionPopup.locksPanelOf(this);
    PopupFrame::setMessage(usePotionPopup.addMessageLabel(kNoPotionsFontSize),
                           "You don\u2019t have any potions\nleft. Visit the Potion to get\nmore.");
    engine::Menu* menu = usePotionPopup.addButtonMenu();
    // Both buttons share this callback, and usePotionMenuAction() tells them apart by tag.
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { usePotionMenuAction(sender); };
    usePotionPopup.addButtonAt(menu, "MailBox_Potions.png", kPotionShopTag, PopupFrame::kLeftPart, onTap);
    usePotionPopup.addButtonAt(menu, "Add_Friend_Continue.png", kContinueTag, PopupFrame::kRightPart, onTap);
}

void EatingScene::displaySellPopup()
{
    // Each opening allows one sale; sellSpider() sets the flag again.
    saleDone = false;
    sellPopup.show(
        format("Sell This\n%s\nFor %d Coins ?", currentSpider.spiderData.name.c_str(), currentSpider.spiderData.value));
}

void EatingScene::closeSellPopup() { sellPopup.hide(); }

void EatingScene::sellSpider()
{
    // Without the flag, a second tap on the sell button before the popup has gone could sell the
    // spider that moved into the freed place.
    if (saleDone || !shownRecord()) return;
    saleDone = true;
    audio::AudioEngine::get().playEffect("coin_pay.mp3");
    // The sale takes a place counted from 0, so selection 3 is passed as 2.
    SpiderCare::sellSpider(static_cast<size_t>(currentSelectedSpider - 1), currentSpider.spiderData.value);
    if (carePanel) carePanel->updatePanelData();
    // Handles the shorter list: if the sold spider was last and the selection now lies past the
    // end, spider 1 is shown, and an empty list leads home.
    updatePopupData();
    closeSellPopup();
}

void EatingScene::displayGiftPopup()
{
    giftPopup.show(format("Send This\n%s\nto a friend 1 Gems ?", currentSpider.spiderData.name.c_str()));
}

void EatingScene::displayUsePotionPopup() { usePotionPopup.show(); }

void EatingScene::closeUsePotionPopup() { usePotionPopup.hide(); }

void EatingScene::usePotionMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    buttonClickAction(button);
    if (button->getTag() == kPotionShopTag)
        ScreenRoutes::goToMenu(MenuView::kPotions);
    else if (button->getTag() == kContinueTag)
        closeUsePotionPopup();
}

void EatingScene::displayAlertPopup(const std::string& text) { alert.displayAlertPopup(text); }

void EatingScene::closeAlertPopup() { alert.closeAlertPopup(); }

// --- the big picture -----------------------------------------------------------------------------

void EatingScene::createBigSpiderPopup()
{
    if (!bigSpiderPopup.build(this, "Spider_popup_big.png")) return;
    bigSpiderPopup.locksPanelOf(this);
    engine::Sprite* frame = bigSpiderPopup.panel();
    if (auto* close = engine::MenuItemImage::create("Spider_popup_Close.png", "Spider_popup_Close.png",
                                                    [this](engine::Ref* sender) { bigSpiderMenuAction(sender); })) {
        close->setTag(kCloseTag);
        // Width and height together give the frame's top right corner, where the button is placed.
        close->setPosition(frame->getContentSize().width, frame->getContentSize().height);
        engine::Menu* menu = engine::Menu::create(close);
        menu->setPosition(0, 0);
        frame->addChild(menu);
    }
}

void EatingScene::displayBigSpiderPopup()
{
    // There is no panel when the popup could not be built, and the tap then does nothing.
    engine::Sprite* frame = bigSpiderPopup.panel();
    if (!frame) return;
    // The picture is made anew at each opening, so the last one has to go first or two spiders
    // would overlap.
    frame->removeChildByName(kBigPictureChild);
    const engine::Size& size = frame->getContentSize();
    engine::Node* picture = nullptr;
    if (SpiderCare::isEgg(currentSpider)) {
        picture = engine::Sprite::create("Spider_Egg.png");
        if (picture) picture->setScale(kBigEggScale);
    } else {
        // A second animation is created because a node can have only one parent, and
        // spiderAnimation already belongs to the stats layer.
        auto* animation = spiderLook(currentSpider.spiderData);
        animation->setScale(kBigSpiderScale);
        picture = animation;
    }
    if (picture) {
        picture->setName(kBigPictureChild);
        // Centred across and slightly below the middle: in a frame 1000 high the picture sits at
        // 470.
        picture->setPosition(size.width * 0.5f, size.height * 0.47f);
        frame->addChild(picture);
    }
    bigSpiderPopup.show();
}

void EatingScene::closeBigSpiderPopup() { bigSpiderPopup.hide(); }

void EatingScene::bigSpiderMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || button->getTag() != kCloseTag) return;
    closeBigSpiderPopup();
}
