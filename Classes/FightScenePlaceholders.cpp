// PLACEHOLDERS: the exchange (meeting, punches, the hit dial, potions) and the robot, which the
// per-frame step and movement already call. Each function here moves to its own source when it
// is built; until then it logs that it is a placeholder.
#include "FightScene.h"

#include "platform/engine/Log.h"

void FightScene::createHitDialPopup()
{
    engine::log("Fight placeholder: no hit dial yet");
}

void FightScene::playRobot()
{
    // Called every frame: said once.
    static bool said = false;
    if (!said) engine::log("Fight placeholder: the robot stands still");
    said = true;
}

void FightScene::meetSpidersComplete(bool jumped)
{
    engine::log("Fight placeholder: the spiders meet (jumped %d)", jumped ? 1 : 0);
}

void FightScene::placeReceivedMeeting(float x, float y, float flag)
{
    engine::log("Fight placeholder: the other device's meeting at (%g, %g), flag %g", static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(flag));
}

void FightScene::jumpSpidersForAtteck(bool jumped)
{
    engine::log("Fight placeholder: our spider goes to the opponent (jumped %d)", jumped ? 1 : 0);
}

void FightScene::jumpRobotSpidersForAtteck(bool jumped)
{
    engine::log("Fight placeholder: the robot jumps at our spider (jumped %d)", jumped ? 1 : 0);
}

void FightScene::displayHitDialPopup()
{
    engine::log("Fight placeholder: hit dial of player %d at %d, %d turns", attackerNr, dialAngle, dialTurns);
}

void FightScene::hitDialComplete()
{
    engine::log("Fight placeholder: the hit dial stops");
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
