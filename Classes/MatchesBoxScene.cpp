/*
 * Builds the home screen: a vertical list of matchboxes with lids, compartment buttons and habitat
 * item pictures, generated from the saved matchbox data. Lids, lid buttons and compartment buttons
 * are kept in parallel lists indexed by matchbox number, so the building order matters. Tags
 * identify what was tapped: a lid holds its matchbox, a lid button its open or closed state, a
 * compartment button its position code. Taps are ignored while a popup shows; otherwise they
 * toggle a lid, place something or open another screen. Position codes are turned back into
 * indexes by decodeOnScreen.
 */
#include "MatchesBoxScene.h"

#include <algorithm>
#include <array>

#include "CommanBridge.h"
#include "FightInProgress.h"
#include "ScreenRoutes.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackdropOpacity = 200;
constexpr float kListHeight = 1790;
constexpr float kMatchboxWidth = 1080;
constexpr float kMatchboxHeight = 705;
constexpr float kListTopMargin = 20;
constexpr float kListLeftMargin = 13;
constexpr float kListBottomMargin = 100;
constexpr float kLidOverhang = 85;
constexpr int kLidZOrder = 5;
constexpr int kLidButtonZOrder = 2;
constexpr float kLidButtonX = 910;
constexpr float kLidButtonRaise = 40;
constexpr float kLidButtonScaleX = 2.5f;
constexpr float kLidButtonScaleY = 4.0f;
// Lies on the middle column of the item points below, which run from x 440 to 920.
const engine::Vec2 kMatchboxButtonPoint{680, 375};

// Two rows of four; the index is the compartment number, both for its button and for items placed
// in it.
const std::array<engine::Vec2, MatchesBoxScene::kNurseryCompartments> kNurseryPoints = {
    {{115, 525}, {375, 525}, {635, 525}, {895, 525}, {115, 225}, {375, 225}, {635, 225}, {895, 225}}};

const std::array<engine::Vec2, MatchesBoxScene::kMatchboxItemPoints> kMatchboxPoints = {{{440, 375},
                                                                                         {560, 375},
                                                                                         {680, 375},
                                                                                         {800, 375},
                                                                                         {920, 375},
                                                                                         {440, 575},
                                                                                         {560, 575},
                                                                                         {680, 575},
                                                                                         {800, 575},
                                                                                         {920, 575},
                                                                                         {440, 175},
                                                                                         {560, 175},
                                                                                         {680, 175},
                                                                                         {800, 175},
                                                                                         {920, 175}}};

const char* phaseName(engine::Widget::TouchEventType type)
{
    switch (type) {
    case engine::Widget::TouchEventType::Began:
        return "began";
    case engine::Widget::TouchEventType::Moved:
        return "moved";
    case engine::Widget::TouchEventType::Ended:
        return "ended";
    case engine::Widget::TouchEventType::Cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the four phases, so that every path returns a string.
    return "unknown";
}

// An invisible button: both of its looks fully transparent.
engine::MenuItemImage* createInvisibleButton(const std::string& picture, engine::MenuCallback callback)
{
    engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, std::move(callback));
    // A null button is passed on, and callers test for it.
    if (button) button->setOpacity(0);
    return button;
}

}  // namespace

// --- construction --------------------------------------------------------------------------------

engine::Scene* MatchesBoxScene::createScene() { return SceneFrame::sceneWith<MatchesBoxScene>(); }

// Order matters: the alert and the gift popup are set up before anything asks isPopupShowing, and
// saved-closed lids are closed before a popup is shown, because the lid handler ignores calls
// while one is open.
bool MatchesBoxScene::init()
{
    if (!SceneFrame::init()) return false;
    addBackdropAndBackground();
    engine::log("Matchbox Start");
    alert.createAlertPopup(this, AlertPopup::Form::Extended, AlertPopup::Hooks::lockingPanelOf(this));
    createGiftPopup();
    createMatchesBoxs();
    matchboxOpenCLose();
    createHomePanel();
    if (!gift_values_var.empty()) presentReceivedGifts();
    if (FightInProgress::takeNotice()) displayAlertPopup(FightInProgress::kNoticeText);
    return true;
}

void MatchesBoxScene::addBackdropAndBackground()
{
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, kBackdropOpacity}, kDesignWidth, kDesignHeight));
    // The next start-up sync sends the whole account again.
    CommanBridge::getInstance()->setDataToStore("isUpdateOnlineData", false);
    if (engine::Sprite* background = addFullScreenBackground("Matches_Box_BG.png")) {
        background->setScaleX(screenScaleX());
        // When isiPhoneX is set, only the width is scaled here.
        if (!isiPhoneX) background->setScaleY(screenScaleY());
    }
    applyTallScreenLayout();
}

// The panel's way back follows the armed mode, in the order tested; both adding modes share the
// mailbox entry.
int MatchesBoxScene::chooseHomePanelMode() const
{
    if (isMoveCurrentSpider) return PanelMode::kBackToCare;
    if (isMoveCurrentHabitatItem) return PanelMode::kBackToHabitatItem;
    if (isAddSpider || isAddHabitatItem) return PanelMode::kBackToMailbox;
    return PanelMode::kMenu;
}

void MatchesBoxScene::createHomePanel()
{
    homePanel = TopBottomPanel::create(chooseHomePanelMode());
    // A missing panel is tolerated: the screen goes on without it.
    if (!homePanel) return;
    addChild(homePanel, TopBottomPanel::kZOrder);
    homePanel->changeTitle(format("%d/%ld", my_info.points, static_cast<long>(targetPoints)));
}

// While this is true, nursery compartments accept taps and habitat item pictures do not, which
// turns the list into a target picker.
bool MatchesBoxScene::isAnyModeArmed()
{
    return isMoveCurrentSpider || isAddSpider || isMoveCurrentHabitatItem || isAddHabitatItem;
}

// --- the matchbox list -----------------------------------------------------------------------

void MatchesBoxScene::createMatchesBoxs()
{
    // Position codes name at most twelve matchboxes: later ones stay saved but are not shown.
    matchboxCount = std::min(static_cast<int>(matchesBoxData_var.size()), kMaxMatchboxes);
    // With 14 saved matchboxes, 12 are built and the log names 13 to 14.
    if (matchesBoxData_var.size() > static_cast<size_t>(kMaxMatchboxes))
        engine::log("Matchboxes %d to %zu are not shown: at most %d fit the position codes", kMaxMatchboxes + 1,
                    matchesBoxData_var.size(), kMaxMatchboxes);
    matchboxList = engine::ListView::create();
    matchboxList->setDirection(engine::ListView::Direction::Vertical);
    matchboxList->setContentSize({kMatchboxWidth, kListHeight});
    matchboxList->setBounceEnabled(false);
    matchboxList->setTouchEnabled(true);
    matchboxList->setSwallowTouches(true);
    matchboxList->setScrollBarWidth(0);
    matchboxList->setScrollBarOpacity(0);
    matchboxList->setTopPadding(kListTopMargin);
    matchboxList->setLeftPadding(kListLeftMargin);
    matchboxList->setBottomPadding(kListBottomMargin);
    matchboxList->setAnchorPoint({0, 0});
    matchboxList->setPosition(0, 0);
    addChild(matchboxList);

    // Index 0 holds the nursery's points and index 1 those shared by all later matchboxes;
    // chooseItemPoint relies on this layout.
    itemPoints = {std::vector<engine::Vec2>(kNurseryPoints.begin(), kNurseryPoints.end()),
                  std::vector<engine::Vec2>(kMatchboxPoints.begin(), kMatchboxPoints.end())};
    // The first pass adds the widgets and fills the lid lists; the second, below, fetches each
    // widget back by index and fills compartmentButtons in the same order.
    for (int i = 0; i < matchboxCount; ++i) matchboxList->pushBackCustomItem(createMatchboxWidget(i));
    // The first matchbox is the nursery, whose lid stays hidden. Testing the button is enough,
    // because a button is stored only when its lid exists.
    if (matchboxCount > 0 && lidButtons[0]) {
        matchboxLids[0]->setVisible(false);
        lidButtons[0]->setVisible(false);
        lidButtons[0]->setEnabled(false);
    }
    for (int i = 0; i < matchboxCount; ++i) createCompartments(i, matchboxList->getItem(i));
    updateSpiderData();
}

// Builds one matchbox row and appends exactly one entry to each of the three lists, null included,
// so that a failed picture does not shift the indexes of later matchboxes.
engine::Widget* MatchesBoxScene::createMatchboxWidget(int matchbox)
{
    engine::Widget* widget = engine::Widget::create();
    widget->setContentSize({kMatchboxWidth, kMatchboxHeight});
    widget->setColor(engine::Color3B::WHITE);
    widget->setTouchEnabled(true);
    // Read back by matchboxTouchEvent to tell which box was tapped.
    widget->setTag(matchbox);
    widget->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { matchboxTouchEvent(sender, type); });

    const std::vector<MatchesBoxData>& compartments = matchesBoxData_var[matchbox];
    if (compartments.empty()) engine::log("Matchbox %d has no compartment", matchbox);
    // The box's design number is taken from its first compartment; a box without compartments
    // falls back to 0.
    const int32_t design = compartments.empty() ? 0 : compartments[0].no;
    // Gives 1165, 352.5: with the right-middle anchor, both pictures reach 85 past the row's right
    // edge at half height.
    const engine::Vec2 lidPlace{kMatchboxWidth + kLidOverhang, kMatchboxHeight / 2};

    engine::Sprite* back = engine::Sprite::create(format("Matches_Box_%d_Back_Part.png", design));
    engine::Sprite* lid = engine::Sprite::create(format("Matches_Box_%d_Open.png", design));
    engine::MenuItemImage* lidButton = createInvisibleButton(
        "Matches_Box_Leave_02.png", [this](engine::Ref* sender) { matchboxOpenCLoseClick_Action(sender); });
    if (back) {
        back->setAnchorPoint({1, 0.5f});
        back->setPosition(lidPlace);
        widget->addChild(back, 0);
    }
    if (lid) {
        lid->setAnchorPoint({1, 0.5f});
        lid->setPosition(lidPlace);
        // The lid handler climbs from button to menu to lid and reads this tag, so the nesting
        // below must stay as it is.
        lid->setTag(matchbox);
        widget->addChild(lid, kLidZOrder);
    }
    if (lid && lidButton) {
        // Lids start as open; matchboxOpenCLose then closes the ones saved as closed.
        lidButton->setTag(kLidOpenTag);
        lidButton->setPosition(kLidButtonX, lid->getContentSize().height / 2 + kLidButtonRaise);
        lidButton->setScale(kLidButtonScaleX, kLidButtonScaleY);
        engine::Menu* lidMenu = engine::Menu::create(lidButton);
        lidMenu->setPosition(0, 0);
        lid->addChild(lidMenu, kLidButtonZOrder);
        retainButton(lidButton);
    }
    matchboxBackParts.push_back(back);
    matchboxLids.push_back(lid);
    // A button without a lid was never attached to the widget, so it is stored as null and treated
    // as absent.
    lidButtons.push_back(lid ? lidButton : nullptr);
    return widget;
}

// Creates the buttons and item pictures of one matchbox. Button k belongs to compartment k, and
// the code in its tag is what a tap passes on to putItem_Action.
void MatchesBoxScene::createCompartments(int matchbox, engine::Widget* widget)
{
    const bool nursery = matchbox == 0;
    const std::string picture = nursery ? "Matches_Box_Leave_01.png" : "Matches_Box_Leave_02.png";
    std::vector<engine::MenuItemImage*> row;
    const int compartments = static_cast<int>(matchesBoxData_var[matchbox].size());
    if (nursery && compartments != kNurseryCompartments)
        engine::log("Nursery has %d compartments instead of %d", compartments, kNurseryCompartments);
    for (int k = 0; k < compartments; ++k) {
        // Compartments beyond the nursery's points get no button: nothing can sit there.
        if (nursery && k >= kNurseryCompartments) break;
        engine::MenuItemImage* button =
            createInvisibleButton(picture, [this](engine::Ref* sender) { spiderClick_Action(sender); });
        // Stopping rather than skipping keeps the row free of gaps, so an index in it still equals
        // the compartment number.
        if (!button) break;
        // Only the nursery's buttons can start enabled; in later matchboxes an empty compartment
        // is targeted through the box's widget instead.
        button->setEnabled(nursery && isAnyModeArmed());
        button->setPosition(nursery ? kNurseryPoints[k] : kMatchboxButtonPoint);
        button->setTag(encodeMatchboxPosition(matchbox, k));
        applyScreenScale(button);
        retainButton(button);
        row.push_back(button);
        addHabitatItems(matchbox, k, widget);
    }
    // Picks up where the buttons stopped, so items in compartments without a button are still
    // drawn, once each. For a nursery saved with 10 compartments this covers indexes 8 and 9.
    for (int k = static_cast<int>(row.size()); k < compartments; ++k) addHabitatItems(matchbox, k, widget);
    engine::Menu* menu = engine::Menu::createWithArray(std::vector<engine::MenuItem*>(row.begin(), row.end()));
    menu->setPosition(0, 0);
    widget->addChild(menu, 0);
    // Moved only after the menu has been given its own list of the pointers. An empty row is added
    // too, which keeps the index equal to the matchbox number.
    compartmentButtons.push_back(std::move(row));
}

void MatchesBoxScene::addHabitatItems(int matchbox, int compartment, engine::Widget* widget)
{
    const std::vector<MatchesBoxItemData>& items = matchesBoxData_var[matchbox][compartment].matchBoxData;
    for (int j = 0; j < static_cast<int>(items.size()); ++j) {
        engine::ImageView* picture = engine::ImageView::create(format("habitat_use_%d.png", items[j].itemNo));
        // A missing picture is skipped but j still advances, so the other pictures keep their true
        // index in the saved list.
        if (!picture) continue;
        // Matchbox, compartment and item index, in the order in which moveHabitatItem later reads
        // them.
        picture->setUserData(std::vector<int32_t>{matchbox, compartment, j});
        picture->setPosition(items[j].positionX, items[j].positionY);
        applyScreenScale(picture);
        widget->addChild(picture, 0);
        picture->setTouchEnabled(!isAnyModeArmed());
        picture->addTouchEventListener(
            [this](engine::Ref* sender, engine::Widget::TouchEventType type) { habitatItemTouchEvent(sender, type); });
    }
}

// --- lids --------------------------------------------------------------------------------------

void MatchesBoxScene::matchboxOpenCLose()
{
    // Starts at 1, past the nursery. Closing goes through the tap handler, which works as a
    // toggle: the freshly built button still says open, so one call closes the box.
    for (int i = 1; i < matchboxCount; ++i) {
        if (matchesBoxData_var[i].empty() || matchesBoxData_var[i][0].isOpen || !lidButtons[i]) continue;
        matchboxOpenCLoseClick_Action(lidButtons[i]);
    }
}

void MatchesBoxScene::matchboxOpenCLoseClick_Action(engine::Ref* sender)
{
    if (isPopupShowing()) return;
    playTapSound();
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* lid = button && button->getParent() ? button->getParent()->getParent() : nullptr;
    if (!lid) return;
    const int matchbox = lid->getTag();
    // Rejects the nursery and a tag outside the built list before it is used as an index.
    if (matchbox < 1 || matchbox >= matchboxCount) return;
    if (button->getTag() == kLidOpenTag)
        closeMatchbox(matchbox);
    else if (button->getTag() == kLidClosedTag)
        openMatchbox(matchbox);
}

// Keeps picture, button tag and saved state in step: the tag decides what the next tap does, and
// isOpen decides how the box is shown when the screen is built again. The lid and its button must
// both exist; callers get here through a stored button.
void MatchesBoxScene::applyLidPicture(int matchbox, bool open)
{
    const int32_t design = matchesBoxData_var[matchbox].empty() ? 0 : matchesBoxData_var[matchbox][0].no;
    matchboxLids[matchbox]->setPicture(format(open ? "Matches_Box_%d_Open.png" : "Matches_Box_%d_Close.png", design));
    lidButtons[matchbox]->setTag(open ? kLidOpenTag : kLidClosedTag);
    if (!matchesBoxData_var[matchbox].empty()) matchesBoxData_var[matchbox][0].isOpen = open;
}

void MatchesBoxScene::closeMatchbox(int matchbox)
{
    applyLidPicture(matchbox, false);
    // The button goes off with the lid, so a spider under a closed lid cannot be tapped.
    if (!compartmentButtons[matchbox].empty()) compartmentButtons[matchbox][0]->setEnabled(false);
}

void MatchesBoxScene::openMatchbox(int matchbox)
{
    applyLidPicture(matchbox, true);
    // Enabled only when a spider hangs on the button. An empty compartment's button stays off,
    // even while a mode is armed, and its taps are handled by matchboxTouchEvent.
    if (engine::MenuItemImage* button =
            compartmentButtons[matchbox].empty() ? nullptr : compartmentButtons[matchbox][0])
        button->setEnabled(button->getChildByName(kSpiderNodeName) != nullptr);
}

// Null for a number out of range as well as for a lid whose picture failed, so callers need one
// test for both.
engine::Sprite* MatchesBoxScene::getLid(int matchbox) const
{
    return matchbox >= 0 && matchbox < static_cast<int>(matchboxLids.size()) ? matchboxLids[matchbox] : nullptr;
}

engine::MenuItemImage* MatchesBoxScene::getLidButton(int matchbox) const
{
    return matchbox >= 0 && matchbox < static_cast<int>(lidButtons.size()) ? lidButtons[matchbox] : nullptr;
}

// --- taps on the list ----------------------------------------------------------------------------

void MatchesBoxScene::matchboxTouchEvent(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    if (type == engine::Widget::TouchEventType::Began) engine::log("Matchbox touch %s", phaseName(type));
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    // Only the end of a touch acts, so a cancelled one does nothing.
    if (type != engine::Widget::TouchEventType::Ended || !widget || isPopupShowing()) return;
    const int matchbox = widget->getTag();
    engine::MenuItemImage* lidButton = getLidButton(matchbox);
    if (!lidButton) return;
    // A closed box is opened first, even while a mode is armed; placing into it then takes a
    // second tap.
    if (lidButton->getTag() == kLidClosedTag) {
        playTapSound();
        engine::log("Matchbox touch %s", phaseName(type));
        openMatchbox(matchbox);
    } else if (matchbox >= 1 && isAnyModeArmed()) {
        // The nursery is excluded, because its compartments have buttons of their own. From here a
        // later matchbox is always filled through compartment 0.
        playTapSound();
        putItem_Action(encodeMatchboxPosition(matchbox, 0));
    }
}

void MatchesBoxScene::habitatItemTouchEvent(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    if (type == engine::Widget::TouchEventType::Began || type == engine::Widget::TouchEventType::Moved)
        engine::log("Habitat item touch %s", phaseName(type));
    if (type != engine::Widget::TouchEventType::Ended) return;
    auto* picture = dynamic_cast<engine::Node*>(sender);
    const auto* place = picture ? picture->userDataAs<std::vector<int32_t>>() : nullptr;
    // Needs the three numbers stored by addHabitatItems; anything else is ignored.
    if (!place || place->size() != 3 || isPopupShowing()) return;
    playTapSound();
    engine::MenuItemImage* lidButton = getLidButton((*place)[0]);
    // Under a closed lid the tap opens the box and leaves the selection alone.
    if (lidButton && lidButton->getTag() == kLidClosedTag) {
        matchboxOpenCLoseClick_Action(lidButton);
    } else {
        currentSelectedHabitatItem.clear();
        // Copied by value, so the selection does not depend on the picture; moveHabitatItem works
        // from it later.
        currentSelectedHabitatItem = *place;
        showHabitatItemPopup();
    }
    engine::log("Habitat item touch %s", phaseName(type));
}

// With a mode armed the tag names the target compartment; without one it leads to the care screen
// of the spider there.
void MatchesBoxScene::spiderClick_Action(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button || isPopupShowing()) return;
    putItem_Action(button->getTag());
}

void MatchesBoxScene::showHabitatItemPopup() { ScreenRoutes::goToHabitatItemScreen(); }

void MatchesBoxScene::openCareScreenAt(int32_t code)
{
    // The spider node's tag is what the care screen receives; a tap on a compartment without a
    // spider does nothing.
    if (skeleton::SkeletonAnimation* spider = spiderNodeAt(code)) ScreenRoutes::goToCareScreen(spider->getTag());
}

// Used after a placement, in place of updating single buttons and pictures.
void MatchesBoxScene::reloadHomeScreen() { ScreenRoutes::goHome(); }

// --- popups --------------------------------------------------------------------------------------

bool MatchesBoxScene::isPopupShowing() const { return alert.isOpen() || isGiftPopupShowing(); }

void MatchesBoxScene::displayAlertPopup(const std::string& text, int mode) { alert.displayAlertPopup(text, mode); }

// --- finding compartments ------------------------------------------------------------------------

std::optional<MatchboxPosition> MatchesBoxScene::decodeOnScreen(int32_t code) const
{
    const int rows = static_cast<int>(compartmentButtons.size());
    for (int m = 0; m < rows; ++m) {
        // Matchbox m owns the 99 codes after its base: 203 has base 200 and gives matchbox 1,
        // compartment 2. Exact hundreds such as 200 name nothing, since compartments count from 1
        // inside a code.
        const int32_t base = 100 * (m + 1);
        if (code <= base || code >= base + 100) continue;
        const int32_t k = code - base - 1;
        // Checked against the buttons on screen, not the saved data, so a result can index
        // compartmentButtons directly.
        if (k >= static_cast<int32_t>(compartmentButtons[m].size())) return std::nullopt;
        return MatchboxPosition{m, k};
    }
    return std::nullopt;
}

engine::MenuItemImage* MatchesBoxScene::compartmentButtonAt(int32_t code) const
{
    const std::optional<MatchboxPosition> place = decodeOnScreen(code);
    return place ? compartmentButtons[place->matchbox][place->compartment] : nullptr;
}

skeleton::SkeletonAnimation* MatchesBoxScene::spiderNodeAt(int32_t code) const
{
    // Null covers both a code with no button and a compartment without a spider.
    engine::MenuItemImage* button = compartmentButtonAt(code);
    return button ? button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName) : nullptr;
}

// Null when the spider's saved position has no button on this screen.
engine::MenuItemImage* MatchesBoxScene::buttonOf(const SpiderData& spider) const
{
    return compartmentButtonAt(spider.matchboxPosition);
}
