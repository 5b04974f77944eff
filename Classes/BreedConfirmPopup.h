#pragma once
// The popup through which the breeding screen and the forest offer a breeding and report how it
// went: the offer (Cancel, Breed), then the outcome (Nursery and Continue, or Continue alone).
//
//   confirm.createConfirmPopup(this, [this](engine::Ref* sender) { confirmMenuAction(sender); });
//   confirm.displayConfirmPopup(BreedConfirmPopup::kOffer, "Breed these spiders at\na cost of 20 Coins?");
//   ... in confirmMenuAction, after the screen's own checks:
//       confirm.actOn(button->getTag(), [this] { breedSpider(); });
//   ... in breedSpider: confirm.displayBreedResult(breeding.breedSpider(...));
//
// The host's panel (that of the host or its nearest ancestor) is locked while it shows.
#include <functional>
#include <string>

#include "PopupFrame.h"
#include "SpiderBreeding.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class BreedConfirmPopup {
public:
    // Codes of displayConfirmPopup; 2 to 4 are those of SpiderBreeding::breedSpider.
    static constexpr int kOffer = 1;
    static constexpr int kEggLaid = 2;
    static constexpr int kNurseryFull = 3;
    static constexpr int kCoinsShort = 4;
    // Cancel and Continue share tag 1: both close the popup.
    static constexpr int kCloseTag = 1;
    static constexpr int kBreedTag = 2;
    static constexpr int kNurseryTag = 3;

    // Built hidden on `host`; every button calls `onTap`. False when the panel picture is missing.
    bool createConfirmPopup(engine::Node* host, engine::MenuCallback onTap);
    // Codes 1 to 4 choose the buttons and set the text (shrunk to 810 wide at most); any other
    // code keeps the buttons and text of the previous showing. Then it shows.
    void displayConfirmPopup(int code, const std::string& text);
    void closeConfirmPopup();
    // The outcome of a breeding in the same popup; the host's panel shows the coins an egg
    // cost. A skipped breeding (kNotBred) closes the popup instead of leaving a stale offer.
    void displayBreedResult(const SpiderBreeding::BreedResult& result);
    // A button of the popup: Cancel and Continue close it, Breed runs `breed`, Nursery goes home.
    void actOn(int tag, const std::function<void()>& breed);
    bool isShowing() const { return popup.isShowing(); }

    engine::LayerColor* getConfirmLayer() const { return popup.layer(); }
    engine::Sprite* getConfirmPopup() const { return popup.panel(); }
    engine::Label* getConfirmLabel() const { return confirmLabel; }
    engine::Menu* getOfferMenu() const { return confirmOfferMenu; }
    engine::Menu* getResultMenu() const { return confirmResultMenu; }
    engine::MenuItemImage* getNurseryItem() const { return confirmNurseryItem; }

private:
    void showResult(bool withNursery);

    PopupFrame popup;
    engine::Label* confirmLabel = nullptr;
    engine::Menu* confirmOfferMenu = nullptr;
    engine::Menu* confirmResultMenu = nullptr;
    engine::MenuItemImage* confirmNurseryItem = nullptr;
};
