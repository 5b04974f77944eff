/*
 * Gives derived popups their buttons, the choice of buttons per mode and the rule that one tap
 * answers a showing. addButtons needs the frame to be built already; showAndAwait then opens it
 * and arms the flag that answeringButton and close clear. Visibility is a matter of scale, so
 * hidden buttons keep their place on the menu.
 */
#include "AnswerPopup.h"

#include "SceneFrame.h"

void AnswerPopup::addButtons(const Tags& tags, Buttons buttons, const engine::MenuCallback& onTap)
{
    engine::Menu* menu = popup.addButtonMenu();
    continueItem = popup.addButtonAt(menu, "Add_Friend_Continue.png", tags.cont, PopupFrame::kCentrePart, onTap);
    // The remaining pointers stay null, which hideButtons and place skip.
    if (buttons == Buttons::ContinueOnly) return;
    cancelItem = popup.addButtonAt(menu, "Add_Friend_Cancel.png", tags.cancel, PopupFrame::kLeftPart, onTap);
    buyButton = popup.addButtonAt(menu, "Popup_Buy.png", tags.buy, PopupFrame::kRightPart, onTap);
    if (buttons == Buttons::All)
        mailboxItem = popup.addButtonAt(menu, "SpiderMart_Mailbox.png", tags.mailbox, PopupFrame::kLeftPart, onTap);
}

void AnswerPopup::hideButtons()
{
    for (engine::MenuItemImage* item : {continueItem, cancelItem, buyButton, mailboxItem})
        if (item) item->setScale(0);
}

void AnswerPopup::place(engine::MenuItemImage* item, bool shown, float widthPart)
{
    if (!item) return;
    // A pulse still running would bring back the scale it started from.
    item->stopAllActions();
    item->setScale(shown ? 1.0f : 0.0f);
    item->setPosition(popup.panel()->getContentSize().width * widthPart, PopupFrame::kButtonY);
}

bool AnswerPopup::revealMode(int mode, const SetsByMode& sets)
{
    // Modes count from 1 and the array from 0: mode 3 reads sets[2], while 0 and 4 are refused
    // before the subscript.
    if (mode < 1 || mode > static_cast<int>(sets.size())) return false;
    const Set set = sets[static_cast<size_t>(mode - 1)];
    const bool mailboxSet = set == Set::MailboxAndContinue;
    // Refused before the first place call, so the buttons of the last showing are untouched.
    if (mailboxSet && !mailboxItem) return false;
    const bool question = set == Set::CancelAndBuy;
    place(continueItem, !question, mailboxSet ? PopupFrame::kRightPart : PopupFrame::kCentrePart);
    place(cancelItem, question, PopupFrame::kLeftPart);
    place(buyButton, question, PopupFrame::kRightPart);
    place(mailboxItem, mailboxSet, PopupFrame::kLeftPart);
    return true;
}

void AnswerPopup::showAndAwait()
{
    popup.show();
    awaitingAnswer = true;
}

void AnswerPopup::close(bool atOnce)
{
    // Cleared before hiding, because the popup still counts as showing while it shrinks and would
    // otherwise accept a tap.
    awaitingAnswer = false;
    popup.hide(atOnce);
}

engine::Node* AnswerPopup::answeringButton(engine::Ref* sender)
{
    engine::Node* button = SceneFrame::tappedNode(sender);
    // A sender that yields no button, or a tap at the wrong time, returns here without using up
    // the answer.
    if (!button || !acceptsTaps()) return nullptr;
    awaitingAnswer = false;
    return button;
}
