#pragma once
#include <functional>
#include <string>

#include "GameData.h"
#include "LoadingSpinner.h"
#include "PopupFrame.h"
#include "platform/engine/Http.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"

// The home screen's popup for the gifts friends sent (`gift_values_var`): one gift at a time,
// sold for coins or accepted into the mailbox, each consumed on the game server with
// "/users/deleteGift" while a loading spinner covers the wait.
//
//   giftPopup = ReceivedGiftPopup::create(this, [this](const std::string& text) {
//       alert.displayAlertPopup(text, AlertPopup::kMessage);
//   });
//   ...
//   giftPopup->showFirstGift();   // when the screen is built; nothing when there are no gifts
//
// It reaches the host's panel as TopBottomPanel::of(host) and keeps the panel's bottom buttons
// disabled while it shows. An accepted gift is stored in the mailbox before the server is asked
// (AcceptedGifts). A gift is taken off `gift_values_var` as soon as the server has consumed it and
// it has been credited, or the server no longer has it, so no later showing offers it again; a
// gift the mailbox already holds is never offered.
class ReceivedGiftPopup : public engine::Node {
public:
    static constexpr int kZOrder = 5001;
    static constexpr int kShowGift = 1;
    static constexpr int kMailboxFull = 2;
    static constexpr int kSellTag = 1;
    static constexpr int kAcceptTag = 2;
    static constexpr int kContinueTag = 3;
    static constexpr int kMailboxTag = 4;

    using AlertHook = std::function<void(const std::string& text)>;

    // Built hidden on `host` (the popup at z 5001, the spinner above it); `showAlert` shows the
    // host's message alert for a failure at the last gift.
    static ReceivedGiftPopup* create(engine::Node* host, AlertHook showAlert);
    const char* className() const override { return "ReceivedGiftPopup"; }

    // The first gift, when there is one.
    void showFirstGift();
    bool isShowing() const { return popup.isShowing(); }
    // A request is pending: the buttons ignore taps.
    bool isWaiting() const { return loadingSpinner.isShowing(); }

    void displayGiftPopup(const std::string& text, int mode);
    void closeGiftPopup(bool atOnce);
    void giftMenuAction(engine::Ref* sender);
    void startDeleteGift();
    void onstartDeleteGiftCompleted(const engine::HttpResponse& response);

    // A gift whose numbers name rows of the catalogues (and whose spider type is 1 or 3); no
    // other gift is shown, credited or consumed.
    static bool isUsableGift(const Gift& gift);

    int getCurrentGiftNo() const { return currentGiftNo; }
    engine::Label* getGiftLabel() const { return giftLabel; }
    engine::Sprite* getGiftFrame() const { return giftFrame; }
    engine::Sprite* getLoadingSpinner() const { return loadingSpinner.getSprite(); }
    engine::MenuItemImage* getItem(int tag) const;

protected:
    ReceivedGiftPopup() = default;

private:
    bool build(engine::Node* host, AlertHook hook);
    void createGiftPopup();
    engine::MenuItemImage* addItem(const std::string& picture, int tag, float xPart);
    // Moves on to the next usable gift; false (list emptied, popup closed) when none is left.
    bool showNextGift();
    // From currentGiftNo on, the first usable gift; false when none is left.
    bool settleOnUsableGift();
    void finishGifts();
    std::string showGiftContents(const Gift& gift);
    const Gift* shownGift() const;
    void sellGift(const Gift& gift);
    void acceptGift();

    PopupFrame popup;
    AlertHook showAlert;
    engine::Sprite* giftFrame = nullptr;
    engine::Label* giftLabel = nullptr;
    engine::MenuItemImage* giftSellItem = nullptr;
    engine::MenuItemImage* giftAcceptItem = nullptr;
    engine::MenuItemImage* giftContinueItem = nullptr;
    engine::MenuItemImage* giftMailboxItem = nullptr;
    engine::Menu* giftMenu = nullptr;
    LoadingSpinner loadingSpinner;
    int currentGiftNo = 0;  // 1-based into gift_values_var
    bool isSellGift = false;
    int32_t requestedGiftId = 0;  // the gift the pending request consumes
};
