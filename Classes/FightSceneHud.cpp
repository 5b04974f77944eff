/*
 * Builds the fight screen's panels, buttons and popups and writes names, strength and results into
 * them. createFightPopup has to succeed before showFighterNames or showStrength is called, because
 * those write through the per-side arrays that addFighterPanel fills. The builders return false
 * when a needed picture cannot be created. The leave and alert popups report opening and closing
 * to popupShown, which locks the main menu while they are up. Button taps arrive in shared
 * callbacks and are told apart by tag.
 */
#include "FightScene.h"

#include "FightRules.h"
#include "GameData.h"
#include "ListRows.h"
#include "MatchPlayers.h"
#include "TextFormat.h"
#include "platform/engine/Action.h"

namespace {

constexpr int kHudZOrder = 5;
constexpr float kHudFontSize = 32;
constexpr float kPotionFontSize = 52;
constexpr float kRowFontSize = 50;
constexpr float kPopupFontSize = 52;
constexpr float kPopupLabelWidthPart = 0.9f;
constexpr float kPopupLabelMaxWidth = 810;
constexpr float kPopupButtonY = 140;
constexpr float kRowCentreX = 535;
constexpr float kRowValueInset = 15;
constexpr float kArrowGap = 20;
constexpr float kNextButtonY = 180;
// Slightly more than half, so an unscaled item keeps a small gap to the screen edge: at a width of
// 200 its centre lies 104 from the edge, leaving 4.
constexpr float kEdgePart = 0.52f;
constexpr float kPotionScale = 0.6f;
// Nine tenths of the normal 0.6, the same vertical reduction that kTallButtonScaleY gives the
// punch and jump buttons.
constexpr float kTallPotionScaleY = 0.54f;
constexpr float kTallButtonScaleY = 0.9f;
constexpr uint8_t kDisabledOpacity = 200;
const engine::Color4B kRowValueColour{6, 86, 0, 255};
const engine::Color4B kWhite{255, 255, 255, 255};
const engine::Color4B kBlack{0, 0, 0, 255};

// The label starts empty; its text is set later by showFighterNames or showStrength. The parent
// must not be null.
engine::Label* addHudLabel(engine::Node* parent, float x, float y, const engine::Color4B& colour, int z = 0)
{
    engine::Label* label = SceneFrame::createLabel("", kHudFontSize);
    label->setTextColor(colour);
    label->setPosition(x, y);
    parent->addChild(label, z);
    return label;
}

// Returns null without touching the parent if the picture cannot be created, so callers must check
// the result before using it.
engine::Sprite* addPicture(engine::Node* parent, const std::string& picture, float x, float y, int z = 0)
{
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

// The arrow is a child of the value label, so this position is in the label's own coordinates. A
// label 100 wide and 40 high puts the arrow at 120, 20, just right of the text and at half its
// height.
void placeArrow(engine::Sprite* arrow, const engine::Label* value)
{
    if (!arrow) return;
    const engine::Size size = value->getContentSize();
    arrow->setPosition(size.width + kArrowGap, size.height * 0.5f);
}

}  // namespace

// Builds the arena's panels and buttons and places them. It returns false at the first failed
// step, leaving what was added before in place, so a caller should treat false as a failed scene.
bool FightScene::createFightPopup()
{
    // Must exist before addFighterPanel runs, which adds its panels to this node.
    arenaNode = engine::Node::create();
    addChild(arenaNode);
    if (!addFighterPanel(kLocalSide) || !addFighterPanel(kOpponentSide)) return false;

    engine::MenuItemImage* potion = addFightButton("Fight_Potion.png", "Fight_Potion.png", "", kPotionTag, true);
    engine::MenuItemImage* punch =
        addFightButton("Fight_Punch_1.png", "Fight_Punch_2.png", "Fight_Punch_2.png", kPunchTag, true);
    engine::MenuItemImage* leave =
        addFightButton("Down_Right_Side_Close.png", "Down_Right_Side_Close.png", "", kLeaveTag, true);
    engine::MenuItemImage* jump =
        addFightButton("Fight_Jump_1.png", "Fight_Jump_2.png", "Fight_Jump_2.png", kJumpTag, true);
    // The opponent's potion counter uses the same picture and tag as the player's button but has
    // no callback, so tapping it triggers no action.
    engine::MenuItemImage* counter = addFightButton("Fight_Potion.png", "Fight_Potion.png", "", kPotionTag, false);
    if (!potion || !punch || !leave || !jump || !counter) return false;

    const float potionScaleY = isiPhoneX ? kTallPotionScaleY : kPotionScale;
    const float buttonScaleY = isiPhoneX ? kTallButtonScaleY : 1.0f;
    const engine::Size potionSize = potion->getContentSize();
    potion->setScale(kPotionScale, potionScaleY);
    // The two potions sit 64.8 to either side of x 540. The offset from the top uses the unscaled
    // height: at 200 the centre is 104 down, while the picture scaled to 0.6 reaches only 60 up
    // from it.
    potion->setPosition(475.2f, kDesignHeight - kEdgePart * potionSize.height);
    counter->setScale(kPotionScale, potionScaleY);
    counter->setPosition(604.8f, kDesignHeight - kEdgePart * potionSize.height);
    punch->setScale(1, buttonScaleY);
    punch->setPosition(kDesignWidth - kEdgePart * punch->getContentSize().width,
                       kEdgePart * punch->getContentSize().height);
    leave->setPosition(kDesignCentreX, kEdgePart * leave->getContentSize().height);
    jump->setScale(1, buttonScaleY);
    // Three times the punch button's offset puts jump directly to its left. If both are 200 wide,
    // their centres lie 312 and 104 from the right edge, with a gap of 8 between them.
    jump->setPosition(kDesignWidth - 3 * kEdgePart * jump->getContentSize().width,
                      kEdgePart * jump->getContentSize().height);
    // Punch and jump start disabled and are switched on by the course of the fight. They are the
    // two buttons here with a picture of their own for the disabled state.
    for (engine::MenuItemImage* faded : {punch, jump}) {
        faded->setDisabledImageOpacity(kDisabledOpacity);
        faded->setEnabled(false);
    }

    potionsLeft = 3;
    opponentPotionsLeft = 3;
    potionLabel = SceneFrame::createLabel(format("%d", potionsLeft), kPotionFontSize);
    opponentPotionLabel = SceneFrame::createLabel(format("%d", opponentPotionsLeft), kPotionFontSize);
    for (auto [label, button] : {std::pair{potionLabel, potion}, std::pair{opponentPotionLabel, counter}}) {
        label->setTextColor(kBlack);
        // The count is a child of the button, so it follows the button's position and scale.
        label->setPosition(button->getContentSize().width * 0.75f, button->getContentSize().height * 0.7f);
        button->addChild(label);
    }

    std::vector<engine::MenuItem*> items;
    // The menu takes its items from this list once, so a button has to go through addFightButton
    // before this point to become part of it.
    for (const auto& button : fightButtons) items.push_back(button.get());
    fightMenu = engine::Menu::createWithArray(items);
    fightMenu->setPosition(0, 0);
    arenaNode->addChild(fightMenu, kHudZOrder);
    return true;
}

// Builds one side's panel with its life bar and labels. All three pictures are checked before
// anything is attached, so a failure leaves neither a half-built panel nor changed array entries.
// The side is used directly as the array index.
bool FightScene::addFighterPanel(int side)
{
    engine::Sprite* panel = engine::Sprite::create("Fight_Panel.png");
    engine::Sprite* back = engine::Sprite::create("Fight_Life_Progrees_Back.png");
    engine::Sprite* front = engine::Sprite::create(FightRules::kLifeBarHealthy);
    if (!panel || !back || !front) return false;

    const engine::Size size = panel->getContentSize();
    // The right panel mirrors the left: a panel 400 wide is centred 200 from its own screen edge.
    const float x = side == kLocalSide ? size.width / 2 : kDesignWidth - size.width / 2;
    panel->setPosition(x, kDesignHeight - size.height / 2);
    arenaNode->addChild(panel, kHudZOrder);

    back->setPosition(size.width * 0.5f, size.height * 0.78f);
    panel->addChild(back);
    const engine::Size backSize = back->getContentSize();
    engine::ProgressTimer* bar = addProgressBar(back, front);

    const auto index = static_cast<size_t>(side);
    fighterPanels[index] = panel;
    lifeBarBacks[index] = back;
    lifeBars[index] = bar;
    // The strength text hangs on the bar's background with a raised z order, so it is drawn over
    // the bar and not hidden by it.
    strengthLabels[index] = addHudLabel(back, backSize.width / 2, backSize.height / 2, kWhite, kHudZOrder);
    playerNameLabels[index] = addHudLabel(panel, size.width * 0.5f, size.height * 0.48f, kWhite);
    spiderNameLabels[index] = addHudLabel(panel, size.width * 0.5f, size.height * 0.2f, kBlack);
    return true;
}

// Creates and tags a button and keeps it in fightButtons, but neither places it nor adds it to a
// node; createFightPopup does both. Returns null if the item cannot be created, and then nothing
// is stored.
engine::MenuItemImage* FightScene::addFightButton(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, int tag, bool withAction)
{
    engine::MenuCallback action = nullptr;
    if (withAction) action = [this](engine::Ref* sender) { mainMenuAction(sender); };
    engine::MenuItemImage* button = engine::MenuItemImage::create(normal, selected, disabled, action);
    if (!button) return nullptr;
    button->setTag(tag);
    fightButtons.emplace_back(button);
    return button;
}

void FightScene::showFighterNames(int side, const std::string& playerName, const std::string& spiderName)
{
    // An unknown side is ignored, because the cast below would turn a bad number into an index
    // outside the arrays.
    if (side != kLocalSide && side != kOpponentSide) return;
    const auto index = static_cast<size_t>(side);
    playerNameLabels[index]->setString(playerName);
    // Fitted after the text is set, since the fit depends on the width of the new name.
    fitLabelWidth(playerNameLabels[index], kNameWidthLimit);
    spiderNameLabels[index]->setString(spiderName);
    fitLabelWidth(spiderNameLabels[index], kNameWidthLimit);
}

// Bar length and bar picture both come from the same percentage, so they change together, while
// the label is built from the raw values.
void FightScene::showStrength(int side, int32_t strength, int32_t maxStrength)
{
    if (side != kLocalSide && side != kOpponentSide) return;
    const auto index = static_cast<size_t>(side);
    const int32_t percent = FightRules::lifePercent(strength, maxStrength);
    lifeBars[index]->setPercentage(static_cast<float>(percent));
    lifeBars[index]->getSprite()->setPicture(FightRules::lifeBarPicture(percent));
    strengthLabels[index]->setString(FightRules::strengthText(strength, maxStrength));
}

// Adds a caption centred at y with its value attached as a child, and hands both labels back
// through the reference parameters. It has no failure path and returns true each time, so callers
// can ignore the result.
bool FightScene::addResultRow(engine::Node* panel, const std::string& caption, float y, const std::string& value,
                              engine::Label*& captionLabel, engine::Label*& valueLabel)
{
    captionLabel = ListRows::addLabel(panel, caption, {kRowFontSize, kPopupTextColour, {0.5f, 0.5f}, {kRowCentreX, y}});
    const engine::Size size = captionLabel->getContentSize();
    // Left-anchored near the caption's right end: for a caption 400 wide the value starts at x
    // 385. Being a child, it moves with the caption.
    valueLabel = ListRows::addLabel(
        captionLabel, value,
        {kRowFontSize, kRowValueColour, {0, 0.5f}, {size.width - kRowValueInset, size.height * 0.5f}});
    return true;
}

// Builds the result popup with starting texts. The value labels and the earn captions are kept in
// members so they can be changed later; the other three captions are fixed and stay local.
bool FightScene::createWinLosePopup()
{
    if (!resultPopup.build(this, "Fight_win_Popup.png")) return false;
    engine::Sprite* panel = resultPopup.panel();
    const engine::Size size = panel->getContentSize();

    resultTitle = addPicture(panel, "Fight_win_You_Win.png", size.width / 2, size.height / 2);
    resultLight1 =
        addPicture(panel, "Fight_win_Round_Light_Animation_01.png", size.width * 0.5f, size.height * 0.65f, -1);
    resultSpider = addPicture(panel, "Fight_win_Spider.png", size.width * 0.5f, size.height * 0.58f);
    if (!resultTitle || !resultLight1 || !resultSpider) return false;
    const engine::Size titleSize = resultTitle->getContentSize();
    // Attached to the title with a negative z order, so the light moves with the title but is
    // drawn behind it.
    resultLight2 = addPicture(resultTitle, "Fight_win_Round_Light_Animation_02.png", titleSize.width * 0.5f,
                              titleSize.height * 0.75f, -1);
    // One pulse takes 8 seconds: 3 to dim, 3 to brighten and 2 at full opacity.
    resultLight1->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeTo::create(3, 150), engine::FadeTo::create(3, 255), engine::DelayTime::create(2))));

    engine::Label* rankCaption = nullptr;
    engine::Label* winsCaption = nullptr;
    engine::Label* pointsCaption = nullptr;
    addResultRow(panel, "Leaderboard Ranking : ", 640, "1245", rankCaption, rankValueLabel);
    addResultRow(panel, "No. of Wins : ", 550, format("%d", my_info.win_fights), winsCaption, winsValueLabel);
    addResultRow(panel, "Total Points : ", 460, format("%d", my_info.points), pointsCaption, pointsValueLabel);
    addResultRow(panel, "Earn Points : ", 370, format("+%d", points_values[kAwardFightWon]), earnPointsCaption,
                 earnPointsValueLabel);
    addResultRow(panel, "Earn Coins : ", 280, format("+%d", points_values[kAwardWinCoinsShown]), earnCoinsCaption,
                 earnCoinsValueLabel);
    // Created at the origin and moved at once by placeArrow, which needs the finished size of the
    // rank label.
    rankArrow = addPicture(rankValueLabel, "Fight_win_Up_Arrow.png", 0, 0);
    placeArrow(rankArrow, rankValueLabel);

    resultNextButton = engine::MenuItemImage::create("Fight_win_Next.png", "Fight_win_Next.png",
                                                     [this](engine::Ref* sender) { winLoseMenuAction(sender); });
    if (!resultNextButton) return false;
    resultNextButton->setTag(kResultNextTag);
    resultNextButton->setPosition(size.width * 0.5f, kNextButtonY);
    engine::Menu* menu = engine::Menu::create(resultNextButton);
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return true;
}

// Call this after changing the rank text: the arrow's place depends on the label's width and does
// not follow it by itself.
void FightScene::placeRankArrow() { placeArrow(rankArrow, rankValueLabel); }

// Builds the leave popup with an empty label; displayLeaveFightPopup supplies the text each time
// it is shown.
bool FightScene::createLeaveFightPopup()
{
    if (!leaveFightPopup.build(this, "Sell_Popup.png")) return false;
    engine::Sprite* panel = leaveFightPopup.panel();
    const engine::Size size = panel->getContentSize();

    leaveFightLabel = SceneFrame::createLabel("", kPopupFontSize);
    leaveFightLabel->setTextColor(kPopupTextColour);
    leaveFightLabel->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    // The fixed width of nine tenths of the panel makes longer messages wrap inside it.
    leaveFightLabel->setDimensions(size.width * kPopupLabelWidthPart, 0);
    leaveFightLabel->setPosition(size.width * 0.5f, size.height * 0.58f);
    panel->addChild(leaveFightLabel);

    auto action = [this](engine::Ref* sender) { leaveFightMenuAction(sender); };
    leaveFightCancelItem = engine::MenuItemImage::create("Add_Friend_Cancel.png", "Add_Friend_Cancel.png", action);
    leaveFightYesItem = engine::MenuItemImage::create("Add_Friend_Yes.png", "Add_Friend_Yes.png", action);
    if (!leaveFightCancelItem || !leaveFightYesItem) return false;
    leaveFightCancelItem->setTag(kCancelTag);
    leaveFightCancelItem->setPosition(size.width * 0.3f, kPopupButtonY);
    leaveFightYesItem->setTag(kYesTag);
    leaveFightYesItem->setPosition(size.width * 0.7f, kPopupButtonY);
    engine::Menu* menu = engine::Menu::create(leaveFightCancelItem, leaveFightYesItem);
    menu->setPosition(0, 0);
    panel->addChild(menu);

    // Hooked to the popup itself, so the menu is locked and released whichever code shows or hides
    // it.
    leaveFightPopup.onShow = [this] { popupShown(true); };
    leaveFightPopup.onHide = [this] { popupShown(false); };
    return true;
}

// Keeps isPopupOpen and the main menu's state opposite to each other; changing one without the
// other would leave the fight buttons live under a popup or dead after it.
void FightScene::popupShown(bool shown)
{
    isPopupOpen = shown;
    enableDisableMainMenu(!shown);
}

bool FightScene::createAlertPopup()
{
    AlertPopup::Hooks hooks;
    hooks.onOpen = [this] { popupShown(true); };
    hooks.onClose = [this] { popupShown(false); };
    return alertPopup.createAlertPopup(this, AlertPopup::Form::Basic, std::move(hooks));
}

void FightScene::displayAlertPopup(const std::string& text) { alertPopup.displayAlertPopup(text); }

void FightScene::closeAlertPopup() { alertPopup.closeAlertPopup(); }

// Shows the given text, or with an empty one a default built from the selected spider: a maxValue
// of 50 gives "You lose 50 coins." The label must already exist from createLeaveFightPopup.
void FightScene::displayLeaveFightPopup(const std::string& text)
{
    const SpiderData spider = MatchPlayers::selectedSpider();
    leaveFightLabel->setString(
        !text.empty() ? text : format("You escaped from the fight. You lose %d coins.", spider.spiderData.maxValue));
    fitLabelWidth(leaveFightLabel, kPopupLabelMaxWidth);
    leaveFightPopup.show();
}

void FightScene::closeLeaveFightPopup() { leaveFightPopup.hide(); }

// Shared by both popup buttons. Cancel only hides the popup, while yes gives up the fight;
// buttonClickAction then runs for either one. A sender that yields no node is ignored.
void FightScene::leaveFightMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    if (button->getTag() == kCancelTag) closeLeaveFightPopup();
    if (button->getTag() == kYesTag) giveUpFight();
    buttonClickAction(button);
}
