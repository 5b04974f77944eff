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

// All poses share this one track, so a single clearTrack drops both the playing clip and
// everything queued behind it.
constexpr int kPoseTrack = 1;
constexpr int kFightingDraws = 40;
constexpr float kMeetMoveSeconds = 0.1f;
constexpr float kMeetNudge = ExchangeRules::kMeetNudge;
constexpr float kPoseDelaySeconds = 1.2f;
// Player 1's device answers a claim within a round trip; past this player 2 attacks on its own.
constexpr float kClaimAnswerSeconds = 10;
constexpr float kJumpHitBarSeconds = 0.2f;
const char* const kFightingAnimations[] = {"Fighting", "Fighting_1", "Fighting_2", "Fighting_3"};

NetworkLogic& logic() { return *NetworkLogic::getInstance(); }

}  // namespace

// Fills the pose track of both spiders with 40 random clips each, appended behind whatever is
// already playing. The random number is drawn before the null check, so a missing animation skips
// only its own clip.
void FightScene::queueFightingAnimations(int allFourPlayer)
{
    engine::Random& random = engine::Random::get();
    for (int draw = 0; draw < kFightingDraws; ++draw) {
        for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
            skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber);
            // The upper bound is 3 for allFourPlayer and 2 for the other player, so the other
            // spider never gets Fighting_3, and both stay inside the four-entry array.
            const int highest = playerNumber == allFourPlayer ? 3 : 2;
            const char* name = kFightingAnimations[random.randomInt(0, highest)];
            if (animation) animation->addAnimation(kPoseTrack, name, false);
        }
    }
    // A looping clip closes each queue, so the spiders keep moving if the punch race outlasts the
    // random clips.
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber)
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber))
            animation->addAnimation(kPoseTrack, kFightingAnimations[0], true);
}

// Switches the fight from walking to the punch race: stops movement, starts the fighting poses,
// resets the punch counters and schedules monoFightStart. Both jumpOnto and receiveMeeting go
// through here before they place the sprites. It does nothing once the fight is over.
void FightScene::meetSpidersComplete(bool jumped)
{
    if (isFightOver) return;
    if (walkSoundId != 0) audio::AudioEngine::get().stopEffect(walkSoundId);
    // Zero means no walking sound is playing; clearing the id keeps a later meeting from stopping
    // an old effect again.
    walkSoundId = 0;
    isAggressive = false;
    isFighting = true;
    setButtonEnabled(kJumpButton, false);

    switchJoystickOff();
    localFacing = opponentFacing = 0;
    joystickVelocity = opponentVelocity = {0, 0};

    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            // The track is emptied first, because queueFightingAnimations only appends and would
            // otherwise line up behind poses left from before.
            animation->clearTrack(kPoseTrack);
            animation->setAnimation(kPoseTrack, kFightingAnimations[0], false);
        }
    }
    queueFightingAnimations(1);

    // A jump counts as the first punch, so with a target of 10 the local player needs nine taps
    // instead of ten.
    punchCount = jumped ? 1 : 0;
    punchTarget = engine::Random::get().randomInt(ExchangeRules::kPunchTargetLow, ExchangeRules::kPunchTargetHigh);
    // The robot's walk and its pending attack are cancelled here; monoFightStart schedules the
    // attack again once the poses have settled.
    if (hasRobotOrInactivePlayer()) {
        if (engine::Sprite* opponent = spiderSprite(opponentNr())) opponent->stopAllActions();
        unschedule(kRobotAttackKey);
    }
    // The menu stays locked for the 1.2 seconds until monoFightStart unlocks it, so punches cannot
    // be tapped during the opening poses.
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
    // With a sprite height of 200 and a factor of 0.5, side -1 puts the target 100 below the
    // standing spider and side 1 puts it 100 above.
    const engine::Vec2 target{at.x, at.y + side * meetOffsetFactor * standingSprite->getContentSize().height};
    jumperSprite->stopAllActions();
    jumperSprite->runAction(engine::MoveTo::create(kMeetMoveSeconds, target));
    standingSprite->stopAllActions();
    logic().playerMeetEachOther(target.x, target.y, jumped ? 1.0f : 0.0f, exchangeSync.exchange());
    // Stored by player number minus one and without the nudge from lockTogether, so monoFightStart
    // can put both spiders back on the exact meeting points.
    meetPositions.assign(2, engine::Vec2{});
    meetPositions[static_cast<size_t>(jumper - 1)] = target;
    meetPositions[static_cast<size_t>(standing - 1)] = at;
    // This has to follow both stopAllActions calls, which would otherwise cancel the nudges it
    // starts.
    lockTogether(jumper, standing);
    if (!jumped) return;
    pointMinusAfterJump(jumper);
    const PlayerInfo* jumperInfo = logic().rosterEntry(jumper);
    // Only a jump by the local spider is entered as a hit sent from here; a robot's jump skips
    // this. INT32_MAX replaces the victim's strength, which pointMinusAfterJump has just lowered,
    // so the recorded hit does not depend on what the victim has left.
    if (jumper == logic().localPlayerNr && jumperInfo) {
        exchangeSync.hitSent();
        exchangeSync.hitLanded(ExchangeRules::jumpHit(jumperInfo->spiderMaxStrength, INT32_MAX));
    }
}

void FightScene::bringToFront(int front, int back)
{
    engine::Sprite* frontSprite = spiderSprite(front);
    engine::Sprite* backSprite = spiderSprite(back);
    if (!frontSprite || !backSprite) return;
    frontSprite->setLocalZOrder(kFrontZOrder);
    backSprite->setLocalZOrder(0);
}

// Nudges the front spider up and the back one down by the same amount, so they overlap, with the
// front one drawn on top. Callers must have stopped older actions first.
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

// Plays a meeting reported by the other device. False is returned only for an exchange this device
// has not reached yet; handled, rejected and repeated meetings all return true, so true does not
// mean that the meeting changed anything.
bool FightScene::receiveMeeting(const MeetingEvent& meeting)
{
    const ExchangeSync::Timing timing = exchangeSync.timingOf(meeting.exchange);
    if (timing == ExchangeSync::Timing::Early) return false;
    const int32_t local = logic().localPlayerNr;
    const int32_t opponent = opponentNr();
    engine::Sprite* localSprite = spiderSprite(local);
    engine::Sprite* opponentSprite = spiderSprite(opponent);
    if (isFightOver || !localSprite || !opponentSprite) return true;
    // The y axis is mirrored between the two views. With a design height of 2000 and an offset of
    // 100, a reported y of 900 puts the opponent at 1100 and the local spider at 1000.
    const engine::Vec2 theirs{meeting.x, kDesignHeight - meeting.y};
    const engine::Vec2 ours{theirs.x, theirs.y - meetOffsetFactor * opponentSprite->getContentSize().height};
    if (!FightEventChecks::acceptsMeeting(meeting.sender, meeting.x, meeting.y, meeting.flag, local, ours)) return true;
    // Asked only after acceptsMeeting has passed, so a rejected message does not count as this
    // exchange's meeting.
    if (!exchangeSync.takesMeeting(meeting.exchange)) {
        engine::log("Fight: a second meeting of player %d in one exchange ignored", opponent);
        return true;
    }
    const bool jumped = meeting.flag != 0;
    // Recorded before the branches below, so the hit is counted whether the meeting is late,
    // simultaneous or played in full.
    if (jumped) exchangeSync.hitTaken();
    // Both sides met at once, or the meeting belongs to an exchange played here already: its jump
    // still lands, the lock and the punch race stay as they are.
    if (isFighting || timing == ExchangeSync::Timing::Late) {
        if (jumped) pointMinusAfterJump(opponent);
        return true;
    }
    // False even when the opponent jumped: the head start in punchCount belongs to the jumper, not
    // to the local player.
    meetSpidersComplete(false);
    opponentSprite->stopAllActions();
    opponentSprite->setPosition(theirs);
    localSprite->stopAllActions();
    localSprite->setPosition(ours);
    // Read before lockTogether starts its nudges, and in player order, as monoFightStart expects.
    meetPositions = {spiderSprite(1)->getPosition(), spiderSprite(2)->getPosition()};
    lockTogether(local, opponent);
    if (jumped) pointMinusAfterJump(opponent);
    return true;
}

// Takes the jump's damage from the jumper's opponent and runs that side's life bar down. The hit
// is worked out from the jumper's maximum strength and the victim's current strength, so it must
// be computed before the victim's strength is overwritten.
void FightScene::pointMinusAfterJump(int jumperNr)
{
    PlayerInfo* jumper = logic().rosterEntry(jumperNr);
    const int32_t victimNr = FightEventChecks::opponentOf(jumperNr);
    PlayerInfo* victim = logic().rosterEntry(victimNr);
    if (!jumper || !victim) return;
    const int32_t hit = ExchangeRules::jumpHit(jumper->spiderMaxStrength, victim->spiderStrength);
    victim->spiderStrength = ExchangeRules::afterHit(victim->spiderStrength, hit);
    const bool localVictim = victimNr == logic().localPlayerNr;
    // The local spider's strength is kept both in the roster and in its own record; the same hit
    // is applied to each, or the two would drift apart.
    if (localVictim) {
        SpiderData& record = fightingSpider();
        record.strength = ExchangeRules::afterHit(record.strength, hit);
    }
    runLifeBarDown(localVictim ? kLocalSide : kOpponentSide, *victim, kJumpHitBarSeconds, nullptr);
}

// Ends the opening poses: unlocks the menu, loops the fight pose and sets both spiders on their
// stored meeting points. The short moves from the meeting last 0.1 seconds and are over by then,
// so they do not override these positions.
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

// Names the one device that settles the race. Player 2 decides only when player 1 is a robot or
// inactive; otherwise it has to send a claim and wait.
bool FightScene::decidesPunchRace() const { return logic().localPlayerNr != 2 || isRobotOrInactive(1); }

// The room's flag still tells the room that a side has completed; the race itself is decided by
// one device, so a flag left set by the other side never holds our punches back.
void FightScene::punchTapped()
{
    // Taps count only during an open race: not after the dial has opened, and not while a claim is
    // waiting for its answer.
    if (isFightOver || !isFighting || dialState != DialState::Closed || punchClaimPending) return;
    audio::AudioEngine::get().playEffect("Spider_punch.mp3");
    // The count stops at INT32_MAX, since going past it would be signed overflow.
    if (punchCount < INT32_MAX) ++punchCount;
    if (!ExchangeRules::completesPunches(punchCount, punchTarget)) return;
    logic().currentRoomInfo.isPunchActionCompelted = true;
    logic().setCurrentRoomInfo();
    setButtonEnabled(kPunchButton, false);
    if (decidesPunchRace())
        punchActionCompelted();
    else
        claimPunches();
}

// Runs on the deciding device. The same random angle goes into the message and the local dial, so
// both sides can show the same spin.
void FightScene::punchActionCompelted()
{
    const int32_t angle = engine::Random::get().randomInt(1, 360);
    logic().punchAction(logic().localPlayerNr, angle, 1, exchangeSync.exchange());
    openDialFor(logic().localPlayerNr, angle, 1);
}

// Sends the finished punches as a claim without opening the dial. The angle and turns are kept in
// the dial fields, because receivePunch or claimUnanswered will open the dial with them later.
void FightScene::claimPunches()
{
    punchClaimPending = true;
    dialAngle = engine::Random::get().randomInt(1, 360);
    dialTurns = 1;
    logic().punchAction(logic().localPlayerNr, dialAngle, dialTurns, exchangeSync.exchange());
    unschedule(kPunchClaimKey);
    scheduleOnce([this](float dt) { claimUnanswered(dt); }, kClaimAnswerSeconds, kPunchClaimKey);
}

void FightScene::claimUnanswered(float)
{
    // An answer or an opponent's attack may already have settled the race; opening the dial again
    // would replace its attacker.
    if (isFightOver || !punchClaimPending || dialState != DialState::Closed) return;
    engine::log("Fight: player 1's device did not answer our punches; we attack");
    openDialFor(logic().localPlayerNr, dialAngle, dialTurns);
}

// Every punch race in this code ends here. Both timers are cancelled and the claim is cleared
// before the dial opens, so neither a robot attack nor an expired claim can start a second one.
void FightScene::openDialFor(int32_t attacker, int32_t angle, int32_t turns)
{
    unschedule(kRobotAttackKey);
    unschedule(kPunchClaimKey);
    punchClaimPending = false;
    attackerNr = attacker;
    dialAngle = angle;
    dialTurns = turns;
    setButtonEnabled(kPunchButton, false);
    displayHitDialPopup();
}

// Handles both an opponent's punches and the answer to our own claim, told apart by the attacker's
// number. As in receiveMeeting, false means the exchange has not been reached yet, and ignored
// punches return true.
bool FightScene::receivePunch(const PunchEvent& punch)
{
    const ExchangeSync::Timing timing = exchangeSync.timingOf(punch.exchange);
    if (timing == ExchangeSync::Timing::Early) return false;
    const int32_t local = logic().localPlayerNr;
    if (isFightOver || !FightEventChecks::acceptsPunch(punch.attacker, punch.angle, punch.spins, local)) return true;
    // One punch per exchange: once the race is decided, later ones change nothing.
    if (timing == ExchangeSync::Timing::Late || !isFighting || dialState != DialState::Closed) {
        engine::log("Fight: a punch from player %d ignored: no punch race is on", punch.attacker);
        return true;
    }
    // A punch naming the local player as attacker confirms our claim. The dial uses the angle
    // stored by claimPunches, not the one in the message.
    if (punch.attacker == local) {
        if (punchClaimPending)
            openDialFor(local, dialAngle, dialTurns);
        else
            engine::log("Fight: an answer to punches we never claimed ignored");
        return true;
    }
    // The opponent's claim: it won the race, and is told so.
    if (decidesPunchRace()) logic().punchAction(punch.attacker, punch.angle, punch.spins, exchangeSync.exchange());
    // If a claim of our own was still waiting, the opponent has won the race, and openDialFor
    // drops that claim.
    openDialFor(punch.attacker, punch.angle, punch.spins);
    return true;
}

void FightScene::jumpTapped()
{
    // isAggressive permits the jump, and meetSpidersComplete clears it, so one approach allows one
    // jump.
    if (isFightOver || isFighting || !isAggressive) return;
    playTapSound();
    setButtonEnabled(kJumpButton, false);
    jumpSpidersForAtteck(true);
}
