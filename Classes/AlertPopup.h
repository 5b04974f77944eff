#pragma once
#include <functional>
#include <string>

#include "AnswerPopup.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

// What a screen does around its alert; each is optional.
struct AlertPopupHooks {
    std::function<void()> onOpen = nullptr;      // disable what the screen locks while the alert shows
    std::function<void()> onClose = nullptr;     // ...and enable it again
    std::function<void()> onContinue = nullptr;  // after Continue or Cancel has closed the alert
    std::function<void()> onBuy = nullptr;       // after Buy has closed it at once
    std::function<void()> onMailbox = nullptr;   // after the Mailbox pulse

    // onOpen and onClose lock the bottom buttons of the panel of `owner` or its nearest ancestor.
    static AlertPopupHooks lockingPanelOf(engine::Node* owner);
};

// The game's modal message box, one per screen that carries it (a member of the screen).
//
//   alert.createAlertPopup(this, AlertPopup::Form::Basic, AlertPopup::Hooks::lockingPanelOf(this));
//   alert.displayAlertPopup("Not enough coins");
//
// Basic form: one Continue button that closes it. Extended form: Continue, Cancel, Buy and
// Mailbox, of which the mode of each showing reveals one or two (kMessage: Continue;
// kBuyConfirmation: Cancel and Buy; kMailboxFull: Mailbox and Continue). Only the first tap of a
// showing answers. What a screen does beyond closing goes in the hooks.
class AlertPopup : public AnswerPopup {
public:
    enum class Form { Basic, Extended };
    static constexpr int kMessage = 1;
    static constexpr int kBuyConfirmation = 2;
    static constexpr int kMailboxFull = 3;
    // Continue and Cancel share tag 1.
    static constexpr int kCloseTag = 1;
    static constexpr int kBuyTag = 2;
    static constexpr int kMailboxTag = 3;

    using Hooks = AlertPopupHooks;

    // Builds it hidden on `host` at z 5001; false when the panel picture is missing.
    bool createAlertPopup(engine::Node* host, Form form, Hooks hooks = {});
    // Basic form; in the extended form the buttons of the previous showing stay.
    void displayAlertPopup(const std::string& text);
    void displayAlertPopup(const std::string& text, int mode);
    // Animated (0.2 s), or at once.
    void closeAlertPopup(bool atOnce = false);
    void alertMenuAction(engine::Ref* sender);
    bool isOpen() const { return isShowing(); }

    engine::LayerColor* getAlertLayer() const { return popup.layer(); }
    engine::Sprite* getAlertPopup() const { return popup.panel(); }
    engine::Label* getAlertLabel() const { return alertLabel; }
    engine::MenuItemImage* getBuyItem() const { return buyItem(); }

private:
    void show(const std::string& text);

    Form form = Form::Basic;
    Hooks hooks;
    engine::Label* alertLabel = nullptr;
};
