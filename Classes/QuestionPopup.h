#pragma once
// A question with Cancel (tag 1) and one action (tag 2) side by side, on "Sell_Popup.png":
// the sell and gift popups of the item and care screens, and questions like them.
//
//   sellPopup.build(this, "Sell_Sell.png", [this](engine::Ref* sender) { sellMenuAction(sender); });
//   sellPopup.show("Sell This\n" + name + "\nFor 70 Coins ?");
//   ... in sellMenuAction: tag QuestionPopup::kCancelTag or kActionTag, then sellPopup.hide();
//
// The host's panel (that of the host or its nearest ancestor) is locked while it shows.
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
