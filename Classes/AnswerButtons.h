#pragma once
// The buttons of the message popups that may ask before a purchase (the shops' buy popup, the
// alert): Continue and, where the popup has them, Cancel, Buy and Mailbox, on one menu of a
// PopupFrame's panel. Each showing reveals one set of them and hides the others (scale 0).
//
//   answers.build(popup, {.cont = 1, .cancel = 2, .buy = 3, .mailbox = 4}, Buttons::All, onTap);
//   answers.reveal(AnswerButtons::Set::CancelAndBuy);   // with each showing, then
//   answers.awaitAnswer();
//   ... in the tap handler: if (!answers.takeAnswer()) return;   // the first answer only
#include "PopupFrame.h"
#include "platform/engine/Menu.h"

class AnswerButtons {
public:
    enum class Buttons { ContinueOnly, WithoutMailbox, All };
    enum class Set { Continue, CancelAndBuy, MailboxAndContinue };
    struct Tags {
        int cont;
        int cancel;
        int buy;
        int mailbox;
    };

    // Continue alone in the middle, Cancel and Mailbox on the left, Buy on the right; all shown.
    void build(PopupFrame& popup, const Tags& tags, Buttons buttons, const engine::MenuCallback& onTap);
    void hideAll();
    // Shows `set` (Continue moves to the right beside Mailbox); false, nothing changed, for the
    // mailbox set without a Mailbox button.
    bool reveal(Set set);
    void awaitAnswer() { awaitingAnswer = true; }
    // True once per showing: a second tap while the popup shrinks, or in the frame before a
    // purchase's scene change, must not answer again.
    bool takeAnswer();
    // Off from a close until the next showing.
    void stopWaiting() { awaitingAnswer = false; }
    bool isAwaitingAnswer() const { return awaitingAnswer; }

    engine::MenuItemImage* getContinueItem() const { return cont; }
    engine::MenuItemImage* getCancelItem() const { return cancel; }
    engine::MenuItemImage* getBuyItem() const { return buy; }
    // Null where the popup was built without them.
    engine::MenuItemImage* getMailboxItem() const { return mailbox; }

private:
    void place(engine::MenuItemImage* item, bool shown, float widthPart);

    float panelWidth = 0;
    engine::MenuItemImage* cont = nullptr;
    engine::MenuItemImage* cancel = nullptr;
    engine::MenuItemImage* buy = nullptr;
    engine::MenuItemImage* mailbox = nullptr;
    bool awaitingAnswer = false;
};
