#pragma once
// The shops' purchase confirmation: one per shop view (a member), built hidden on the view.
//
//   buyPopup.createBuyPopup(this, BuyPopup::Buttons::WithMailbox, {[this] { buyItem(); }});
//   buyPopup.displayBuyPopup("Buy a\nRose\n for 40 Coins?", BuyPopup::kQuestion);
//   ... in buyItem(): a refusal is shown in place, on the open popup:
//       buyPopup.displayShortOf("coins", "item");   // "You do not have enough coins\nto buy this item."
//   ... or, once paid: buyPopup.closeBuyPopup();
//
// Continue and Cancel close it; Buy runs the owner's purchase and nothing else; Mailbox (shops
// that ship into the mailbox) switches the hub to the mailbox view. While it shows, the bottom
// buttons of the host's panel are disabled. Only the first tap of a showing answers.
#include <cstdint>
#include <functional>
#include <string>

#include "AnswerPopup.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class BuyPopup : public AnswerPopup {
public:
    // Modes of displayBuyPopup.
    static constexpr int kQuestion = 1;     // Cancel and Buy
    static constexpr int kMessage = 2;      // Continue
    static constexpr int kMailboxFull = 3;  // Mailbox and Continue
    // Button tags.
    static constexpr int kContinueTag = 1;
    static constexpr int kCancelTag = 2;
    static constexpr int kBuyTag = 3;
    static constexpr int kMailboxTag = 4;

    enum class Buttons { WithoutMailbox, WithMailbox };

    struct Hooks {
        std::function<void()> onBuy;               // the owner's purchase, behind Buy
        std::function<void()> onClosed = nullptr;  // after every close (a grid to enable again)
    };

    // Builds it hidden on `view` (z 5001); false when the panel picture is missing.
    bool createBuyPopup(engine::Node* view, Buttons buttons, Hooks hooks);
    // Shows `text` with the buttons of `mode`; on an open popup the text and buttons change in
    // place. A mode the popup has no buttons for leaves the buttons as they are.
    void displayBuyPopup(const std::string& text, int mode);
    // What an item's buy or lock button opens: below the item's level the level it unlocks at,
    // otherwise the question with its price.
    void displayOffer(const std::string& name, int32_t unlockLevel, int32_t price, const char* currency);
    // The refusal for too few coins or gems, on the open popup: `what` names the item.
    void displayShortOf(const char* currency, const char* what);
    // Animated (0.2 s), or at once.
    void closeBuyPopup(bool immediately = false);
    void buyMenuAction(engine::Ref* sender);

    engine::LayerColor* getBuyLayer() const { return popup.layer(); }
    engine::Sprite* getBuyPopup() const { return popup.panel(); }
    engine::Label* getBuyLabel() const { return buyLabel; }
    engine::MenuItemImage* getConfirmItem() const { return buyItem(); }

private:
    engine::Node* owner = nullptr;
    Hooks hooks;
    engine::Label* buyLabel = nullptr;
};
