// The mailbox's popups: instant delivery, removal and the empty-mailbox alert.
#include "DeliveryCountdown.h"
#include "GameApplication.h"
#include "GameData.h"
#include "MailBoxScene.h"
#include "ScreenRoutes.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kPopupFontSize = 52;
constexpr float kQuestionPart = 0.68f;
constexpr float kWarningPart = 0.4f;
constexpr float kRemoveButtonY = 130;

constexpr const char* kNotEnoughPotions = "You don\u2019t have enough\npotions to instantly deliver\nthis item.";

engine::Label* addPopupLabel(PopupFrame& popup, const std::string& text, float heightPart)
{
    engine::Label* label = popup.addMessageLabel(kPopupFontSize, heightPart);
    PopupFrame::setMessage(label, text);
    return label;
}

}  // namespace

// Sets the show and hide handlers of one popup as a matching pair: what onShow disables and holds,
// onHide enables and releases. The lock is looked up once, here, and copied into both handlers, so
// both work on the same one. They also capture this, which is fine as the popups are members of
// the scene.
void MailBoxScene::locksListAndPanel(PopupFrame& popup)
{
    const TopBottomPanel::PopupLock lock = TopBottomPanel::popupLockOf(this);
    popup.onShow = [this, lock] {
        mailListView->setEnabled(false);
        lock.hold();
    };
    popup.onHide = [this, lock] {
        mailListView->setEnabled(true);
        lock.release();
    };
}

// --- instant delivery ------------------------------------------------------------------------

bool MailBoxScene::createInstantDeliveryPopup()
{
    if (!instantDeliveryPopup.build(this, "Sell_Popup.png")) return false;
    locksListAndPanel(instantDeliveryPopup);
    PopupFrame& popup = instantDeliveryPopup;
    instantDeliveryLabel = addPopupLabel(popup, "", PopupFrame::kMessageHeightPart);
    engine::Menu* menu = popup.addButtonMenu();
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { instantDeliveryMenuAction(sender); };
    // Two pairs share the same two places: Potions and Cancel on the left, Continue and Use on the
    // right. Only one pair may be visible at a time.
    instantDeliveryItems = {
        popup.addButtonAt(menu, "MailBox_Potions.png", kPotionsTag, PopupFrame::kLeftPart, onTap),
        popup.addButtonAt(menu, "Add_Friend_Continue.png", kContinueTag, PopupFrame::kRightPart, onTap),
        popup.addButtonAt(menu, "Sell_Cancle.png", kCancelTag, PopupFrame::kLeftPart, onTap),
        popup.addButtonAt(menu, "MailBox_Use.png", kUseTag, PopupFrame::kRightPart, onTap),
    };
    // All four start at scale 0; displayInstantDeliveryPopup brings out the pair that fits the
    // balance.
    for (engine::MenuItemImage* button : instantDeliveryItems) button->setScale(0);
    return true;
}

// Searches by tag, so the order of the vector does not matter. displayInstantDeliveryPopup uses
// the result without a null check, so each tag it asks for must be among those built above.
engine::MenuItemImage* MailBoxScene::getInstantDeliveryItem(int tag) const
{
    for (engine::MenuItemImage* button : instantDeliveryItems)
        if (button->getTag() == tag) return button;
    return nullptr;
}

void MailBoxScene::displayInstantDeliveryPopup(int row)
{
    // Kept for the Use button, which is tapped in a later frame and knows only its own tag.
    instantDeliveryRow = row;
    const int32_t cost = DeliveryCountdown::instantDeliveryCost(mailBoxData_var[static_cast<size_t>(row)]);
    // At least one potion is needed even if the cost is 0. With a cost of 5, a balance of 5 is
    // enough and 4 is not; a balance of 0 never is.
    const bool affordable = my_info.potions >= 1 && my_info.potions >= cost;
    PopupFrame::setMessage(
        instantDeliveryLabel,
        affordable ? format("Use %d potion to instantly\ndeliver this shipment?", cost) : kNotEnoughPotions);
    getInstantDeliveryItem(kPotionsTag)->setScale(affordable ? 0.0f : 1.0f);
    getInstantDeliveryItem(kContinueTag)->setScale(affordable ? 0.0f : 1.0f);
    getInstantDeliveryItem(kCancelTag)->setScale(affordable ? 1.0f : 0.0f);
    getInstantDeliveryItem(kUseTag)->setScale(affordable ? 1.0f : 0.0f);
    instantDeliveryPopup.show();
}

void MailBoxScene::closeInstantDeliveryPopup() { instantDeliveryPopup.hide(); }

void MailBoxScene::instantDeliveryMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    playTapSound();
    switch (button->getTag()) {
    case kPotionsTag:
        ScreenRoutes::switchMenuView(this, MenuView::kPotions);
        break;
    case kContinueTag:
    case kCancelTag:
        closeInstantDeliveryPopup();
        break;
    case kUseTag:
        // The question is closed first. deliverInstantly then checks the stored row afresh,
        // because the countdown kept running while the popup was open.
        closeInstantDeliveryPopup();
        deliverInstantly(instantDeliveryRow);
        break;
    default:
        break;
    }
}

void MailBoxScene::deliverInstantly(int row)
{
    if (row < 0 || row >= std::min(rowCount, static_cast<int>(mailBoxData_var.size()))) return;
    MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    // It may have arrived while the question was open: nothing is left to pay for.
    if (DeliveryCountdown::isDelivered(delivery)) {
        engine::log("Mailbox row %d arrived before Use: no potions spent", row);
        return;
    }
    // Worked out again rather than carried over from the question, and the balance is tested
    // against this figure. With 7 potions and a cost of 5, 2 remain; with 4 nothing is changed, so
    // the subtraction cannot take the balance below 0.
    const int32_t cost = DeliveryCountdown::instantDeliveryCost(delivery);
    if (my_info.potions < cost) return;
    my_info.potions -= cost;
    DeliveryCountdown::deliverNow(delivery);
    // The potions paid and the delivery they bought reach the store together.
    GameApplication::updateUserDataWithCollections();
    // Refreshes bar, countdown and buttons at once instead of in the next frame; the 0 has no
    // effect because update ignores its argument.
    update(0);
    // The panel is told after the payment so that it works from the reduced balance. There may be
    // no panel, hence the test.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) panel->updatePanelData();
}

// --- removal ---------------------------------------------------------------------------------

bool MailBoxScene::createRemoveItemPopup()
{
    if (!removeItemPopup.build(this, "Sell_Popup.png")) return false;
    locksListAndPanel(removeItemPopup);
    PopupFrame& popup = removeItemPopup;
    // Created empty because the question names the item; displayRemoveItemPopup fills it on each
    // opening. The warning below is the same for every item and needs no member.
    removeItemLabel = addPopupLabel(popup, "", kQuestionPart);
    addPopupLabel(popup, "You will permanently lose this\nitem!", kWarningPart);
    engine::Menu* menu = popup.addButtonMenu();
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { removeItemMenuAction(sender); };
    removeItemButton =
        popup.addButtonAt(menu, "MailBox_Remove_Item.png", kRemoveTag, PopupFrame::kLeftPart, onTap, kRemoveButtonY);
    keepItemButton =
        popup.addButtonAt(menu, "MailBox_Keep.png", kKeepTag, PopupFrame::kRightPart, onTap, kRemoveButtonY);
    return true;
}

void MailBoxScene::displayRemoveItemPopup(int row)
{
    // Remembered by index, as the Remove button in the popup carries its own tag and not the row.
    removeItemRow = row;
    const MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    // Refers to the name inside the delivery without copying it, so it must be used before the
    // mailbox changes.
    const std::string& name =
        delivery.itemType == kSpiderItemType ? delivery.spiderData.name : delivery.habitatData.name;
    PopupFrame::setMessage(removeItemLabel, format("Remove this\n%s\nfrom your Mailbox?", name.c_str()));
    removeItemPopup.show();
}

void MailBoxScene::closeRemoveItemPopup() { removeItemPopup.hide(); }

void MailBoxScene::removeItemMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    playTapSound();
    // Tags are unique only within one popup: 1 is Keep here but Potions in the instant-delivery
    // popup, so each popup needs its own handler.
    switch (button->getTag()) {
    case kKeepTag:
        closeRemoveItemPopup();
        break;
    case kRemoveTag:
        // Erasing row 1 of 4 moves rows 2 and 3 down to 1 and 2, while the cells and tags of this
        // view keep their old numbers. That is why the view is replaced afterwards and not merely
        // refreshed.
        if (removeItemRow >= 0 && removeItemRow < static_cast<int>(mailBoxData_var.size()))
            mailBoxData_var.erase(mailBoxData_var.begin() + removeItemRow);
        // A fresh mailbox shows the rows that are left.
        ScreenRoutes::switchMenuView(this, MenuView::kMailbox);
        break;
    default:
        break;
    }
}

// --- the empty mailbox -----------------------------------------------------------------------

bool MailBoxScene::createAlertPopup()
{
    AlertPopup::Hooks hooks;
    // Continue closes the whole mailbox view and not just the alert, since an empty list offers
    // nothing to do.
    hooks.onContinue = [this] { ScreenRoutes::closeMenuView(this); };
    if (!alert.createAlertPopup(this, AlertPopup::Form::Basic, std::move(hooks))) return false;
    // Opened during init, after createAlertPopup has taken the hook, so that Continue already
    // works when the alert appears.
    if (mailBoxData_var.empty()) alert.displayAlertPopup("Mailbox is empty.");
    return true;
}
