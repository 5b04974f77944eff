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
        logic.usePotionsAction(logic.localPlayerNr);
    } else {
        --opponentPotionsLeft;
        opponentPotionLabel->setString(format("%d", opponentPotionsLeft));
    }
    showStrength(local ? kLocalSide : kOpponentSide, drinker->spiderStrength, drinker->spiderMaxStrength);
}

void FightScene::receivePotion(int32_t playerNumber)
{
    if (isFightOver) return;
    if (!FightEventChecks::acceptsPotion(playerNumber, NetworkLogic::getInstance()->localPlayerNr, opponentPotionsLeft))
        return;
    usePotions(playerNumber);
}
