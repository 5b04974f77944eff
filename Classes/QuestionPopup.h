#pragma once
// A question with Cancel (tag 1) and one action (tag 2) side by side, on "Sell_Popup.png":
// the sell and gift popups of the item and care screens, and questions like them.
//
//   sellPopup.build(this, "Sell_Sell.png", {[this] { closeSellPopup(); }, [this](engine::Node*) { sellItem(); }});
//   sellPopup.show("Sell This\n" + name + "\nFor 70 Coins ?");
//
// The host's panel (that of the host or its nearest ancestor) is locked while it shows.
#include <functional>
#include <string>

#include "PopupFrame.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class QuestionPopup {
public:
    static constexpr int kCancelTag = 1;
    static constexpr int kActionTag = 2;

    // Built hidden on `host`; both buttons call `onTap`. False when the panel picture is missing.
    bool build(engine::Node* host, const std::string& actionPicture, engine::MenuCallback onTap);
    // The answers a screen's question gives: taps are ignored while a view is open over the
    // host (node_menu) or the button still pulses; Cancel pulses and runs onCancel; the action
    // runs onAction with its button, which pulses only if onAction says so (a sale answers with
    // the coin sound instead).
    struct Answers {
        std::function<void()> onCancel;
        std::function<void(engine::Node* button)> onAction;
    };
    bool build(engine::Node* host, const std::string& actionPicture, Answers answers);
    // Sets the question (shrunk to 810 wide at most) and shows the popup.
    void show(const std::string& text);
    void hide(bool atOnce = false) { popup.hide(atOnce); }
    bool isShowing() const { return popup.isShowing(); }

    engine::Label* getLabel() const { return label; }
    PopupFrame& frame() { return popup; }

private:
    PopupFrame popup;
    engine::Label* label = nullptr;
};
