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

    buyMenu = popup.addButtonMenu();
    buyContinueItem = addItem("Add_Friend_Continue.png", kContinueTag, PopupFrame::kCentrePart);
    buyCancelItem = addItem("Add_Friend_Cancel.png", kCancelTag, PopupFrame::kLeftPart);
    buyConfirmItem = addItem("Popup_Buy.png", kBuyTag, PopupFrame::kRightPart);
    if (buttons == Buttons::WithMailbox)
        buyMailboxItem = addItem("SpiderMart_Mailbox.png", kMailboxTag, PopupFrame::kLeftPart);
    return true;
}

engine::MenuItemImage* BuyPopup::addItem(const std::string& picture, int tag, float xPart)
{
    engine::MenuItemImage* item =
        popup.addButtonAt(buyMenu, picture, tag, xPart, [this](engine::Ref* sender) { buyMenuAction(sender); });
    placeItem(item, false, xPart);
    return item;
}

void BuyPopup::placeItem(engine::MenuItemImage* item, bool shown, float xPart)
{
    item->stopAllActions();
    item->setScale(shown ? 1.0f : 0.0f);
    item->setPosition(popup.panel()->getContentSize().width * xPart, PopupFrame::kButtonY);
}

void BuyPopup::applyMode(int mode)
{
    switch (mode) {
    case kQuestion:
    case kMessage: {
        const bool question = mode == kQuestion;
        placeItem(buyContinueItem, !question, PopupFrame::kCentrePart);
        placeItem(buyCancelItem, question, PopupFrame::kLeftPart);
        placeItem(buyConfirmItem, question, PopupFrame::kRightPart);
        if (buyMailboxItem) buyMailboxItem->setScale(0);
        break;
    }
    case kMailboxFull:
        if (!buyMailboxItem) {
            engine::log("Buy popup without a mailbox: mode %d leaves the buttons as they are", mode);
            break;
        }
        placeItem(buyCancelItem, false, PopupFrame::kLeftPart);
        placeItem(buyConfirmItem, false, PopupFrame::kRightPart);
        placeItem(buyMailboxItem, true, PopupFrame::kLeftPart);
        placeItem(buyContinueItem, true, PopupFrame::kRightPart);
        break;
    default:
        engine::log("Buy popup mode %d: buttons left as they are", mode);
        break;
    }
}

void BuyPopup::displayBuyPopup(const std::string& text, int mode)
{
    if (!popup.isBuilt()) return;
    applyMode(mode);
    PopupFrame::setMessage(buyLabel, text);
    popup.show();
    awaitingAnswer = true;
}

void BuyPopup::displayOffer(const std::string& name, int32_t unlockLevel, int32_t price, const char* currency)
{
    if (my_info.level_no < unlockLevel)
        displayBuyPopup(format("You must be level %d to unlock\nthe %s.", unlockLevel, name.c_str()), kMessage);
    else
        displayBuyPopup(format("Buy a\n%s\n for %d %s?", name.c_str(), price, currency), kQuestion);
}

void BuyPopup::closeBuyPopup(bool immediately)
{
    awaitingAnswer = false;
    popup.hide(immediately);
    if (hooks.onClosed) hooks.onClosed();
}

void BuyPopup::buyMenuAction(engine::Ref* sender)
{
    engine::Node* item = SceneFrame::tappedNode(sender);
    if (!item || !acceptsTaps()) return;
    awaitingAnswer = false;
    SceneFrame::playTapSound();
    switch (item->getTag()) {
    case kContinueTag:
    case kCancelTag:
        closeBuyPopup();
        break;
    case kBuyTag:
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
