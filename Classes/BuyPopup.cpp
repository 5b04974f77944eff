#include "BuyPopup.h"

#include "SceneFrame.h"
#include "ScreenRoutes.h"
#include "platform/engine/Log.h"

namespace {

constexpr float kButtonY = 140;
constexpr float kCentrePart = 0.5f;
constexpr float kLeftPart = 0.28f;
constexpr float kRightPart = 0.72f;

}  // namespace

bool BuyPopup::createBuyPopup(engine::Node* view, Buttons buttons, Hooks popupHooks)
{
    if (!popup.build(view, "Sell_Popup.png")) return false;
    owner = view;
    hooks = std::move(popupHooks);
    popup.locksPanelOf(view);

    buyLabel = popup.addMessageLabel();

    buyMenu = engine::Menu::create();
    buyMenu->setPosition(0, 0);
    buyContinueItem = addItem("Add_Friend_Continue.png", kContinueTag, kCentrePart);
    buyCancelItem = addItem("Add_Friend_Cancel.png", kCancelTag, kLeftPart);
    buyConfirmItem = addItem("Popup_Buy.png", kBuyTag, kRightPart);
    if (buttons == Buttons::WithMailbox) buyMailboxItem = addItem("SpiderMart_Mailbox.png", kMailboxTag, kLeftPart);
    popup.panel()->addChild(buyMenu);
    return true;
}

engine::MenuItemImage* BuyPopup::addItem(const std::string& picture, int tag, float xPart)
{
    const engine::MenuCallback onTap = [this](engine::Ref* sender) { buyMenuAction(sender); };
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, onTap);
    // Without its picture the button still exists, so every mode finds its four items.
    if (!item) item = engine::MenuItemImage::create("", "", onTap);
    item->setTag(tag);
    placeItem(item, false, xPart);
    buyMenu->addChild(item);
    return item;
}

void BuyPopup::placeItem(engine::MenuItemImage* item, bool shown, float xPart)
{
    item->stopAllActions();
    item->setScale(shown ? 1.0f : 0.0f);
    item->setPosition(popup.panel()->getContentSize().width * xPart, kButtonY);
}

void BuyPopup::applyMode(int mode)
{
    switch (mode) {
    case kQuestion:
    case kMessage: {
        const bool question = mode == kQuestion;
        placeItem(buyContinueItem, !question, kCentrePart);
        placeItem(buyCancelItem, question, kLeftPart);
        placeItem(buyConfirmItem, question, kRightPart);
        if (buyMailboxItem) buyMailboxItem->setScale(0);
        break;
    }
    case kMailboxFull:
        if (!buyMailboxItem) {
            engine::log("Buy popup without a mailbox: mode %d leaves the buttons as they are", mode);
            break;
        }
        placeItem(buyCancelItem, false, kLeftPart);
        placeItem(buyConfirmItem, false, kRightPart);
        placeItem(buyMailboxItem, true, kLeftPart);
        placeItem(buyContinueItem, true, kRightPart);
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
}

void BuyPopup::closeBuyPopup(bool immediately)
{
    popup.hide(immediately);
    if (hooks.onClosed) hooks.onClosed();
}

void BuyPopup::buyMenuAction(engine::Ref* sender)
{
    engine::Node* item = SceneFrame::tappedNode(sender);
    if (!item) return;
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
