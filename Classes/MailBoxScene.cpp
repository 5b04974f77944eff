/*
 * Lays out one cell for each delivery in the shared mailBoxData_var and keeps the cells in step
 * with it every frame. The nodes of a cell sit in rows under the same index as the delivery, and
 * its buttons carry that index plus one as their tag, which is how a tap finds its way back to the
 * data. Each frame refreshes bar and countdown and swaps the buttons when a delivery arrives. A
 * tap opens a popup for its row or, for placing, leaves the row in shared variables for the home
 * screen.
 */
#include "MailBoxScene.h"

#include <algorithm>

#include "CommanBridge.h"
#include "DeliveryCountdown.h"
#include "GameData.h"
#include "ScreenRoutes.h"
#include "ShopGrid.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Widget.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
// These three are offsets from the cell's centre: the drop is subtracted from y, the shifts are
// added to x.
constexpr float kButtonDrop = 220;
constexpr float kPlaceShift = -50;
constexpr float kRemoveShift = 90;

// In the cell panel.
const engine::Vec2 kPicturePlace{165, 380};
constexpr int kPictureZOrder = 4;
constexpr float kSpiderScale = 0.4f;
const engine::Vec2 kTitlePlace{165, 530};
constexpr float kTitleFontSize = 42;
constexpr float kTitleWidthLimit = 300;
constexpr float kTitleHeightLimit = 62;
constexpr float kInfoFontSize = 32;
constexpr float kInfoLimit = 307;
const engine::Vec2 kInfoPlace{13, 245};
const engine::Vec2 kBarPlace{13, 210};
const engine::Vec2 kDeliveryPlace{13, 180};
const engine::Vec2 kLeftMiddle{0, 0.5f};

// On the instant-delivery button.
constexpr float kInstantFontSize = 26;
const engine::Vec2 kInstantTextPlace{88, 42};
constexpr float kInstantTextLimit = 230;
constexpr engine::Color4B kInstantTextColour{154, 71, 240, 255};

engine::Label* addTextLabel(engine::Node* parent, const std::string& text, float fontSize, const engine::Vec2& place)
{
    engine::Label* label = SceneFrame::createLabel(text, fontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    label->setPosition(place);
    parent->addChild(label);
    return label;
}

// Scale and enabled flag change together. The flag on the Remove button also serves as the record
// of the row's state that update compares with, so it must not be switched on its own.
void setShown(engine::MenuItemImage* button, bool shown)
{
    button->setScale(shown ? 1.0f : 0.0f);
    button->setEnabled(shown);
}

}  // namespace

bool MailBoxScene::init()
{
    if (!SceneFrame::init()) return false;
    // The mailbox rows the home screen was told to place may move once the mailbox is open.
    isAddSpider = false;
    currentAddSpider = -1;
    isAddHabitatItem = false;
    currentAddHabitatItem = -1;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    // The show and hide handlers of the popups use mailListView, which createMainMenu has set by
    // now.
    if (!createRemoveItemPopup() || !createInstantDeliveryPopup() || !createAlertPopup()) return false;
    addScreenParticles();
    return true;
}

// --- the list and its cells ------------------------------------------------------------------

void MailBoxScene::createMainMenu()
{
    // Fixed for the life of the view. Later loops and taps take the smaller of this and the
    // current mailbox size.
    rowCount = static_cast<int>(mailBoxData_var.size());
    const ShopGrid::CellList list = ShopGrid::createCellList(this, rowCount);
    mailListView = list.list;
    engine::Widget* content = list.content;

    placeMenu = engine::Menu::create();
    instantMenu = engine::Menu::create();
    removeMenu = engine::Menu::create();
    // Sized before the loop because createCell and addCellButtons write into their row by index.
    rows.resize(static_cast<size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        const engine::Vec2 centre = ShopGrid::cellCentre(row, rowCount);
        createCell(row, content, centre);
        addCellButtons(row, centre);
    }
    // With the menus at the origin of the content, button positions use the same coordinates as
    // the cell panels.
    for (engine::Menu* menu : {instantMenu, placeMenu, removeMenu}) {
        menu->setPosition(0, 0);
        content->addChild(menu);
    }
    // The state is set here without comparing. All buttons start hidden and disabled, which update
    // would take for a pending row already shown correctly, so the instant-delivery button of a
    // pending row would never appear.
    for (int row = 0; row < rowCount; ++row) {
        refreshRow(row);
        showRowState(row, DeliveryCountdown::isDelivered(mailBoxData_var[static_cast<size_t>(row)]));
    }
    scheduleUpdate();
}

void MailBoxScene::createCell(int row, engine::Node* content, const engine::Vec2& centre)
{
    const MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    engine::Sprite* panel = engine::Sprite::create("MailBox_Panel.png");
    // An empty sprite stands in for a missing panel, so the labels and the bar still have a
    // parent.
    if (!panel) panel = engine::Sprite::create();
    panel->setPosition(centre);
    content->addChild(panel);
    addCellPicture(delivery, panel);

    // Any type other than kSpiderItemType is treated as a habitat item, here as in the other
    // places that test it.
    const bool spider = delivery.itemType == kSpiderItemType;
    engine::Label* title =
        addTextLabel(panel, spider ? delivery.spiderData.name : delivery.habitatData.name, kTitleFontSize, kTitlePlace);
    title->setName("title");
    fitLabelWidthOrHeight(title, kTitleWidthLimit, kTitleHeightLimit);

    const std::string info = spider ? format("Rarity: %d (%s)", delivery.spiderData.rarity,
                                             SpiderLooks::typeName(delivery.spiderData.spiderType).c_str())
                                    : format("Strength: %d", delivery.habitatData.strength);
    engine::Label* infoLabel = addTextLabel(panel, info, kInfoFontSize, kInfoPlace);
    infoLabel->setAnchorPoint(kLeftMiddle);
    infoLabel->setName("rarity");
    fitLabelWidth(infoLabel, kInfoLimit);

    Row& cell = rows[static_cast<size_t>(row)];
    cell.panel = panel;
    engine::Sprite* barBack = engine::Sprite::create("MailBox_Progressbar_Back.png");
    if (!barBack) barBack = engine::Sprite::create();
    barBack->setAnchorPoint(kLeftMiddle);
    barBack->setPosition(kBarPlace);
    barBack->setName("progress");
    panel->addChild(barBack);
    cell.bar = addProgressBar(barBack, engine::Sprite::create("MailBox_Progressbar_Front.png"));
    cell.bar->setName("progress");

    // Stays empty until refreshRow writes the first countdown; createMainMenu does that once all
    // cells exist.
    cell.deliveryLabel = addTextLabel(panel, "", kInfoFontSize, kDeliveryPlace);
    cell.deliveryLabel->setAnchorPoint(kLeftMiddle);
    cell.deliveryLabel->setName("delivery");
}

void MailBoxScene::addCellPicture(const MailBoxData& delivery, engine::Sprite* panel)
{
    // Stays null when the animation or the icon cannot be created, and the cell is then shown
    // without a picture. A spider that fails does not fall through to the habitat icon.
    engine::Node* picture = nullptr;
    if (delivery.itemType == kSpiderItemType) {
        if (skeleton::SkeletonAnimation* spider = SpiderLooks::createAnimation(delivery.spiderData)) {
            spider->setScale(kSpiderScale);
            spider->setName("spider");
            picture = spider;
        }
    } else if (engine::Sprite* icon = engine::Sprite::create(format("habitat_%d.png", delivery.habitatData.No))) {
        icon->setName("icon");
        picture = icon;
    }
    if (!picture) return;
    picture->setPosition(kPicturePlace);
    panel->addChild(picture, kPictureZOrder);
}

void MailBoxScene::addCellButtons(int row, const engine::Vec2& centre)
{
    const MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    // The third cell is row 2 and gets tag 3; tappedRow subtracts one to reach row 2 again.
    const int tag = row + 1;
    // With a centre at (300, 1000) the instant button sits at (300, 780), Place at (250, 780) and
    // Remove at (390, 780). Instant and Place are only 50 apart, which works because showRowState
    // never shows both.
    const float y = centre.y - kButtonDrop;
    Row& cell = rows[static_cast<size_t>(row)];
    cell.instantItem = createButton("MailBox_Potion_Button.png", tag, {centre.x, y},
                                    [this](engine::Ref* sender) { instantMenuAction(sender); });
    engine::Label* cost = createLabel(
        format("Instant delivery\n%d Potion", DeliveryCountdown::instantDeliveryCost(delivery)), kInstantFontSize);
    cost->setTextColor(kInstantTextColour);
    cost->setAnchorPoint(kLeftMiddle);
    cost->setPosition(kInstantTextPlace);
    cost->setName("instant");
    fitLabelWidth(cost, kInstantTextLimit);
    cell.instantItem->addChild(cost);
    cell.placeItem = createButton("MailBox_Place.png", tag, {centre.x + kPlaceShift, y},
                                  [this](engine::Ref* sender) { placeMenuAction(sender); });
    cell.removeItem = createButton("MailBox_Remove.png", tag, {centre.x + kRemoveShift, y},
                                   [this](engine::Ref* sender) { closeMenuAction(sender); });
    // Hidden until createMainMenu knows from the delivery which of them apply.
    for (engine::MenuItemImage* button : {cell.instantItem, cell.placeItem, cell.removeItem}) setShown(button, false);
    instantMenu->addChild(cell.instantItem);
    placeMenu->addChild(cell.placeItem);
    removeMenu->addChild(cell.removeItem);
}

// --- the countdown ---------------------------------------------------------------------------

void MailBoxScene::update(float /*dt*/)
{
    // The rows are those of the build; the mailbox never grows or shrinks under an open view,
    // and a row that is gone is simply not touched.
    const int shown = std::min(rowCount, static_cast<int>(mailBoxData_var.size()));
    for (int row = 0; row < shown; ++row) {
        refreshRow(row);
        const bool delivered = DeliveryCountdown::isDelivered(mailBoxData_var[static_cast<size_t>(row)]);
        // The buttons are touched only in the frame where the state changes, for example when a
        // pending delivery arrives.
        if (delivered != rows[static_cast<size_t>(row)].removeItem->isEnabled()) showRowState(row, delivered);
    }
}

void MailBoxScene::refreshRow(int row)
{
    MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    const int64_t minutesLeft = DeliveryCountdown::countDown(delivery, CommanBridge::getCurrentTime());
    Row& cell = rows[static_cast<size_t>(row)];
    // Set ahead of the early return so that the bar follows every frame, while the text is
    // rewritten only when the minutes change.
    cell.bar->setPercentage(static_cast<float>(delivery.processPercentage));
    // shownMinutesLeft starts at -1, so a first result of 0 or more always writes the label. After
    // that 12 followed by 12 returns here, and 12 followed by 11 writes again.
    if (minutesLeft == cell.shownMinutesLeft) return;
    cell.shownMinutesLeft = minutesLeft;
    cell.deliveryLabel->setString(DeliveryCountdown::countdownText(minutesLeft));
    // Each new text has its own width, so the fit is repeated with it.
    fitLabelWidth(cell.deliveryLabel, kInfoLimit);
}

// Remove and Place belong to a delivered row, the instant button to a pending one; the two sets
// exclude each other.
void MailBoxScene::showRowState(int row, bool delivered)
{
    Row& cell = rows[static_cast<size_t>(row)];
    setShown(cell.removeItem, delivered);
    setShown(cell.placeItem, delivered);
    setShown(cell.instantItem, !delivered);
}

// --- the cell buttons ------------------------------------------------------------------------

int MailBoxScene::tappedRow(engine::Ref* sender) const
{
    // The callers treat any negative result as a tap to ignore, so every refusal gives -1.
    engine::Node* button = tappedNode(sender);
    if (!button || isPopupOpen()) return -1;
    const int row = button->getTag() - 1;
    // Protects the indexing in the callers. With 5 cells built and 4 deliveries left, row 4 is
    // refused although its button exists.
    if (row < 0 || row >= std::min(rowCount, static_cast<int>(mailBoxData_var.size()))) return -1;
    return row;
}

void MailBoxScene::instantMenuAction(engine::Ref* sender)
{
    const int row = tappedRow(sender);
    if (row < 0) return;
    playTapSound();
    displayInstantDeliveryPopup(row);
}

void MailBoxScene::closeMenuAction(engine::Ref* sender)
{
    const int row = tappedRow(sender);
    if (row < 0) return;
    // A row of 0 or more means that tappedNode accepted the sender, which the cast relies on.
    buttonClickAction(static_cast<engine::Node*>(sender));
    displayRemoveItemPopup(row);
}

void MailBoxScene::placeMenuAction(engine::Ref* sender)
{
    const int row = tappedRow(sender);
    if (row < 0) return;
    buttonClickAction(static_cast<engine::Node*>(sender));
    // Only the index is handed over and the delivery stays in the mailbox. The index is good only
    // while the order of mailBoxData_var is unchanged; init clears these flags when a mailbox is
    // opened again.
    if (mailBoxData_var[static_cast<size_t>(row)].itemType == kSpiderItemType) {
        currentAddSpider = row;
        isAddSpider = true;
    } else {
        currentAddHabitatItem = row;
        isAddHabitatItem = true;
    }
    node_menu = nullptr;
    ScreenRoutes::goHome();
}
