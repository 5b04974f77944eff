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
constexpr float kPopupTextLimit = 810;
constexpr float kLeftPart = 0.28f;
constexpr float kRightPart = 0.72f;
constexpr float kInstantLabelPart = 0.58f;
constexpr float kInstantButtonY = 140;
constexpr float kQuestionPart = 0.68f;
constexpr float kWarningPart = 0.4f;
constexpr float kRemoveButtonY = 130;

constexpr const char* kNotEnoughPotions = "You don\u2019t have enough\npotions to instantly deliver\nthis item.";

engine::Label* addPopupLabel(engine::Sprite* panel, const std::string& text, float heightPart)
{
    const engine::Size& size = panel->getContentSize();
    engine::Label* label = SceneFrame::createLabel(text, kPopupFontSize);
    label->setTextColor(SceneFrame::kPopupTextColour);
    label->setAlignment(engine::TextHAlignment::Center);
    label->setPosition(size.width / 2, size.height * heightPart);
    SceneFrame::fitLabelWidth(label, kPopupTextLimit);
    panel->addChild(label);
    return label;
}

// A popup button at a part of the panel's width; without its picture it still exists.
engine::MenuItemImage* addPopupButton(engine::Menu* menu, const std::string& picture, int tag, float widthPart, float y,
                                      const engine::MenuCallback& onTap)
{
    engine::MenuItemImage* button = engine::MenuItemImage::create(picture, picture, onTap);
    if (!button) button = engine::MenuItemImage::create("", "", onTap);
    button->setTag(tag);
    const engine::Node* panel = menu->getParent();
    button->setPosition(panel->getContentSize().width * widthPart, y);
    menu->addChild(button);
    return button;
}

engine::Menu* addPopupMenu(engine::Sprite* panel)
{
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    panel->addChild(menu);
    return menu;
}

}  // namespace

void MailBoxScene::locksListAndPanel(PopupFrame& popup)
{
    popup.onShow = [this] {
        mailListView->setEnabled(false);
        TopBottomPanel::lockPanelOf(this, true);
    };
    popup.onHide = [this] {
        mailListView->setEnabled(true);
        TopBottomPanel::lockPanelOf(this, false);
    };
}

// --- instant delivery ------------------------------------------------------------------------

bool MailBoxScene::createInstantDeliveryPopup()
{
    if (!instantDeliveryPopup.build(this, "Sell_Popup.png")) return false;
    locksListAndPanel(instantDeliveryPopup);
    engine::Sprite* panel = instantDeliveryPopup.panel();
    instantDeliveryLabel = addPopupLabel(panel, "", kInstantLabelPart);
    engine::Menu* menu = addPopupMenu(panel);
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { instantDeliveryMenuAction(sender); };
    instantDeliveryItems = {
        addPopupButton(menu, "MailBox_Potions.png", kPotionsTag, kLeftPart, kInstantButtonY, onTap),
        addPopupButton(menu, "Add_Friend_Continue.png", kContinueTag, kRightPart, kInstantButtonY, onTap),
        addPopupButton(menu, "Sell_Cancle.png", kCancelTag, kLeftPart, kInstantButtonY, onTap),
        addPopupButton(menu, "MailBox_Use.png", kUseTag, kRightPart, kInstantButtonY, onTap),
    };
    for (engine::MenuItemImage* button : instantDeliveryItems) button->setScale(0);
    return true;
}

engine::MenuItemImage* MailBoxScene::getInstantDeliveryItem(int tag) const
{
    for (engine::MenuItemImage* button : instantDeliveryItems)
        if (button->getTag() == tag) return button;
    return nullptr;
}

void MailBoxScene::displayInstantDeliveryPopup(int row)
{
    instantDeliveryRow = row;
    const int32_t cost = DeliveryCountdown::instantDeliveryCost(mailBoxData_var[static_cast<size_t>(row)]);
    const bool affordable = my_info.potions >= 1 && my_info.potions >= cost;
    instantDeliveryLabel->setString(affordable ? format("Use %d potion to instantly\ndeliver this shipment?", cost)
                                               : kNotEnoughPotions);
    fitLabelWidth(instantDeliveryLabel, kPopupTextLimit);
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
    const int32_t cost = DeliveryCountdown::instantDeliveryCost(delivery);
    if (my_info.potions < cost) return;
    my_info.potions -= cost;
    DeliveryCountdown::deliverNow(delivery);
    // The potions paid and the delivery they bought reach the store together.
    GameApplication::updateUserDataWithCollections();
    update(0);
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) panel->updatePanelData();
}

// --- removal ---------------------------------------------------------------------------------

bool MailBoxScene::createRemoveItemPopup()
{
    if (!removeItemPopup.build(this, "Sell_Popup.png")) return false;
    locksListAndPanel(removeItemPopup);
    engine::Sprite* panel = removeItemPopup.panel();
    removeItemLabel = addPopupLabel(panel, "", kQuestionPart);
    addPopupLabel(panel, "You will permanently lose this\nitem!", kWarningPart);
    engine::Menu* menu = addPopupMenu(panel);
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { removeItemMenuAction(sender); };
    removeItemButton = addPopupButton(menu, "MailBox_Remove_Item.png", kRemoveTag, kLeftPart, kRemoveButtonY, onTap);
    keepItemButton = addPopupButton(menu, "MailBox_Keep.png", kKeepTag, kRightPart, kRemoveButtonY, onTap);
    return true;
}

void MailBoxScene::displayRemoveItemPopup(int row)
{
    removeItemRow = row;
    const MailBoxData& delivery = mailBoxData_var[static_cast<size_t>(row)];
    const std::string& name =
        delivery.itemType == kSpiderItemType ? delivery.spiderData.name : delivery.habitatData.name;
    removeItemLabel->setString(format("Remove this\n%s\nfrom your Mailbox?", name.c_str()));
    fitLabelWidth(removeItemLabel, kPopupTextLimit);
    removeItemPopup.show();
}

void MailBoxScene::closeRemoveItemPopup() { removeItemPopup.hide(); }

void MailBoxScene::removeItemMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    playTapSound();
    switch (button->getTag()) {
    case kKeepTag:
        closeRemoveItemPopup();
        break;
    case kRemoveTag:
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
    hooks.onContinue = [this] { ScreenRoutes::closeMenuView(this); };
    if (!alert.createAlertPopup(this, AlertPopup::Form::Basic, std::move(hooks))) return false;
    if (mailBoxData_var.empty()) alert.displayAlertPopup("Mailbox is empty.");
    return true;
}
