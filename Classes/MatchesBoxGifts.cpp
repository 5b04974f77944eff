// PLACEHOLDER received-gift popup: the gift flow replaces these bodies.
#include "MatchesBoxScene.h"

#include "platform/engine/Log.h"

void MatchesBoxScene::createGiftPopup() {}

void MatchesBoxScene::presentReceivedGifts()
{
    engine::log("Placeholder: %d received gifts wait for the gift popup", static_cast<int>(gift_values_var.size()));
}

bool MatchesBoxScene::isGiftPopupShowing() const
{
    return false;
}
