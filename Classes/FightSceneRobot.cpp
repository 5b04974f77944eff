// The robot opponent: on this device alone it walks the opponent's spider, turns it back at the
// arena's edge, wins the punch race after a while and drinks potions.
#include "FightScene.h"

#include "NetworkLogic.h"
#include "RobotRules.h"
#include "TextFormat.h"
#include "platform/engine/Random.h"

namespace {

constexpr const char* kStopWalkKey = "stopRobotPlay";
constexpr const char* kEdgeCheckKey = "checkConditionForOutside";

}  // namespace

// A standing robot draws whether to start a walk; a walking one is checked against the arena's
// edge. Only opponentVelocity is set here, and applyOpponentVelocity does the moving.
void FightScene::playRobot()
{
    if (isFightOver) return;
    finishDialOfDroppedAttacker();
    engine::Random& random = engine::Random::get();
    if (!isFighting && opponentVelocity == engine::Vec2{0, 0} && (isRobotDriven(1) || isRobotDriven(2))) {
        if (!RobotRules::startsWalk(random)) return;
        rearmEdgeCheck();
        // A stop timer left from an earlier walk would otherwise cut the new one short.
        unschedule(kStopWalkKey);
        scheduleOnce([this](float dt) { stopRobotPlay(dt); }, RobotRules::walkSeconds(random), kStopWalkKey);
        opponentVelocity = RobotRules::walkVelocity(random, robotSpeeds);
        return;
    }
    const int32_t local = NetworkLogic::getInstance()->localPlayerNr;
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        // While the check is unarmed the bounce is not repeated, so a spider still outside is not
        // turned around again on the next call.
        if (playerNumber == local || !isRobotDriven(playerNumber) || !robotEdgeCheckArmed) continue;
        engine::Sprite* carrier = spiderSprite(playerNumber);
        if (!carrier || arenaRect.containsPoint(carrier->getPosition())) return;
        rearmEdgeCheck();
        opponentVelocity = RobotRules::bounce(opponentVelocity, carrier->getPosition(), arenaRect);
        return;
    }
}

// The edge is not tested again for a moment, so that the spider gets back inside.
void FightScene::rearmEdgeCheck()
{
    robotEdgeCheckArmed = false;
    unschedule(kEdgeCheckKey);
    scheduleOnce([this](float dt) { checkConditionForOutside(dt); }, RobotRules::kEdgeRearmSeconds, kEdgeCheckKey);
}

// Cancelling the timer can leave robotEdgeCheckArmed false. The next walk calls rearmEdgeCheck,
// which sets it true again after its delay.
void FightScene::stopRobotPlay(float)
{
    opponentVelocity = {0, 0};
    unschedule(kEdgeCheckKey);
}

void FightScene::checkConditionForOutside(float) { robotEdgeCheckArmed = true; }

void FightScene::scheduleRobotAttack()
{
    // Replaces a pending attack, so at most one is waiting.
    unschedule(kRobotAttackKey);
    scheduleOnce([this](float dt) { robotStartHitDial(dt); }, RobotRules::attackDelaySeconds(engine::Random::get()),
                 kRobotAttackKey);
}

void FightScene::robotStartHitDial(float)
{
    unschedule(kRobotAttackKey);
    // The state may have changed during the delay: a finished fight, an ended exchange or a dial
    // already in use drops the attack.
    if (isFightOver || !isFighting || dialState != DialState::Closed) return;
    // Attacker, angle and turns must be set before displayHitDialPopup, which reads them from the
    // scene.
    attackerNr = opponentNr();
    const RobotRules::Attack attack = RobotRules::attack(engine::Random::get());
    dialAngle = attack.angle;
    dialTurns = attack.turns;
    setButtonEnabled(kPunchButton, false);
    displayHitDialPopup();
}

// Needs both roster entries, since potionDrinker compares the two spiders' strength; 0 means
// nobody drinks. Otherwise the drinker is refilled completely, so 40 of 100 becomes 100, and the
// opponent's stock drops by one.
void FightScene::usePotionsRobot()
{
    NetworkLogic& logic = *NetworkLogic::getInstance();
    PlayerInfo* player1 = logic.rosterEntry(1);
    PlayerInfo* player2 = logic.rosterEntry(2);
    if (!player1 || !player2) return;
    const int32_t drinkerNr =
        RobotRules::potionDrinker(logic.localPlayerNr, {1, player1->spiderStrength, player1->spiderMaxStrength},
                                  {2, player2->spiderStrength, player2->spiderMaxStrength});
    if (drinkerNr == 0) return;
    PlayerInfo* drinker = drinkerNr == 1 ? player1 : player2;
    --opponentPotionsLeft;
    opponentPotionLabel->setString(format("%d", opponentPotionsLeft));
    drinker->spiderStrength = drinker->spiderMaxStrength;
    showStrength(kOpponentSide, drinker->spiderStrength, drinker->spiderMaxStrength);
}
