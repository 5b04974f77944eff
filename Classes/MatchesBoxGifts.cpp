/*
 * Creates the gift popup with its alerts routed back to this scene; until it exists, presenting
 * does nothing and showing is false.
 */
#include "MatchesBoxScene.h"
#include "ReceivedGiftPopup.h"

void MatchesBoxScene::createGiftPopup()
{
    giftPopup = ReceivedGiftPopup::create(this, [this](const std::string& text) { displayAlertPopup(text); });
}

void MatchesBoxScene::presentReceivedGifts()
{
    if (giftPopup) giftPopup->showFirstGift();
}

bool MatchesBoxScene::isGiftPopupShowing() const { return giftPopup && giftPopup->isShowing(); }
