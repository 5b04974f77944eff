#pragma once
// The message popup that may ask before a purchase, on "Sell_Popup.png": the base of the alert and
// of the shops' buy popup. Its buttons are Continue and, where the popup has them, Cancel, Buy and
// Mailbox, on one menu of the panel; each showing's mode reveals one set of them and hides the
// others (scale 0). Only the first tap of a showing answers: a second tap while the popup shrinks,
// or in the frame before a purchase's scene change, does nothing.
//
//   class MyPopup : public AnswerPopup { ... };
//   if (!popup.build(host, "Sell_Popup.png")) return false;   // then the message label
//   addButtons({.cont = 1, .cancel = 2, .buy = 3, .mailbox = 4}, Buttons::All, onTap);
//   revealMode(mode, {Set::CancelAndBuy, Set::Continue, Set::MailboxAndContinue});  // modes 1 to 3
//   showAndAwait();  ...  in the tap handler: if (engine::Node* button = answeringButton(sender)) ...
#include <array>

#include "PopupFrame.h"
#include "platform/engine/Menu.h"

class AnswerPopup {
public:
    // Also during its 0.2 s of closing.
    bool isShowing() const { return popup.isShowing(); }
    // Shown, and not yet answered.
    bool acceptsTaps() const { return isShowing() && awaitingAnswer; }

    engine::MenuItemImage* getContinueItem() const { return continueItem; }
    // Null where the popup was built without them.
    engine::MenuItemImage* getCancelItem() const { return cancelItem; }
    engine::MenuItemImage* getMailboxItem() const { return mailboxItem; }

protected:
    enum class Buttons { ContinueOnly, WithoutMailbox, All };
    enum class Set { Continue, CancelAndBuy, MailboxAndContinue };
    // The set of modes 1, 2 and 3.
    using SetsByMode = std::array<Set, 3>;
    struct Tags {
        int cont;
        int cancel;
        int buy;
        int mailbox;
    };

    AnswerPopup() = default;
    ~AnswerPopup() = default;

    // On the built popup: Continue alone in the middle, Cancel and Mailbox on the left, Buy on the
    // right, all at scale 1.
    void addButtons(const Tags& tags, Buttons buttons, const engine::MenuCallback& onTap);
    void hideButtons();
    // The set of `mode` (Continue moves to the right beside Mailbox); false, nothing changed, for
    // another mode or the mailbox set without a Mailbox button.
    bool revealMode(int mode, const SetsByMode& sets);
    void showAndAwait();
    void close(bool atOnce);
    // The tapped button when its tap is the showing's answer; null otherwise.
    engine::Node* answeringButton(engine::Ref* sender);
    engine::MenuItemImage* buyItem() const { return buyButton; }

    PopupFrame popup;

private:
    void place(engine::MenuItemImage* item, bool shown, float widthPart);

    engine::MenuItemImage* continueItem = nullptr;
    engine::MenuItemImage* cancelItem = nullptr;
    engine::MenuItemImage* buyButton = nullptr;
    engine::MenuItemImage* mailboxItem = nullptr;
    bool awaitingAnswer = false;
};
