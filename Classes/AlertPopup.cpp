#include "AlertPopup.h"

#include "SceneFrame.h"
#include "TopBottomPanel.h"

namespace {

constexpr float kFontSize = 52;
constexpr float kLabelWidthPart = 0.9f;
constexpr float kLabelMaxWidth = 810;

void showItem(engine::MenuItemImage* item, bool shown)
{
    // A pulse still running would bring back the scale it started from.
    item->stopAllActions();
    item->setScale(shown ? 1.0f : 0.0f);
}

}  // namespace

AlertPopupHooks AlertPopupHooks::lockingPanelOf(engine::Node* owner)
{
    AlertPopupHooks hooks;
    TopBottomPanel::PopupLock lock = TopBottomPanel::popupLockOf(owner);
    hooks.onOpen = std::move(lock.hold);
    hooks.onClose = std::move(lock.release);
    return hooks;
}

bool AlertPopup::createAlertPopup(engine::Node* host, Form alertForm, Hooks alertHooks)
{
    if (!popup.build(host, "Sell_Popup.png")) return false;
    form = alertForm;
    hooks = std::move(alertHooks);
    popup.onShow = hooks.onOpen;
    popup.onHide = hooks.onClose;

    engine::Sprite* panel = popup.panel();
    const engine::Size size = panel->getContentSize();
    alertLabel = SceneFrame::createLabel("", kFontSize);
    alertLabel->setPosition(size.width * PopupFrame::kCentrePart, size.height * PopupFrame::kMessageHeightPart);
    alertLabel->setDimensions(size.width * kLabelWidthPart, 0);
    alertLabel->setTextColor(SceneFrame::kPopupTextColour);
    alertLabel->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    SceneFrame::fitLabelWidth(alertLabel, kLabelMaxWidth);
    panel->addChild(alertLabel);

    alertMenu = popup.addButtonMenu();
    alertContinueItem = addItem("Add_Friend_Continue.png", kCloseTag, PopupFrame::kCentrePart);
    if (form == Form::Extended) {
        alertCancelItem = addItem("Add_Friend_Cancel.png", kCloseTag, PopupFrame::kLeftPart);
        alertBuyItem = addItem("Popup_Buy.png", kBuyTag, PopupFrame::kRightPart);
        alertMailboxItem = addItem("SpiderMart_Mailbox.png", kMailboxTag, PopupFrame::kLeftPart);
    }
    return true;
}

engine::MenuItemImage* AlertPopup::addItem(const std::string& picture, int tag, float xPart)
{
    return popup.addButtonAt(alertMenu, picture, tag, xPart, [this](engine::Ref* sender) { alertMenuAction(sender); });
}

void AlertPopup::show(const std::string& text)
{
    if (!popup.isBuilt()) return;
    alertLabel->setString(text);
    popup.show();
}

void AlertPopup::displayAlertPopup(const std::string& text) { show(text); }

void AlertPopup::displayAlertPopup(const std::string& text, int mode)
{
    show(text);
    if (form == Form::Extended) applyMode(mode);
}

void AlertPopup::applyMode(int mode)
{
    const float panelWidth = popup.panel()->getContentSize().width;
    switch (mode) {
    case kMessage:
        showItem(alertCancelItem, false);
        showItem(alertBuyItem, false);
        showItem(alertMailboxItem, false);
        showItem(alertContinueItem, true);
        alertContinueItem->setPosition(panelWidth * PopupFrame::kCentrePart, PopupFrame::kButtonY);
        break;
    case kBuyConfirmation:
        showItem(alertCancelItem, true);
        showItem(alertBuyItem, true);
        showItem(alertMailboxItem, false);
        showItem(alertContinueItem, false);
        break;
    case kMailboxFull:
        showItem(alertCancelItem, false);
        showItem(alertBuyItem, false);
        showItem(alertMailboxItem, true);
        showItem(alertContinueItem, true);
        alertContinueItem->setPosition(panelWidth * PopupFrame::kRightPart, PopupFrame::kButtonY);
        break;
    default:
        break;
    }
}

void AlertPopup::closeAlertPopup(bool atOnce) { popup.hide(atOnce); }

void AlertPopup::alertMenuAction(engine::Ref* sender)
{
    engine::Node* item = SceneFrame::tappedNode(sender);
    if (!item) return;
    switch (item->getTag()) {
    case kCloseTag:
        SceneFrame::buttonClickAction(item);
        closeAlertPopup();
        if (hooks.onContinue) hooks.onContinue();
        break;
    case kBuyTag:
        SceneFrame::playTapSound();
        closeAlertPopup(true);
        if (hooks.onBuy) hooks.onBuy();
        break;
    case kMailboxTag:
        SceneFrame::buttonClickAction(item);
        if (hooks.onMailbox) hooks.onMailbox();
        break;
    default:
        break;
    }
}
