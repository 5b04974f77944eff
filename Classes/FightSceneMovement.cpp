// Between exchanges: the spiders walk, the walking sound follows them, a walk-in meeting is
// decided here, near mode switches on and off, and a spider leaving the arena ends the fight.
#include "FightScene.h"

#include "ArenaRules.h"
#include "NetworkLogic.h"
#include "SneakyJoystick.h"
#include "SneakyJoystickSkinnedBase.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Random.h"

namespace {

constexpr int kBodyTrack = 0;
constexpr int kWalkTrack = 1;
constexpr const char* kWalkSound = "Spider_Walk.mp3";
constexpr uint8_t kFrozenOpacity = 150;
// Near mode beginning makes the robot jump on one draw in four.
constexpr int kRobotJumpDraws = 20;
// Draws run from 1 to 20; 4, 8, 12, 16 and 20 divide by 4, so 5 of 20 make it jump.
constexpr int kRobotJumpEvery = 4;

const engine::Vec2 kStill(0, 0);

ArenaRules::Facing asFacing(int32_t facing) { return static_cast<ArenaRules::Facing>(facing); }

// Reads the carrier without a null test, so callers must first check that the sprite exists. The
// last value is true just for an animation whose vertical scale is exactly 1; a missing animation
// gives false.
ArenaRules::Carrier arenaCarrier(const FightScene& fight, int playerNumber)
{
    const engine::Sprite* carrier = fight.spiderSprite(playerNumber);
    const skeleton::SkeletonAnimation* animation = fight.spiderAnimation(playerNumber);
    return {carrier->getBoundingBox(), carrier->getContentSize(), carrier->getPosition(),
            animation && animation->getScaleY() == 1};
}

}  // namespace

// Velocities go first, so the meeting test sees the facings of this step. A walk-in meeting skips
// the near mode switch for this call. If the first ring-out check ends the fight, isFightOver
// makes the second one do nothing.
void FightScene::updatePlayerInfo()
{
    applyLocalVelocity();
    applyOpponentVelocity();
    if (!meetByWalkingIn()) switchNearMode();
    checkRingOut(1);
    checkRingOut(2);
}

// Acts on a change of velocity only: while the stick is held still, the running move goes on and
// nothing is sent.
void FightScene::applyLocalVelocity()
{
    if (joystickVelocity == lastSentVelocity) return;
    lastSentVelocity = joystickVelocity;
    NetworkLogic* logic = NetworkLogic::getInstance();
    logic->changeSpiderVelocity(joystickVelocity.x, joystickVelocity.y);
    engine::Sprite* carrier = spiderSprite(logic->localPlayerNr);
    walk(carrier, joystickVelocity);
    // A new velocity within the same facing ends here: the move has been replaced above, but the
    // walk animation and sound carry on without a restart.
    if (!turn(localFacing, joystickVelocity, spiderAnimation(logic->localPlayerNr))) return;
    if (localFacing != ArenaRules::kStanding) {
        startWalkSound();
        return;
    }
    // The other device moves our spider by dead reckoning: where it stopped puts it right.
    if (carrier) logic->changeSpiderPosition(carrier->getPositionX(), carrier->getPositionY());
    stopWalkSoundWhenAllStand();
}

// The opponent's counterpart of applyLocalVelocity, with nothing sent. For a robot, playRobot
// writes opponentVelocity and this method turns it into movement.
void FightScene::applyOpponentVelocity()
{
    if (opponentVelocity == lastOpponentVelocity) return;
    lastOpponentVelocity = opponentVelocity;
    const int32_t opponent = opponentNr();
    if (opponent == 0) return;
    walk(spiderSprite(opponent), opponentVelocity);
    if (!turn(opponentFacing, opponentVelocity, spiderAnimation(opponent))) return;
    if (opponentFacing != ArenaRules::kStanding)
        startWalkSound();
    else
        stopWalkSoundWhenAllStand();
}

void FightScene::walk(engine::Sprite* carrier, const engine::Vec2& velocity)
{
    if (!carrier) return;
    // Actions on one node run side by side, so without this stop the old endless move would add to
    // the new one. A zero velocity takes the same path with a zero step, which leaves the spider
    // standing.
    carrier->stopAllActions();
    const engine::Vec2 step = velocity * static_cast<float>(speedFactor);
    carrier->runAction(engine::RepeatForever::create(engine::MoveBy::create(ArenaRules::kMoveStepSeconds, step)));
}

// Stores the new facing through the reference and returns whether it changed. A missing animation
// still counts as a change, so the caller can handle the sound. When walkAnimation gives no name,
// the walk track is cleared and the body track plays on.
bool FightScene::turn(int32_t& facing, const engine::Vec2& velocity, skeleton::SkeletonAnimation* animation)
{
    const ArenaRules::Facing next = ArenaRules::facingFor(velocity);
    if (next == facing) return false;
    facing = next;
    if (!animation) return true;
    if (const char* walking = ArenaRules::walkAnimation(next, isAggressive))
        animation->setAnimation(kWalkTrack, walking, true);
    else
        animation->clearTrack(kWalkTrack);
    return true;
}

void FightScene::startWalkSound()
{
    // An id of 0 means no walk sound is playing. One loop serves both spiders, so the second to
    // start walking adds no other.
    if (walkSoundId == 0) walkSoundId = audio::AudioEngine::get().playEffect(kWalkSound, true, 1.0f, 0.0f, 1.0f);
}

void FightScene::stopWalkSoundWhenAllStand()
{
    // Both velocities must be zero: when one spider stops while the other walks, the shared loop
    // has to go on.
    if (joystickVelocity != kStill || opponentVelocity != kStill || walkSoundId == 0) return;
    audio::AudioEngine::get().stopEffect(walkSoundId);
    walkSoundId = 0;
}

// Returns true when a meeting was started, which tells updatePlayerInfo to leave near mode alone.
// Either sprite missing means no meeting.
bool FightScene::meetByWalkingIn()
{
    if (!spiderSprite(1) || !spiderSprite(2)) return false;
    NetworkLogic* logic = NetworkLogic::getInstance();
    const bool decides = ArenaRules::decidesMeetings(logic->localPlayerNr, logic->isPlayerInActive(1));
    if (!ArenaRules::meets(arenaCarrier(*this, 1), arenaCarrier(*this, 2), asFacing(localFacing),
                           asFacing(opponentFacing), decides))
        return false;
    // False marks a meeting reached by walking; the robot's jump in switchNearMode passes true.
    jumpSpidersForAtteck(false);
    return true;
}

void FightScene::switchNearMode()
{
    if (!spiderSprite(1) || !spiderSprite(2)) return;
    const bool nearNow = ArenaRules::near(arenaCarrier(*this, 1), arenaCarrier(*this, 2));
    // Everything below runs on a change of mode only. Without this return the transition animation
    // would restart on each call.
    if (nearNow == isAggressive) return;
    isAggressive = nearNow;
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber);
        if (!animation) continue;
        // The transition plays once and the endless loop queued behind it takes over. Both use the
        // body track, so walking on the other track is not interrupted.
        animation->setAnimation(kBodyTrack, nearNow ? "Idle_To_Aggressive" : "Aggressive_To_Idle", false);
        animation->addAnimation(kBodyTrack, nearNow ? "Aggressive" : "Idle", true);
    }
    setButtonEnabled(kJumpButton, nearNow);
    // The draw is made before the robot test, so entering near mode uses up a random number even
    // between two people.
    if (nearNow && engine::Random::get().randomInt(1, kRobotJumpDraws) % kRobotJumpEvery == 0 &&
        hasRobotOrInactivePlayer())
        jumpRobotSpidersForAtteck(true);
    // Walking straight ahead or back takes the mode's walk; sideways keeps its own.
    const int32_t local = NetworkLogic::getInstance()->localPlayerNr;
    for (const auto& [facing, playerNumber] :
         {std::pair{localFacing, local}, std::pair{opponentFacing, opponentNr()}}) {
        skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber);
        if (animation && (facing == ArenaRules::kFront || facing == ArenaRules::kBack))
            animation->setAnimation(kWalkTrack, ArenaRules::walkAnimation(asFacing(facing), nearNow), true);
    }
}

bool FightScene::hasRobotOrInactivePlayer() const { return isRobotOrInactive(1) || isRobotOrInactive(2); }

// A player without a roster entry is no robot, but may still count as inactive.
bool FightScene::isRobotOrInactive(int playerNumber) const
{
    NetworkLogic* logic = NetworkLogic::getInstance();
    const PlayerInfo* player = logic->rosterEntry(playerNumber);
    return (player && player->isRobot) || logic->isPlayerInActive(playerNumber);
}

bool FightScene::opponentIsPerson() const
{
    const int32_t opponent = opponentNr();
    return opponent == 0 || !isRobotOrInactive(opponent);
}

void FightScene::checkRingOut(int spiderNumber)
{
    const engine::Sprite* carrier = spiderSprite(spiderNumber);
    // The carrier's position is tested, not its box, so a spider may overlap the edge and still be
    // inside.
    if (isFightOver || !carrier || arenaRect.containsPoint(carrier->getPosition())) return;
    const auto result =
        ArenaRules::ringOutResult(spiderNumber, NetworkLogic::getInstance()->localPlayerNr, opponentIsPerson());
    // With no result nothing is frozen and the fight goes on; the next call tests again.
    if (!result) return;
    freezeForRingOut();
    if (engine::Sprite* opponent = spiderSprite(opponentNr())) opponent->stopAllActions();
    displayWinLosePopup(*result);
}

void FightScene::setJoystickOpacity(uint8_t opacity)
{
    if (!joystick || !joystickBase) return;
    for (engine::Node* part : {static_cast<engine::Node*>(joystick), static_cast<engine::Node*>(joystickFrame),
                               static_cast<engine::Node*>(joystickBase->getBackgroundSprite()),
                               static_cast<engine::Node*>(joystickBase->getThumbSprite())})
        if (part) part->setOpacity(opacity);
}

void FightScene::switchJoystickOff()
{
    if (!joystick || !joystickBase) return;
    joystick->setTouchEnabled(false);
    setJoystickOpacity(kFrozenOpacity);
    joystick->resetPosition();
}

void FightScene::freezeForRingOut()
{
    switchJoystickOff();
    // Facings are reset together with the velocities, so a later turn would see no change and
    // return early. That is why the walk tracks are cleared here directly.
    localFacing = opponentFacing = ArenaRules::kStanding;
    joystickVelocity = opponentVelocity = kStill;
    for (skeleton::SkeletonAnimation* animation : spiderAnimations) animation->clearTrack(kWalkTrack);
}
