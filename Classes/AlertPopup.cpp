#include "AlertPopup.h"

#include "SceneFrame.h"
#include "TopBottomPanel.h"

namespace {

constexpr float kFontSize = 52;
constexpr float kLabelWidthPart = 0.9f;
constexpr float kLabelHeightPart = 0.58f;
constexpr float kLabelMaxWidth = 810;
constexpr float kButtonY = 140;
constexpr float kCentrePart = 0.5f;
constexpr float kLeftPart = 0.28f;
constexpr float kRightPart = 0.72f;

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
    hooks.onOpen = [owner] { TopBottomPanel::lockPanelOf(owner, true); };
    hooks.onClose = [owner] { TopBottomPanel::lockPanelOf(owner, false); };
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
    alertLabel->setPosition(size.width * kCentrePart, size.height * kLabelHeightPart);
    alertLabel->setDimensions(size.width * kLabelWidthPart, 0);
    alertLabel->setTextColor(SceneFrame::kPopupTextColour);
    alertLabel->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    SceneFrame::fitLabelWidth(alertLabel, kLabelMaxWidth);
    panel->addChild(alertLabel);

    alertMenu = engine::Menu::create();
    alertMenu->setPosition(0, 0);
    alertContinueItem = addItem("Add_Friend_Continue.png", kCloseTag, kCentrePart);
    if (form == Form::Extended) {
        alertCancelItem = addItem("Add_Friend_Cancel.png", kCloseTag, kLeftPart);
        alertBuyItem = addItem("Popup_Buy.png", kBuyTag, kRightPart);
        alertMailboxItem = addItem("SpiderMart_Mailbox.png", kMailboxTag, kLeftPart);
    }
    panel->addChild(alertMenu);
    return true;
}

engine::MenuItemImage* AlertPopup::addItem(const std::string& picture, int tag, float xPart)
{
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        picture, picture, [this](engine::Ref* sender) { alertMenuAction(sender); });
    if (!item) item = engine::MenuItemImage::create("", "", [this](engine::Ref* sender) { alertMenuAction(sender); });
    item->setTag(tag);
    item->setPosition(popup.panel()->getContentSize().width * xPart, kButtonY);
    alertMenu->addChild(item);
    return item;
}

void AlertPopup::show(const std::string& text)
{
    if (!popup.isBuilt()) return;
    alertLabel->setString(text);
    popup.show();
}

void AlertPopup::displayAlertPopup(const std::string& text)
{
    show(text);
}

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
        alertContinueItem->setPosition(panelWidth * kCentrePart, kButtonY);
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
        alertContinueItem->setPosition(panelWidth * kRightPart, kButtonY);
        break;
    default:
        break;
    }
}

void AlertPopup::closeAlertPopup(bool atOnce)
{
    popup.hide(atOnce);
}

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
