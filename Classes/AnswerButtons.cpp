/*
 * Creates up to four buttons on one menu and switches between sets of them by scale and position,
 * without rebuilding anything. Buttons that were not built stay null and are skipped. A separate
 * flag, set by awaitAnswer and cleared by takeAnswer, lets one tap through per showing.
 */
#include "AnswerButtons.h"

void AnswerButtons::build(PopupFrame& popup, const Tags& tags, Buttons buttons, const engine::MenuCallback& onTap)
{
    panelWidth = popup.panel()->getContentSize().width;
    engine::Menu* menu = popup.addButtonMenu();
    cont = popup.addButtonAt(menu, "Add_Friend_Continue.png", tags.cont, PopupFrame::kCentrePart, onTap);
    if (buttons == Buttons::ContinueOnly) return;
    cancel = popup.addButtonAt(menu, "Add_Friend_Cancel.png", tags.cancel, PopupFrame::kLeftPart, onTap);
    buy = popup.addButtonAt(menu, "Popup_Buy.png", tags.buy, PopupFrame::kRightPart, onTap);
    if (buttons == Buttons::All)
        mailbox = popup.addButtonAt(menu, "SpiderMart_Mailbox.png", tags.mailbox, PopupFrame::kLeftPart, onTap);
}

void AnswerButtons::hideAll()
{
    for (engine::MenuItemImage* item : {cont, cancel, buy, mailbox})
        if (item) item->setScale(0);
}

void AnswerButtons::place(engine::MenuItemImage* item, bool shown, float widthPart)
{
    if (!item) return;
    // A pulse still running would bring back the scale it started from.
    item->stopAllActions();
    item->setScale(shown ? 1.0f : 0.0f);
    item->setPosition(panelWidth * widthPart, PopupFrame::kButtonY);
}

bool AnswerButtons::reveal(Set set)
{
    // Tested before any button is moved, so a refusal leaves the previous set intact.
    if (set == Set::MailboxAndContinue && !mailbox) return false;
    const bool mailboxSet = set == Set::MailboxAndContinue;
    const bool question = set == Set::CancelAndBuy;
    place(cont, !question, mailboxSet ? PopupFrame::kRightPart : PopupFrame::kCentrePart);
    // Cancel and Mailbox share the left place. They never show together, because a set cannot be
    // both the question and the mailbox one.
    place(cancel, question, PopupFrame::kLeftPart);
    place(buy, question, PopupFrame::kRightPart);
    place(mailbox, mailboxSet, PopupFrame::kLeftPart);
    return true;
}

bool AnswerButtons::takeAnswer()
{
    // Testing and clearing go together: the first call after awaitAnswer gets true, later ones
    // false.
    if (!awaitingAnswer) return false;
    awaitingAnswer = false;
    return true;
}
