/*
 * Asks the player to confirm a purchase, or tells why it cannot go ahead, in one popup that is
 * reused. createBuyPopup must succeed first; displayOffer and displayShortOf only compose text and
 * pass it to displayBuyPopup, which picks the buttons and waits for a tap. buyMenuAction then
 * closes the popup, runs the owner's hook or changes view.
 */
#include "BuyPopup.h"

#include "GameData.h"
#include "SceneFrame.h"
#include "ScreenRoutes.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

bool BuyPopup::createBuyPopup(engine::Node* view, Buttons buttons, Hooks popupHooks)
{
    if (!popup.build(view, "Sell_Popup.png")) return false;
    owner = view;
    hooks = std::move(popupHooks);
    popup.locksPanelOf(view);

    buyLabel = popup.addMessageLabel();

    addButtons({kContinueTag, kCancelTag, kBuyTag, kMailboxTag},
               buttons == Buttons::WithMailbox ? AnswerPopup::Buttons::All : AnswerPopup::Buttons::WithoutMailbox,
               [this](engine::Ref* sender) { buyMenuAction(sender); });
    hideButtons();
    return true;
}

void BuyPopup::displayBuyPopup(const std::string& text, int mode)
{
    if (!popup.isBuilt()) return;
    // The list is in mode order: kQuestion, kMessage, kMailboxFull.
    if (!revealMode(mode, {Set::CancelAndBuy, Set::Continue, Set::MailboxAndContinue}))
        engine::log("Buy popup mode %d: buttons left as they are", mode);
    PopupFrame::setMessage(buyLabel, text);
    showAndAwait();
}

void BuyPopup::displayOffer(const std::string& name, int32_t unlockLevel, int32_t price, const char* currency)
{
    // Reaching the unlock level exactly is enough: level 5 may buy an item unlocked at 5.
    if (my_info.level_no < unlockLevel)
        displayBuyPopup(format("You must be level %d to unlock\nthe %s.", unlockLevel, name.c_str()), kMessage);
    else
        displayBuyPopup(format("Buy a\n%s\n for %d %s?", name.c_str(), price, currency), kQuestion);
}

void BuyPopup::displayShortOf(const char* currency, const char* what)
{
    displayBuyPopup(format("You do not have enough %s\nto buy this %s.", currency, what), kMessage);
}

void BuyPopup::closeBuyPopup(bool immediately)
{
    close(immediately);
    if (hooks.onClosed) hooks.onClosed();
}

void BuyPopup::buyMenuAction(engine::Ref* sender)
{
    engine::Node* item = answeringButton(sender);
    if (!item) return;
    SceneFrame::playTapSound();
    switch (item->getTag()) {
    case kContinueTag:
    case kCancelTag:
        closeBuyPopup();
        break;
    case kBuyTag:
        // The popup is left open, so onBuy itself must close it or display a refusal.
        if (hooks.onBuy) hooks.onBuy();
        break;
    case kMailboxTag:
        // The popup goes with the view, without its closing animation.
        ScreenRoutes::switchMenuView(owner, MenuView::kMailbox);
        break;
    default:
        break;
    }
}
