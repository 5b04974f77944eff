/*
 * Builds a screen's top and bottom panel from pictures and labels, refreshes it from the global
 * player record and routes taps on its navigation button. The mode must be stored before init
 * runs, because init creates both buttons and then hides or retags them by that mode. Taps arrive
 * at one handler that switches on the button's tag. Whether the buttons respond depends on a set
 * of holds shared by popups and the plain switch: they are enabled only while that set is empty.
 */
#include "TopBottomPanel.h"

#include "GameData.h"
#include "ProfileRules.h"
#include "ScreenRoutes.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kTopMargin = 2;
constexpr float kBottomMargin = 2;
constexpr float kButtonMargin = 6;
constexpr float kTitleLimit = 326;

// The close button of a mode that leads back somewhere is tagged 100 + the mode.
constexpr int kBackTagBase = 100;
// These tags share the number range of kCloseTag (101) and kMenuTag (102). A back mode numbered 1
// or 2 would collide with them, and the switch in dr_MenuAction would have two equal cases and not
// compile.
constexpr int kBackToCareTag = kBackTagBase + PanelMode::kBackToCare;
constexpr int kBackToMailboxTag = kBackTagBase + PanelMode::kBackToMailbox;
constexpr int kBackToHabitatItemTag = kBackTagBase + PanelMode::kBackToHabitatItem;

struct LabelSpec {
    // The position is inside the parent piece, and `limit` is the width handed to fitLabelWidth,
    // both here and at each later text change.
    float x, y, fontSize, limit;
    bool leftAnchored;
};
constexpr LabelSpec kLevel{22, 88, 36, 90, true};
constexpr LabelSpec kExperience{31, 49, 39, 262, true};
constexpr LabelSpec kTitle{198, 65, 52, kTitleLimit, false};
constexpr LabelSpec kCoins{32, 73, 39, 167, true};
constexpr LabelSpec kPotions{75, 71, 39, 45, true};
constexpr LabelSpec kGems{200, 71, 39, 61, true};

engine::Label* addLabel(engine::Node* parent, const std::string& text, const LabelSpec& spec)
{
    engine::Label* label = SceneFrame::createLabel(text, spec.fontSize);
    label->setTextColor(engine::Color4B::WHITE);
    // The left edge stays at x, so a number that gains digits grows to the right.
    if (spec.leftAnchored) label->setAnchorPoint({0, 0.5f});
    label->setPosition(spec.x, spec.y);
    SceneFrame::fitLabelWidth(label, spec.limit);
    parent->addChild(label);
    return label;
}

// The width is fitted again after each new text, since the fit made for the old one need not suit
// a longer or shorter one.
void setLabel(engine::Label* label, const std::string& text, float limit)
{
    label->setString(text);
    SceneFrame::fitLabelWidth(label, limit);
}

std::string number(int64_t value) { return std::to_string(value); }

std::string levelText() { return "Lvl " + number(my_info.level_no); }

std::string experienceText() { return "Exp:" + number(my_info.points) + "/" + number(targetPoints); }

}  // namespace

TopBottomPanel::TopBottomPanel(int mode) { scenetype = mode; }

TopBottomPanel* TopBottomPanel::create(int mode) { return SceneFrame::createLayer<TopBottomPanel>(mode); }

TopBottomPanel* TopBottomPanel::of(engine::Node* host)
{
    if (!host) return nullptr;
    // Looks at direct children only and returns the first panel among them.
    for (engine::Node* child : host->getChildren())
        if (auto* panel = dynamic_cast<TopBottomPanel*>(child)) return panel;
    return nullptr;
}

// The search begins with the node's own children and then climbs, so a screen that carries a panel
// finds that one before any panel of an ancestor.
TopBottomPanel* TopBottomPanel::nearest(engine::Node* node)
{
    for (; node; node = node->getParent())
        if (TopBottomPanel* panel = of(node)) return panel;
    return nullptr;
}

void TopBottomPanel::lockPanelOf(engine::Node* node, bool locked)
{
    if (TopBottomPanel* panel = nearest(node)) panel->enableDisableCloseMenu(!locked);
}

TopBottomPanel::PopupLock TopBottomPanel::popupLockOf(engine::Node* owner)
{
    // The counter starts at kPlainSwitch (0) and is raised before use, so the first popup gets 1
    // and no popup shares the plain switch's number.
    static int lastLock = kPlainSwitch;
    const int lock = ++lastLock;
    // `owner` is captured as a plain pointer and followed at each call, so neither callback may
    // run after that node has been destroyed.
    const auto holding = [owner, lock](bool held) {
        if (TopBottomPanel* panel = nearest(owner)) panel->setHold(lock, held);
    };
    return {[holding] { holding(true); }, [holding] { holding(false); }};
}

bool TopBottomPanel::init()
{
    if (!SceneFrame::init()) return false;
    engine::log("Popup Type : %d", scenetype);
    container = engine::Layer::create();
    container->setContentSize({0, 0});
    addChild(container);
    createTopPanel();
    createDownPanel();
    return true;
}

// A panel piece placed by its own size: `place` maps (w, h) to the design position.
engine::Sprite* TopBottomPanel::addPiece(const std::string& picture,
                                         const std::function<engine::Vec2(float w, float h)>& place)
{
    engine::Sprite* piece = engine::Sprite::create(picture);
    // A picture that cannot be loaded becomes an empty sprite, so the piece can still be placed
    // and the labels still have a parent.
    if (!piece) piece = engine::Sprite::create();
    applyScreenScale(piece);
    const engine::Size size = piece->getContentSize();
    const engine::Vec2 at = place(size.width, size.height);
    // Positions are worked out in a 1080 by 1920 design space and scaled to the screen last. A top
    // left picture of 400 by 200 gets x = 200 and y = 1920 - 100 - 2 = 1818 before scaling.
    piece->setPosition(at.x * screenScaleX(), at.y * screenScaleY());
    container->addChild(piece);
    return piece;
}

void TopBottomPanel::createTopPanel()
{
    engine::Sprite* topLeft = addPiece("UP_left_Side_Panel.png", [](float w, float h) {
        return engine::Vec2{w / 2, 1920 - h / 2 - kTopMargin};
    });
    levelLabel = addLabel(topLeft, levelText(), kLevel);
    experienceLabel = addLabel(topLeft, experienceText(), kExperience);

    engine::Sprite* barBack = engine::Sprite::create("UP_left_Side_Back_Side.png");
    // The progress bar is attached to this sprite, so it needs one even when the picture does not
    // load.
    if (!barBack) barBack = engine::Sprite::create();
    barBack->setPosition(210, 88);
    topLeft->addChild(barBack);
    experienceBar = addProgressBar(barBack, engine::Sprite::create("UP_left_Side_Front_Progress.png"));
    experienceBar->setPercentage(ProfileRules::experiencePercent());

    // Nothing hangs on the heart, so without its picture it is simply left out.
    if (engine::Sprite* heart = engine::Sprite::create("UP_left_Side_Heart.png")) {
        heart->setPosition(290, 88);
        topLeft->addChild(heart);
    }

    engine::Sprite* topCentre = addPiece("Up_Center.png", [](float, float h) {
        return engine::Vec2{540, 1920 - h / 2 - kTopMargin};
    });
    titleLabel = addLabel(topCentre, "Menu", kTitle);

    engine::Sprite* topRight = addPiece("Up_Right_Side_Back_Panel.png", [](float w, float h) {
        return engine::Vec2{1080 - w / 2, 1920 - h / 2 - kTopMargin};
    });
    coinLabel = addLabel(topRight, number(my_info.coin), kCoins);
}

void TopBottomPanel::createDownPanel()
{
    engine::Sprite* bottomLeft = addPiece("Down_Right_Side.png", [](float w, float h) {
        return engine::Vec2{w / 2, h / 2 + kBottomMargin};
    });
    potionLabel = addLabel(bottomLeft, number(my_info.potions), kPotions);
    gemLabel = addLabel(bottomLeft, number(my_info.gems), kGems);

    buttonMenu = engine::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu);
    closeItem = addBottomButton("Down_Right_Side_Close.png", kCloseTag);
    menuItem = addBottomButton("Down_Right_Side_Menu.png", kMenuTag);
    // Runs last because it scales or retags both buttons, which must exist by then.
    applyMode();
}

engine::MenuItemImage* TopBottomPanel::addBottomButton(const std::string& picture, int tag)
{
    // Both buttons share this one callback; the handler tells them apart by tag alone.
    engine::MenuItemImage* button =
        createButton(picture, tag, {}, [this](engine::Ref* sender) { dr_MenuAction(sender); });
    applyScreenScale(button);
    const engine::Size size = button->getContentSize();
    // Both buttons are placed at the bottom right corner, which is why a mode hides at least one
    // of them. A picture of 200 by 100 is centred at (980, 56) before scaling.
    button->setPosition((1080 - size.width / 2) * screenScaleX(), (size.height / 2 + kButtonMargin) * screenScaleY());
    buttonMenu->addChild(button);
    return button;
}

void TopBottomPanel::applyMode()
{
    // A button is hidden by scale 0 and not by its visible flag, so a later visibleCloseMenu(true)
    // cannot bring back one that the mode took away.
    switch (scenetype) {
    case PanelMode::kClose:
        menuItem->setScale(0);
        break;
    case PanelMode::kMenu:
        closeItem->setScale(0);
        break;
    case PanelMode::kBackToCare:
    case PanelMode::kBackToMailbox:
    case PanelMode::kBackToHabitatItem:
        menuItem->setScale(0);
        // The close button keeps its picture and place; only the new tag changes where
        // dr_MenuAction leads.
        closeItem->setTag(kBackTagBase + scenetype);
        break;
    case PanelMode::kNoButton:
        menuItem->setScale(0);
        closeItem->setScale(0);
        break;
    default:
        engine::log("Unknown panel mode %d", scenetype);
        break;
    }
}

// The labels hold finished text and do not follow my_info, so this has to be called after the
// player's numbers change. The title is left as it is.
void TopBottomPanel::updatePanelData()
{
    setLabel(levelLabel, levelText(), kLevel.limit);
    setLabel(experienceLabel, experienceText(), kExperience.limit);
    experienceBar->setPercentage(ProfileRules::experiencePercent());
    setLabel(coinLabel, number(my_info.coin), kCoins.limit);
    setLabel(potionLabel, number(my_info.potions), kPotions.limit);
    setLabel(gemLabel, number(my_info.gems), kGems.limit);
}

void TopBottomPanel::changeTitle(const std::string& text) { setLabel(titleLabel, text, kTitleLimit); }

void TopBottomPanel::enableDisableCloseMenu(bool enabled)
{
    if (enabled) {
        // Drops every hold, not just the plain one. If popups 1 and 2 were holding, the buttons
        // come back at once, and their later releases erase nothing and do no harm.
        holds.clear();
        applyHolds();
    } else {
        setHold(kPlainSwitch, true);
    }
}

// Holds form a set, so holding twice with one number counts once and a single release ends it.
// With holds {0, 3}, releasing 3 leaves {0} and the buttons stay disabled.
void TopBottomPanel::setHold(int lock, bool held)
{
    if (held)
        holds.insert(lock);
    else
        holds.erase(lock);
    applyHolds();
}

// Called after each change to `holds`, which keeps the buttons in step with the set.
void TopBottomPanel::applyHolds()
{
    const bool enabled = holds.empty();
    closeItem->setEnabled(enabled);
    menuItem->setEnabled(enabled);
    buttonMenu->setEnabled(enabled);
}

void TopBottomPanel::visibleCloseMenu(bool visible)
{
    closeItem->setVisible(visible);
    menuItem->setVisible(visible);
}

void TopBottomPanel::dr_MenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    audio::AudioEngine::get().stopAllEffects();
    buttonClickAction(button);

    switch (button->getTag()) {
    case kCloseTag:
        closeViewOrGoHome();
        break;
    case kMenuTag:
        ScreenRoutes::goToMenu(MenuView::kNone);
        break;
    case kBackToCareTag:
        // The global selection is read at the moment of the tap, so the care screen gets the
        // spider selected then, not the one selected when the panel was created.
        ScreenRoutes::goToCareScreen(currentSelectedSpider);
        break;
    case kBackToMailboxTag:
        ScreenRoutes::goToMenu(MenuView::kMailbox);
        break;
    case kBackToHabitatItemTag:
        ScreenRoutes::goToHabitatItemScreen();
        break;
    default:
        break;
    }
}

// Works in two stages: while a view is open, a tap removes it, empties the global slot and
// restores the title; the next tap finds the slot empty and goes home.
void TopBottomPanel::closeViewOrGoHome()
{
    engine::Node* view = node_menu.get();
    if (!view) {
        ScreenRoutes::goHome();
        return;
    }
    // From its own parent: a view hung anywhere else would stay on screen, live, after the slot is cleared.
    view->removeFromParentAndCleanup(true);
    node_menu = nullptr;
    changeTitle("Menu");
}
