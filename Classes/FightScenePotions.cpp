// Potions in a fight: the local player's (out of the own stock, told to the other device) and
// the opponent's.
#include "FightScene.h"

#include "FightEventChecks.h"
#include "GameApplication.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

void FightScene::usePotions(int playerNumber)
{
    NetworkLogic& logic = *NetworkLogic::getInstance();
    PlayerInfo* drinker = logic.rosterEntry(playerNumber);
    if (isFightOver || !drinker) return;
    const bool local = drinker->PlayerId == logic.localPlayerNr;
    drinker->spiderStrength = drinker->spiderMaxStrength;
    if (local) {
        --potionsLeft;
        my_info.potions = std::max(0, my_info.potions - 1);
        fightingSpider().strength = drinker->spiderMaxStrength;
        // The restored spider is saved with the spent potion, so neither is lost alone.
        GameApplication::updateUserDataWithCollections();
        potionLabel->setString(format("%d", potionsLeft));
        logic.usePotionsAction(logic.localPlayerNr, exchangeSync.exchange(), exchangeSync.hitsTaken());
    } else {
        --opponentPotionsLeft;
        opponentPotionLabel->setString(format("%d", opponentPotionsLeft));
    }
    showStrength(local ? kLocalSide : kOpponentSide, drinker->spiderStrength, drinker->spiderMaxStrength);
}

// The drinker's device knows whether our hits came before its potion or after: those it had not
// taken when it drank land again, so both devices end with the same strength.
bool FightScene::receivePotion(const PotionEvent& potion)
{
    if (exchangeSync.timingOf(potion.exchange) == ExchangeSync::Timing::Early) return false;
    NetworkLogic& logic = *NetworkLogic::getInstance();
    if (isFightOver || !FightEventChecks::acceptsPotion(potion.playerNumber, logic.localPlayerNr, opponentPotionsLeft))
        return true;
    usePotions(potion.playerNumber);
    PlayerInfo* drinker = logic.rosterEntry(potion.playerNumber);
    if (!drinker) return true;
    drinker->spiderStrength = exchangeSync.strengthAfterPotion(drinker->spiderMaxStrength, potion.hitsTaken);
    showStrength(kOpponentSide, drinker->spiderStrength, drinker->spiderMaxStrength);
    return true;
}
