// PLACEHOLDERS: what the fight itself does once the overlay has found an opponent (the spiders,
// movement, punches, the hit dial, potions and the result). Each function here moves to its own
// source when it is built; until then it logs that it is a placeholder.
#include "FightScene.h"

#include "FightRules.h"
#include "NetworkLogic.h"
#include "platform/engine/Log.h"

namespace {

const PlayerInfo* fighter(int playerNumber) { return NetworkLogic::getInstance()->rosterEntry(playerNumber); }

}  // namespace

void FightScene::updateFightPopup()
{
    const int32_t local = NetworkLogic::getInstance()->localPlayerNr;
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        const PlayerInfo* player = fighter(playerNumber);
        if (!player) continue;
        const int side = player->PlayerId == local ? kLocalSide : kOpponentSide;
        showFighterNames(side, player->PlayerName, player->spider_name);
        showStrength(side, player->spiderStrength, player->spiderMaxStrength);
        engine::log("Fight placeholder: player %d %s%s with %s %s", playerNumber, player->PlayerName.c_str(),
                    player->isRobot ? " (robot)" : "", player->spider_name.c_str(),
                    FightRules::strengthText(player->spiderStrength, player->spiderMaxStrength).c_str());
    }
    engine::log("Fight placeholder: the fight itself is not built yet");
}

void FightScene::createHitDialPopup()
{
    engine::log("Fight placeholder: no hit dial yet");
}

void FightScene::usePotions(int playerNumber)
{
    engine::log("Fight placeholder: player %d would drink a potion", playerNumber);
}

void FightScene::punchTapped()
{
    engine::log("Fight placeholder: punch");
}

void FightScene::jumpTapped()
{
    engine::log("Fight placeholder: jump");
}
