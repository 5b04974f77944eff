/*
 * Builds a message box on a host screen and turns its button taps into calls of the host's hooks.
 * createAlertPopup has to succeed first, since show does nothing on an unbuilt popup. Each showing
 * then sets the text, opens the frame and, in the extended form, picks the buttons by mode.
 * alertMenuAction lets the base class filter the taps and runs the hook of the button that
 * answered.
 */
#include "AlertPopup.h"

#include "SceneFrame.h"
#include "TopBottomPanel.h"

namespace {

constexpr float kFontSize = 52;
constexpr float kLabelWidthPart = 0.9f;
constexpr float kLabelMaxWidth = 810;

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
    // The frame gets its own copies of these two hooks and runs them itself; the other three are
    // called from alertMenuAction.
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

    // Continue and Cancel get the same tag, so both take the kCloseTag branch and both run
    // onContinue.
    addButtons({kCloseTag, kCloseTag, kBuyTag, kMailboxTag},
               form == Form::Extended ? Buttons::All : Buttons::ContinueOnly,
               [this](engine::Ref* sender) { alertMenuAction(sender); });
    return true;
}

void AlertPopup::show(const std::string& text)
{
    if (!popup.isBuilt()) return;
    alertLabel->setString(text);
    showAndAwait();
}

void AlertPopup::displayAlertPopup(const std::string& text) { show(text); }

void AlertPopup::displayAlertPopup(const std::string& text, int mode)
{
    show(text);
    // Mode 2, for example, picks the second entry, Cancel and Buy. A mode outside 1 to 3 still
    // shows the text, with the buttons as they were.
    if (form == Form::Extended) revealMode(mode, {Set::Continue, Set::CancelAndBuy, Set::MailboxAndContinue});
}

void AlertPopup::closeAlertPopup(bool atOnce) { close(atOnce); }

void AlertPopup::alertMenuAction(engine::Ref* sender)
{
    engine::Node* item = answeringButton(sender);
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
    // Does not close the popup. The answer is already taken, so its buttons stay dead until the
    // next showing.
    case kMailboxTag:
        SceneFrame::buttonClickAction(item);
        if (hooks.onMailbox) hooks.onMailbox();
        break;
    default:
        break;
    }
}
