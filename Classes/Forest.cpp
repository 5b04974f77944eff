/*
 * Sets up a forest visit and handles leaf taps, the HUD and the exit popup. init() finds the
 * selected spider first, then creates its node, the world around it, the HUD and the popups, since
 * later steps use what earlier ones made. A leaf tap goes through objectClickAction(), which lets
 * a gift box or wild mate react before the world starts the jump. The HUD refreshes read the
 * spider's record afresh on each call, so whoever changes growth or strength has to call them.
 * Running layer actions, node_menu and open popups serve as gates that hold back taps.
 */
#include "Forest.h"

#include "CommanBridge.h"
#include "ForestPlay.h"
#include "GameApplication.h"
#include "ScreenRoutes.h"
#include "SpiderCare.h"
#include "SpiderLooks.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"

namespace {

constexpr float kSpiderScale = 0.75f;
constexpr float kJumpSeconds = ForestWorld::kJumpSeconds;
// A leaf this close to the spider is the one it stands on (jumps end on float sums).
constexpr float kSameLeafDistance = 0.5f;

constexpr float kHudFontSize = 39;
constexpr float kHudTextLimit = 170;
constexpr float kHudPanelX = 623;
constexpr float kHudBarX = 312.5f;
constexpr float kHudTextX = 464;
constexpr float kGrowthRowY = 88;
constexpr float kStrengthRowY = 41;
constexpr float kCloseButtonPart = 0.52f;

// Anchors a label at its left edge, so longer text grows to the right from kHudTextX.
const engine::Vec2 kLeftMiddle{0, 0.5f};

// Compares squared distances, which spares the root: offsets of 0.3 and 0.3 give 0.18, under 0.25,
// so the spot is the same; 0.4 and 0.4 give 0.32, so it is not.
bool isSameSpot(const engine::Vec2& a, const engine::Vec2& b)
{
    const engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < kSameLeafDistance * kSameLeafDistance;
}

// A bar filling from the left over its back picture, the back placed on `parent`.
engine::ProgressTimer* addHudBar(engine::Node* parent, const std::string& front, float y)
{
    // With the picture missing, an empty sprite still carries the bar at its place.
    engine::Sprite* back = engine::Sprite::create("Down_Center_Progressbar_Back_Part.png");
    if (!back) back = engine::Sprite::create();
    back->setPosition(kHudBarX, y);
    parent->addChild(back);
    return SceneFrame::addProgressBar(back, engine::Sprite::create(front));
}

engine::Label* addHudText(engine::Node* parent, float y)
{
    engine::Label* label = SceneFrame::createLabel("", kHudFontSize);
    label->setTextColor(engine::Color4B::WHITE);
    label->setAnchorPoint(kLeftMiddle);
    label->setPosition(kHudTextX, y);
    parent->addChild(label);
    return label;
}

// The text is set before the fitting, because the width to fit is that of the new text.
void setHudText(engine::Label* label, const std::string& text)
{
    if (!label) return;
    label->setString(text);
    SceneFrame::fitLabelWidth(label, kHudTextLimit);
}

}  // namespace

engine::Scene* Forest::createScene() { return SceneFrame::sceneWith<Forest>(); }

// Returns true even without a spider, so the scene can run long enough for its timer to go home.
// In that case the world, the HUD and the popups are never built, which is why later methods test
// their pointers.
bool Forest::init()
{
    if (!SceneFrame::init()) return false;
    applyTallScreenLayout();
    forestLayer = engine::Layer::create();
    forestLayer->setContentSize({0, 0});
    addChild(forestLayer);

    // The selection counts from 1 and the list from 0: selection 3 is index 2, and selection 0
    // becomes -1, which spider() answers with null.
    spiderIndex = currentSelectedSpider - 1;
    if (!spider()) {
        engine::log("Forest: no spider %d in the list of %zu: back home", currentSelectedSpider, spiderData_var.size());
        // The scene is not running yet: leave on its first frame.
        scheduleOnce([](float) { ScreenRoutes::goHome(); }, 0, "leaveForest");
        return true;
    }
    createForestSpider();
    buildWorld();
    // Must come before createForestView(), so that the first strength bar and text already include
    // what was regained.
    updateStrangth(currentSelectedSpider - 1);

    forestPanel = TopBottomPanel::create(PanelMode::kNoButton);
    if (forestPanel) {
        addChild(forestPanel, TopBottomPanel::kZOrder);
        forestPanel->changeTitle("Forest");
    }
    setSpiderColors();
    createForestView();
    createExitPopup();
    createConfirmPopup();
    createAlertPopup();
    playForestMusic();
    return true;
}

SpiderData* Forest::spider()
{
    // The index is tested while still signed, so its initial -1 is caught before the cast. The
    // pointer returned goes stale when the list reallocates: fetch it again rather than keep it.
    if (spiderIndex < 0 || spiderIndex >= static_cast<int32_t>(spiderData_var.size())) return nullptr;
    return &spiderData_var[static_cast<size_t>(spiderIndex)];
}

// Called from init() only once spider() is known to be non-null, hence the dereference without a
// test.
void Forest::createForestSpider()
{
    forestSpider = SpiderLooks::createAnimation(spider()->spiderData);
    // A skeleton missing from the cache (logged) leaves an empty spider that still jumps.
    if (!forestSpider) forestSpider = skeleton::SkeletonAnimation::createWithData(nullptr);
    forestSpider->setScale(screenScaleX() * kSpiderScale, screenScaleY() * kSpiderScale);
    forestSpider->setPosition(kDesignCentreX, kDesignCentreY);
    forestLayer->addChild(forestSpider, ForestWorld::kSpiderZ);
    // Gives the "Jump" animation the length of the world's jump, so both end together. The empty
    // fallback spider has no skeleton data and skips this.
    if (const auto& data = forestSpider->getSkeletonData()) data->setAnimationDuration("Jump", kJumpSeconds);
}

// Connects the world to this screen: the world decides when bees are added, refilled or tested for
// a touch, and calls back through these hooks.
void Forest::buildWorld()
{
    ForestWorld::Hooks hooks;
    hooks.objectClickAction = [this](engine::Ref* leaf, engine::Widget::TouchEventType type) {
        objectClickAction(leaf, type);
    };
    hooks.addBeeToForest = [this] { addBeeToForest(); };
    hooks.startBeeTest = [this] { startBeeTest(); };
    hooks.stopBeeTest = [this] { stopBeeTest(); };
    hooks.reGenerateBeeAction = [this] { reGenerateBeeAction(); };
    // attach() supplies the layer, the spider and the hooks, so it has to precede the building of
    // the grid.
    world.attach(forestLayer, forestSpider, std::move(hooks));
    world.buildStartGrid();
}

void Forest::playForestMusic()
{
    audio::AudioEngine& audio = audio::AudioEngine::get();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kMusic, true);
}

void Forest::updateStrangth(int index)
{
    // An index outside the list credits nothing.
    if (index < 0 || index >= static_cast<int>(spiderData_var.size())) return;
    ForestPlay::creditStrength(spiderData_var[static_cast<size_t>(index)], CommanBridge::getCurrentTime());
}

bool Forest::isAnyPopupShowing() const { return exitPopup.isShowing() || confirm.isShowing() || alert.isOpen(); }

// --- leaf taps ---------------------------------------------------------------------------------

void Forest::objectClickAction(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    // Runs for every touch event, even those the gates below turn away.
    engine::TextureCache::get().removeUnusedTextures();
    auto* leaf = dynamic_cast<engine::ImageView*>(sender);
    if (!leaf || !forestSpider) return;
    // Actions still running on the layer block the tap, so a new jump can't begin on top of them.
    if (forestLayer->getNumberOfRunningActions() > 0 || node_menu || isAnyPopupShowing()) return;
    // Reacting to Began alone makes one touch count once; its later move and end events are
    // dropped.
    if (type != engine::Widget::TouchEventType::Began) return;
    // Ignores the leaf under the spider. This also keeps an encounter there from being started
    // again by a tap without a jump.
    if (isSameSpot(leaf->getPosition(), forestSpider->getPosition())) return;

    // Both handlers run before the jump because their timers last exactly as long as it does. A
    // leaf with both a gift box and a mate is treated as a gift box.
    if (leaf->getChildByName(ForestWorld::kGiftBoxName))
        handleGiftBoxTap(leaf);
    else if (ForestWorld::wildMateOn(leaf))
        handleWildMateTap(leaf);

    // The argument points from the leaf to the spider, against the jump: a spider at (0, 0) and a
    // leaf at (100, 50) give (-100, -50). The sound plays only if the world reports that it moved.
    if (world.moveBackground(forestSpider->getPosition() - leaf->getPosition()))
        audio::AudioEngine::get().playEffect("Spider_Jump.mp3");
}

// --- HUD ---------------------------------------------------------------------------------------

void Forest::createForestView()
{
    engine::Sprite* hudPanel = engine::Sprite::create("Down_Center_Panel.png");
    if (!hudPanel) hudPanel = engine::Sprite::create();
    hudPanel->setPosition(kHudPanelX, hudPanel->getContentSize().height / 2 + 2);
    applyScreenScale(hudPanel);
    // Added to the screen and not to forestLayer, so the HUD is no part of the world the spider
    // jumps through.
    addChild(hudPanel);

    growthBar = addHudBar(hudPanel, "Down_Center_Blue.png", kGrowthRowY);
    growthLabel = addHudText(hudPanel, kGrowthRowY);
    strengthBar = addHudBar(hudPanel, "Down_Center_Red.png", kStrengthRowY);
    strengthLabel = addHudText(hudPanel, kStrengthRowY);
    // The refreshes come after the bars and labels exist; before that they return without showing
    // anything.
    refreshGrowth();
    refreshStrength();

    closeItem = PopupFrame::button("Down_Right_Side_Close.png", kCloseTag,
                                   [this](engine::Ref* sender) { mainMenuAction(sender); });
    // Without the button's picture the HUD stays usable, and the popup code tests closeItem for
    // null.
    if (!closeItem) return;
    applyScreenScale(closeItem);
    const engine::Size& size = closeItem->getContentSize();
    // A button 100 wide and high, unscaled, has its centre 52 from the right and bottom edges,
    // leaving a gap of 2.
    closeItem->setPosition(kDesignWidth - kCloseButtonPart * size.width, kCloseButtonPart * size.height);
    engine::Menu* menu = engine::Menu::create(closeItem);
    // With the menu at the origin, the item's position counts directly in screen coordinates.
    menu->setPosition(0, 0);
    addChild(menu);
}

void Forest::refreshGrowth()
{
    const SpiderData* shown = spider();
    if (!shown || !growthBar) return;
    // Growth is used as a percentage as it stands, while strength is first converted by
    // SpiderCare::strengthPercent().
    growthBar->setPercentage(static_cast<float>(shown->growth));
    setHudText(growthLabel, ForestPlay::growthText(*shown, CommanBridge::getCurrentTime()));
}

void Forest::refreshStrength()
{
    const SpiderData* shown = spider();
    if (!shown || !strengthBar) return;
    strengthBar->setPercentage(static_cast<float>(SpiderCare::strengthPercent(*shown)));
    setHudText(strengthLabel, ForestPlay::strengthText(*shown));
}

void Forest::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // Leaving before a tapped gift box opens would keep its points and lose the gift.
    if (!button || node_menu || isAnyPopupShowing() || isScheduled(kGiftBoxTimer)) return;
    buttonClickAction(button);
    // kCloseTag and kStayTag are both 1; the separate callbacks keep the two buttons apart.
    if (button->getTag() == kCloseTag) displayExitPopup();
}

// --- exit popup --------------------------------------------------------------------------------

void Forest::createExitPopup()
{
    // If the popup can't be built, its message and buttons are skipped too.
    if (!exitPopup.build(this, "Sell_Popup.png")) return;
    PopupFrame::setMessage(exitPopup.addMessageLabel(), "Are You Sure You Want to\nLeave the Forest?");
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { exitMenuAction(sender); };
    exitPopup.addButtonRow({PopupFrame::button("Forest_Stay.png", kStayTag, onTap),
                            PopupFrame::button("Forest_Leave.png", kLeaveTag, onTap)});
}

void Forest::displayExitPopup()
{
    // Regeneration starts anew from the home screen, whether the player leaves or stays.
    if (SpiderData* shown = spider()) shown->strengthToIncTime_init = 0;
    engine::log("Spider strengthToIncTime_init : %ld", 0L);
    // Disabled while the popup is open; closeExitPopup() enables it again, so each way of staying
    // must go through that method.
    if (closeItem) closeItem->setEnabled(false);
    exitPopup.show();
}

void Forest::closeExitPopup()
{
    exitPopup.hide();
    if (closeItem) closeItem->setEnabled(true);
}

void Forest::exitMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // Unlike mainMenuAction(), this must not test isAnyPopupShowing(): the exit popup is itself
    // showing, and the test would block its own buttons.
    if (!button || node_menu) return;
    buttonClickAction(button);
    if (button->getTag() == kStayTag) {
        closeExitPopup();
    } else if (button->getTag() == kLeaveTag) {
        playForestMusic();
        if (SpiderData* shown = spider()) shown->strengthToIncTime_init = 0;
        ScreenRoutes::goHome();
    }
}

// --- alert popup -------------------------------------------------------------------------------

void Forest::createAlertPopup() { alert.createAlertPopup(this, AlertPopup::Form::Extended); }

void Forest::displayAlertPopup(const std::string& text, int mode) { alert.displayAlertPopup(text, mode); }

void Forest::closeAlertPopup(bool atOnce) { alert.closeAlertPopup(atOnce); }
