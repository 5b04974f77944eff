/*
 * Wires a two-button question to the gift flow: Cancel closes it, Send runs the button's click
 * action and hands over to the friends list on the stored host.
 */
#include "GiftToFriendPopup.h"

#include "AddFriendScene.h"
#include "SceneFrame.h"

bool GiftToFriendPopup::build(engine::Node* giftHost, std::function<void()> onSend)
{
    host = giftHost;
    markGift = std::move(onSend);
    return question.build(host, "Sell_Send.png",
                          {[this] { closeGiftPopup(); },
                           [this](engine::Node* button) {
                               SceneFrame::buttonClickAction(button);
                               giftSpider();
                           }});
}

void GiftToFriendPopup::closeGiftPopup() { question.hide(); }

void GiftToFriendPopup::giftSpider()
{
    question.hide(true);
    // Calling an empty std::function would throw, so a missing callback is skipped.
    if (markGift) markGift();
    AddFriendScene::openAsRecipientPicker(host);
}
