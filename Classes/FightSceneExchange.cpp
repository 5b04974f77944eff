// The meeting of the two spiders and the punch race that decides the attacker of an exchange.
#include "FightScene.h"

#include "ExchangeRules.h"
#include "FightEventChecks.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr int kPoseTrack = 1;
constexpr int kFightingDraws = 40;
constexpr float kMeetMoveSeconds = 0.1f;
constexpr float kMeetNudge = 20;
constexpr float kPoseDelaySeconds = 1.2f;
constexpr float kJumpHitBarSeconds = 0.2f;
const char* const kFightingAnimations[] = {"Fighting", "Fighting_1", "Fighting_2", "Fighting_3"};

NetworkLogic& logic() { return *NetworkLogic::getInstance(); }

}  // namespace

void FightScene::queueFightingAnimations(int allFourPlayer)
{
    engine::Random& random = engine::Random::get();
    for (int draw = 0; draw < kFightingDraws; ++draw) {
        for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
            skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber);
            const int highest = playerNumber == allFourPlayer ? 3 : 2;
            const char* name = kFightingAnimations[random.randomInt(0, highest)];
            if (animation) animation->addAnimation(kPoseTrack, name, false);
        }
    }
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber)
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber))
            animation->addAnimation(kPoseTrack, kFightingAnimations[0], true);
}

void FightScene::meetSpidersComplete(bool jumped)
{
    if (isFightOver) return;
    if (walkSoundId != 0) audio::AudioEngine::get().stopEffect(walkSoundId);
    walkSoundId = 0;
    isAggressive = false;
    isFighting = true;
    setButtonEnabled(kJumpButton, false);

    switchJoystickOff();
    localFacing = opponentFacing = 0;
    joystickVelocity = opponentVelocity = {0, 0};

    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            animation->clearTrack(kPoseTrack);
            animation->setAnimation(kPoseTrack, kFightingAnimations[0], false);
        }
    }
    queueFightingAnimations(1);

    punchCount = jumped ? 1 : 0;
    punchTarget = engine::Random::get().randomInt(ExchangeRules::kPunchTargetLow, ExchangeRules::kPunchTargetHigh);
    if (hasRobotOrInactivePlayer()) {
        if (engine::Sprite* opponent = spiderSprite(opponentNr())) opponent->stopAllActions();
        unschedule(kRobotAttackKey);
    }
    enableDisableMainMenu(false);
    unschedule(kMonoFightStartKey);
    scheduleOnce([this](float dt) { monoFightStart(dt); }, kPoseDelaySeconds, kMonoFightStartKey);
}

// The jumper lands just below (side -1) or just above (side 1) the standing spider.
void FightScene::jumpOnto(int jumper, int standing, float side, bool jumped)
{
    engine::Sprite* jumperSprite = spiderSprite(jumper);
    engine::Sprite* standingSprite = spiderSprite(standing);
    if (isFightOver || !jumperSprite || !standingSprite) return;
    meetSpidersComplete(jumped);
    const engine::Vec2 at = standingSprite->getPosition();
    const engine::Vec2 target{at.x, at.y + side * meetOffsetFactor * standingSprite->getContentSize().height};
    jumperSprite->stopAllActions();
    jumperSprite->runAction(engine::MoveTo::create(kMeetMoveSeconds, target));
    standingSprite->stopAllActions();
    logic().playerMeetEachOther(target.x, target.y, jumped ? 1.0f : 0.0f);
    meetPositions.assign(2, engine::Vec2{});
    meetPositions[static_cast<size_t>(jumper - 1)] = target;
    meetPositions[static_cast<size_t>(standing - 1)] = at;
    lockTogether(jumper, standing);
    if (jumped) pointMinusAfterJump(jumper);
}

void FightScene::bringToFront(int front, int back)
{
    engine::Sprite* frontSprite = spiderSprite(front);
    engine::Sprite* backSprite = spiderSprite(back);
    if (!frontSprite || !backSprite) return;
    frontSprite->setLocalZOrder(kFrontZOrder);
    backSprite->setLocalZOrder(0);
}

void FightScene::lockTogether(int front, int back)
{
    engine::Sprite* frontSprite = spiderSprite(front);
    engine::Sprite* backSprite = spiderSprite(back);
    if (!frontSprite || !backSprite) return;
    bringToFront(front, back);
    frontSprite->runAction(engine::MoveBy::create(kMeetMoveSeconds, {0, kMeetNudge}));
    backSprite->runAction(engine::MoveBy::create(kMeetMoveSeconds, {0, -kMeetNudge}));
}

void FightScene::jumpSpidersForAtteck(bool jumped) { jumpOnto(logic().localPlayerNr, opponentNr(), -1, jumped); }

void FightScene::jumpRobotSpidersForAtteck(bool jumped) { jumpOnto(opponentNr(), logic().localPlayerNr, 1, jumped); }

void FightScene::receiveMeeting(float sender, float x, float y, float flag)
{
    if (isFightOver || !FightEventChecks::acceptsMeeting(sender, x, y, flag, logic().localPlayerNr)) return;
    if (dialState != DialState::Closed) {
        engine::log("Fight: a meeting during an exchange ignored");
        return;
    }
    const int32_t local = logic().localPlayerNr;
    const int32_t opponent = opponentNr();
    engine::Sprite* localSprite = spiderSprite(local);
    engine::Sprite* opponentSprite = spiderSprite(opponent);
    if (!localSprite || !opponentSprite) return;
    meetSpidersComplete(false);
    opponentSprite->stopAllActions();
    opponentSprite->setPosition(x, kDesignHeight - y);
    localSprite->stopAllActions();
    localSprite->setPosition(
        x, opponentSprite->getPositionY() - meetOffsetFactor * opponentSprite->getContentSize().height);
    meetPositions = {spiderSprite(1)->getPosition(), spiderSprite(2)->getPosition()};
    lockTogether(local, opponent);
    if (flag != 0) pointMinusAfterJump(opponent);
}

void FightScene::pointMinusAfterJump(int jumperNr)
{
    PlayerInfo* jumper = logic().rosterEntry(jumperNr);
    const int32_t victimNr = FightEventChecks::opponentOf(jumperNr);
    PlayerInfo* victim = logic().rosterEntry(victimNr);
    if (!jumper || !victim) return;
    const int32_t hit = ExchangeRules::jumpHit(jumper->spiderMaxStrength, victim->spiderStrength);
    victim->spiderStrength = ExchangeRules::afterHit(victim->spiderStrength, hit);
    const bool localVictim = victimNr == logic().localPlayerNr;
    if (localVictim) {
        SpiderData& record = fightingSpider();
        record.strength = ExchangeRules::afterHit(record.strength, hit);
    }
    runLifeBarDown(localVictim ? kLocalSide : kOpponentSide, *victim, kJumpHitBarSeconds, nullptr);
}

void FightScene::monoFightStart(float)
{
    if (isFightOver) return;
    enableDisableMainMenu(true);
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            animation->clearTrack(kPoseTrack);
            animation->setAnimation(kPoseTrack, "Fight_pose", true);
        }
        engine::Sprite* carrier = spiderSprite(playerNumber);
        if (carrier && meetPositions.size() == 2)
            carrier->setPosition(meetPositions[static_cast<size_t>(playerNumber - 1)]);
    }
    if (hasRobotOrInactivePlayer()) scheduleRobotAttack();
}

void FightScene::punchTapped()
{
    if (isFightOver || !isFighting || dialState != DialState::Closed) return;
    audio::AudioEngine::get().playEffect("Spider_punch.mp3");
    if (punchCount < INT32_MAX) ++punchCount;
    if (punchCount < punchTarget) return;
    logic().getCurrentRoomInfo();
    RoomInfo& room = logic().currentRoomInfo;
    if (!ExchangeRules::completesPunches(punchCount, punchTarget, room.isPunchActionCompelted)) return;
    room.isPunchActionCompelted = true;
    logic().setCurrentRoomInfo();
    setButtonEnabled(kPunchButton, false);
    punchActionCompelted();
}

void FightScene::punchActionCompelted()
{
    unschedule(kRobotAttackKey);
    attackerNr = logic().localPlayerNr;
    dialAngle = engine::Random::get().randomInt(1, 360);
    dialTurns = 1;
    setButtonEnabled(kPunchButton, false);
    logic().punchAction(attackerNr, dialAngle, dialTurns);
    displayHitDialPopup();
}

void FightScene::receivePunch(int32_t attacker, int32_t angle, int32_t turns)
{
    const int32_t local = logic().localPlayerNr;
    if (isFightOver || !FightEventChecks::acceptsPunch(attacker, angle, turns, local)) return;
    if (!isFighting || dialState == DialState::Stopped) {
        engine::log("Fight: a punch from player %d ignored: no punch race is on", attacker);
        return;
    }
    // Both sides finished their punches at once: player 1's attack stands on both devices.
    if (dialState != DialState::Closed && attackerNr == local && local == 1) {
        engine::log("Fight: player 2's punch came after ours; player 1 attacks");
        return;
    }
    unschedule(kRobotAttackKey);
    attackerNr = attacker;
    dialAngle = angle;
    dialTurns = turns;
    setButtonEnabled(kPunchButton, false);
    displayHitDialPopup();
}

void FightScene::jumpTapped()
{
    if (isFightOver || isFighting || !isAggressive) return;
    playTapSound();
    setButtonEnabled(kJumpButton, false);
    jumpSpidersForAtteck(true);
}
