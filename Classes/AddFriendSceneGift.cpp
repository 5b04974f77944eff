// The friends view as recipient picker: a tap on a friend row sends the gift.
#include "AddFriendScene.h"

#include "GameData.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "ViewHost.h"
#include "platform/engine/Log.h"

// Spider wins if both mode flags are set. No value means the view is not picking a recipient, and
// sendGiftAction then ignores the tap.
std::optional<FriendGifts::Kind> AddFriendScene::giftKind() const
{
    if (giftSpiderMode) return FriendGifts::Kind::Spider;
    if (giftHabitatItemMode) return FriendGifts::Kind::HabitatItem;
    return std::nullopt;
}

void AddFriendScene::createGiftPopup()
{
    if (!giftPopup.build(this, "Sell_Popup.png")) return;
    // Locks the panel's close menu for as long as the popup is up. The matching unlock is in
    // giftMenuAction, the step that ends the view, so the two calls must stay paired.
    giftPopup.onShow = [this] { enableDisableCloseMenu_TopBotomPanel(false); };
    engine::Sprite* panel = giftPopup.panel();
    const engine::Size size = panel->getContentSize();
    giftLabel = giftPopup.addMessageLabel();
    giftContinueItem = engine::MenuItemImage::create("Add_Friend_Continue.png", "Add_Friend_Continue.png",
                                                     [this](engine::Ref* sender) { giftMenuAction(sender); });
    if (!giftContinueItem) return;
    giftContinueItem->setTag(kGiftContinueTag);
    // Starts invisible: giftMenuAction refuses a button of scale 0, so the popup cannot be left
    // before the outcome is known.
    giftContinueItem->setScale(0);
    giftMenu = engine::Menu::create(giftContinueItem);
    giftMenu->setPosition(size.width * PopupFrame::kCentrePart, PopupFrame::kButtonY);
    // The menu already stands at the button's place on the panel, so the item sits at the menu's
    // own origin.
    giftContinueItem->setPosition(0, 0);
    panel->addChild(giftMenu);
}

void AddFriendScene::sendGiftAction(engine::Ref* sender)
{
    // One gift per opening: the popup stays until Continue ends the view.
    if (isAnyPopupOpen() || giftInFlight || giftSent || !giftKind()) return;
    // The row's tag is its index into friendsData_var. It is range-checked below, before sendGift
    // uses it as a subscript.
    const auto* row = dynamic_cast<engine::Node*>(sender);
    if (!row) return;
    const int friendIndex = row->getTag();
    engine::log("Send Gift Action %d", friendIndex);
    if (friendIndex < 0 || static_cast<size_t>(friendIndex) >= friendsData_var.size()) return;
    playTapSound();
    displayGiftPopup(static_cast<size_t>(friendIndex));
}

void AddFriendScene::displayGiftPopup(size_t friendIndex)
{
    // giftKind() was checked by sendGiftAction, so it holds a value here. The selection itself may
    // still yield no gift, which goes straight to the failure text without a request.
    giftInFlight = FriendGifts::fromSelection(*giftKind());
    giftContinueItem->setScale(0);
    giftPopup.show();
    if (!giftInFlight) {
        giftSendFailed();
        return;
    }
    PopupFrame::setMessage(giftLabel, format("Sending %s", giftInFlight->name().c_str()));
    sendGift(friendIndex);
}

void AddFriendScene::sendGift(size_t friendIndex)
{
    loadingSprite.show();
    // Copied because the callback may outlive the view and its giftInFlight.
    const FriendGifts::Present present = *giftInFlight;
    // A weak reference, so a late reply finds null instead of calling into a view that has gone.
    engine::WeakRef<AddFriendScene> view(this);
    // The gift leaves the player's state when the server has stored it, even if the view is gone.
    ServerRequests::post("/users/sendGift", FriendGifts::requestBody(friendsData_var[friendIndex].code, present),
                         [view, present](const engine::HttpResponse& response) {
                             // The reply is read only if the response counts; both tests must pass
                             // before the gift is taken from the player.
                             const bool stored = ServerRequests::counts(response) &&
                                                 FriendGifts::isStored(ServerRequests::readReply(response));
                             // Done before the view is told, so that the refreshes in
                             // giftSendSuccessfuly run after the gift has been given away.
                             if (stored) FriendGifts::giveAway(present);
                             if (AddFriendScene* alive = view.get()) alive->onSendGiftCompleted(stored);
                         });
}

void AddFriendScene::onSendGiftCompleted(bool stored)
{
    loadingSprite.hide();
    // Stays false after a failure, so only a stored gift blocks further sends from this view.
    giftSent = stored;
    if (stored)
        giftSendSuccessfuly();
    else
        giftSendFailed();
    // Cleared last, because giftSendFailed still takes the gift's name from it.
    giftInFlight.reset();
}

void AddFriendScene::giftSendSuccessfuly()
{
    giftContinueItem->setScale(1);
    PopupFrame::setMessage(giftLabel, "Your gift has been sent!");
    ViewHost* host = ViewHost::of(this);
    if (giftSpiderMode && host) host->updatePopupData();
    if (TopBottomPanel* panel = host ? host->getHostPanel() : nullptr) panel->updatePanelData();
}

void AddFriendScene::giftSendFailed()
{
    giftContinueItem->setScale(1);
    // The spider text is fixed; the other names the gift, or ends in an empty name when the
    // selection gave none.
    PopupFrame::setMessage(giftLabel, giftSpiderMode ? std::string("There was a problem sending\nyour spider")
                                                     : format("There was a problem sending\n %s",
                                                              giftInFlight ? giftInFlight->name().c_str() : ""));
}

void AddFriendScene::giftMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || button->getTag() != kGiftContinueTag || button->getScale() <= 0) return;
    buttonClickAction(button);
    enableDisableCloseMenu_TopBotomPanel(true);
    // Removal from the parent may drop the last reference, yet members are still used below; this
    // one keeps the view alive to the end of the method.
    engine::RefPtr<AddFriendScene> keep(this);
    ViewHost* host = ViewHost::of(this);
    if (giftSpiderMode && host) host->updatePopupData();
    removeFromParentAndCleanup(true);
    node_menu = nullptr;
    if (giftHabitatItemMode) {
        currentSelectedHabitatItem.clear();
        ScreenRoutes::goHome();
    }
}
