#include "GiftToFriendPopup.h"

#include "AddFriendScene.h"
#include "GameData.h"
#include "SceneFrame.h"

bool GiftToFriendPopup::build(engine::Node* giftHost, std::function<void()> onSend)
{
    host = giftHost;
    markGift = std::move(onSend);
    return question.build(host, "Sell_Send.png", [this](engine::Ref* sender) { giftMenuAction(sender); });
}

void GiftToFriendPopup::giftMenuAction(engine::Ref* sender)
{
    engine::Node* button = SceneFrame::tappedNode(sender);
    if (!button || node_menu.get()) return;
    SceneFrame::buttonClickAction(button);
    if (button->getTag() == QuestionPopup::kCancelTag)
        closeGiftPopup();
    else if (button->getTag() == QuestionPopup::kActionTag)
        giftSpider();
}

void GiftToFriendPopup::closeGiftPopup()
{
    question.hide();
}

void GiftToFriendPopup::giftSpider()
{
    question.hide(true);
    if (markGift) markGift();
    AddFriendScene::openAsRecipientPicker(host);
}
