// The hit dial of an exchange, the damage it decides, the fighting, the jump back and the reset.
#include "FightScene.h"

#include "ExchangeRules.h"
#include "FightEventChecks.h"
#include "FightRules.h"
#include "GameApplication.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "RobotRules.h"
#include "SneakyJoystick.h"
#include "TextFormat.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

const engine::Vec2 kPinFoot{375.876f, 326.0136f};
constexpr float kLabelY = 384;
constexpr float kOpenSeconds = 0.2f;
constexpr float kTallDialScaleY = 0.92f;
constexpr float kPanelCloseDelay = 0.5f;
// Equals kPanelCloseDelay plus kOpenSeconds (0.5 + 0.2), so the layer vanishes just when the panel
// has finished shrinking. Change the three together.
constexpr float kLayerCloseDelay = 0.7f;
constexpr float kSecondsPerTurn = 0.5f;
// The same speed as kSecondsPerTurn: 360 degrees in 0.5 s. If only one changes, a scripted pin
// changes pace between its full turns and its final angle.
constexpr float kDegreesPerSecond = 720;
constexpr float kFullTurn = 360;
constexpr float kStopButtonScale = 7;
constexpr int32_t kPointsLostWhenHit = 2;
constexpr float kDamageBarSeconds = 3;
constexpr float kShakeNudge = 20;
constexpr float kShakeStepSeconds = 0.1f;
constexpr int kTrack = 1;
constexpr int kIdleTrack = 0;
constexpr uint8_t kLiveJoystickOpacity = 255;

NetworkLogic& logic() { return *NetworkLogic::getInstance(); }

engine::Label* createOpponentHitsLabel()
{
    engine::Label* label = SceneFrame::createLabel("Opponent Hits.", 72);
    label->setTextColor({250, 223, 172, 255});
    label->enableGlow({144, 70, 39, 255});
    label->enableOutline({144, 70, 39, 255}, 5);
    label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setScale(0);
    label->setPosition(kDesignCentreX, kLabelY);
    return label;
}

// One spider's endless shake while the two fight; the other one shakes the opposite way.
engine::Action* shake(float spiderScale, float direction)
{
    using namespace engine;
    // One round takes 1.5 s. The turns of 5, -10 and 5 degrees add up to zero and the scale
    // returns to spiderScale, so the endless repeat does not drift.
    return RepeatForever::create(
        Sequence::create(RotateBy::create(0.1f, 5 * direction), ScaleTo::create(0.2f, spiderScale * 1.01f),
                         ScaleTo::create(0.2f, spiderScale), RotateBy::create(0.1f, -10 * direction),
                         DelayTime::create(0.3f), RotateBy::create(0.1f, 5 * direction), DelayTime::create(0.5f)));
}

}  // namespace

void FightScene::createHitDialPopup()
{
    damageTable = ExchangeRules::damageTable();
    sectorTable = ExchangeRules::sectorTable();
    // A failed build leaves the layer and the panel null; displayHitDialPopup asks isBuilt before
    // it touches either.
    if (!hitDial.build(this, "Fight_Hit_Dial_Panel_1.png")) {
        engine::log("The hit dial could not be built");
        return;
    }
    hitDialLayer = hitDial.layer();
    hitDialPanel = hitDial.panel();
    hitDialPin = engine::Sprite::create("Fight_Hit_Dial_Pin.png");
    if (hitDialPin) {
        // Anchored at the middle of its bottom edge, so a rotation swings the pin around its foot.
        hitDialPin->setAnchorPoint({0.5f, 0});
        hitDialPin->setPosition(kPinFoot);
        hitDialPanel->addChild(hitDialPin);
    }
    const engine::Size panelSize = hitDialPanel->getContentSize();
    hitDialRound = engine::Sprite::create("Fight_Hit_Dial_Round.png");
    if (hitDialRound) {
        hitDialRound->setPosition(panelSize.width / 2, panelSize.height / 2);
        hitDialPanel->addChild(hitDialRound);
    }
    opponentHitsLabel = createOpponentHitsLabel();
    hitDialLayer->addChild(opponentHitsLabel);

    dialStopButton =
        engine::MenuItemImage::create("Fight_Gear.png", "Fight_Gear.png", [this](engine::Ref*) { hitDialComplete(); });
    if (!dialStopButton) return;
    // Enlarged sevenfold and fully transparent, the gear is an invisible touch area around the
    // pin's foot. It stays disabled until displayHitDialPopup opens the dial for the local
    // attacker.
    dialStopButton->setScale(kStopButtonScale);
    dialStopButton->setColor({255, 0, 0});
    dialStopButton->setOpacity(0);
    dialStopButton->setEnabled(false);
    engine::Menu* menu = engine::Menu::create(dialStopButton);
    menu->setAnchorPoint({0.5f, 0.5f});
    menu->setPosition(kPinFoot);
    hitDialPanel->addChild(menu);
}

// Opens the dial for attackerNr's attack on both the attacking and the attacked side. The pin does
// not move yet: the end of the panel's opening calls startHitDial. It may run again while a dial
// is already showing, so it resets the state, the pin and the panel's actions instead of expecting
// a closed dial.
void FightScene::displayHitDialPopup()
{
    const PlayerInfo* attacker = logic().rosterEntry(attackerNr);
    if (isFightOver || !hitDial.isBuilt() || !attacker) return;
    dialState = DialState::Opening;
    dialScripted = false;
    enableDisableMainMenu(false);
    reorderChild(hitDialLayer, PopupFrame::kZOrder);
    hitDialPanel->setPicture(format("Fight_Hit_Dial_Panel_%d.png", attacker->spiderType));
    // hitDialComplete hides the layer by scaling it to 0, so both axes are restored here before
    // the tall screen flattens the height.
    hitDialLayer->setScale(1);
    if (isiPhoneX) hitDialLayer->setScaleY(kTallDialScaleY);
    // A stop while the panel still opens reads this exchange's pin, never the last one's.
    if (hitDialPin) {
        hitDialPin->stopAllActions();
        hitDialPin->setRotation(0);
    }
    hitDialPanel->stopAllActions();
    hitDialPanel->runAction(engine::Sequence::create(engine::ScaleTo::create(kOpenSeconds, 1),
                                                     engine::CallFunc::create([this] { startHitDial(); })));
    // A dial shown again for the other side's attack is no longer ours to stop.
    const bool localAttacker = attackerNr == logic().localPlayerNr;
    if (dialStopButton) dialStopButton->setEnabled(localAttacker);
    if (localAttacker) return;
    // From here on the local player is the one being hit: the points go as soon as the dial opens,
    // not when the damage lands. The subtraction runs in 64 bits and stops at zero, so 1 point
    // becomes 0.
    my_info.points =
        static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(my_info.points) - kPointsLostWhenHit));
    GameApplication::updateUserData();
    opponentHitsLabel->stopAllActions();
    opponentHitsLabel->runAction(engine::ScaleTo::create(kOpenSeconds, 1));
}

bool FightScene::isDialOpen() const { return dialState == DialState::Opening || dialState == DialState::Spinning; }

void FightScene::startHitDial()
{
    // A dial stopped while it was opening stays stopped: no spin, no looping sound.
    if (isFightOver || dialState != DialState::Opening || !hitDialPin) return;
    dialState = DialState::Spinning;
    hitDialPin->stopAllActions();
    hitDialPin->setRotation(0);
    // A robot-driven attacker has nobody to stop the pin, so its spin ends by itself. Otherwise
    // the pin turns until the local button or the opponent's dial stop ends it.
    if (attackerNr != logic().localPlayerNr && isRobotDriven(attackerNr))
        spinToTheRobotsAngle();
    else
        hitDialPin->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSecondsPerTurn, kFullTurn)));
    // A dial shown again (both sides finished their punches at once) keeps one looping sound.
    audio::AudioEngine& audio = audio::AudioEngine::get();
    if (dialSoundId != 0) audio.stopEffect(dialSoundId);
    dialSoundId = audio.playEffect("Spider_hit_dial.mp3", true);
}

// Plays dialTurns full turns, then dialAngle, and stops the dial itself. With 2 turns and an angle
// of 90 the pin runs for 1 s, jumps to 0, and takes another 0.125 s to reach 90. The reset in
// between makes the final rotation the angle alone, without the turns before it.
void FightScene::spinToTheRobotsAngle()
{
    dialScripted = true;
    const auto turns = static_cast<float>(dialTurns);
    const auto angle = static_cast<float>(dialAngle);
    hitDialPin->stopAllActions();
    hitDialPin->setRotation(0);
    hitDialPin->runAction(engine::Sequence::create(engine::RotateBy::create(turns * kSecondsPerTurn, turns * kFullTurn),
                                                   engine::CallFunc::create([this] { hitDialPin->setRotation(0); }),
                                                   engine::RotateBy::create(angle / kDegreesPerSecond, angle),
                                                   engine::CallFunc::create([this] { hitDialComplete(); })));
}

// Takes over the spin when a person drops out while their dial turns. A dial that is still opening
// needs no help, since startHitDial checks for a robot-driven attacker itself. The dialScripted
// test keeps a repeated call from starting the scripted spin afresh, which would put off its end
// each time.
void FightScene::finishDialOfDroppedAttacker()
{
    if (dialState != DialState::Spinning || dialScripted || attackerNr == logic().localPlayerNr ||
        !isRobotDriven(attackerNr))
        return;
    engine::log("Fight: player %d left during its dial; the dial stops by itself", attackerNr);
    spinToTheRobotsAngle();
}

// The return value tells receiveInOrder what to do with the event: false keeps it at the front of
// the queue for a later frame, true removes it. A stop that is late or not acceptable therefore
// also answers true, or it would block the stops behind it.
bool FightScene::receiveHitDial(const DialStopEvent& stop)
{
    const ExchangeSync::Timing timing = exchangeSync.timingOf(stop.exchange);
    if (timing == ExchangeSync::Timing::Early) return false;
    if (isFightOver || !hitDialPin) return true;
    if (timing == ExchangeSync::Timing::Late) {
        engine::log("Fight: a dial stop of an exchange played already ignored");
        return true;
    }
    if (!FightEventChecks::acceptsDialStop(stop.angle, isDialOpen(), attackerNr, logic().localPlayerNr,
                                           isRobotDriven(attackerNr)))
        return true;
    exchangeSync.hitTaken();
    hitDialPin->stopAllActions();
    // hitDialComplete reads the angle back from the pin, so the pin must stand at the sender's
    // angle first. The damage then follows from the angle the attacker stopped at, not from where
    // the pin happened to be on this device.
    hitDialPin->setRotation(static_cast<float>(stop.angle));
    hitDialComplete();
    return true;
}

// The one end of every spin, reached from the stop button, the scripted spin or the opponent's
// event. Whichever comes first sets Stopped, and isDialOpen then turns the others away, so an
// exchange's dial is neither sent nor scored twice.
void FightScene::hitDialComplete()
{
    if (isFightOver || !isDialOpen()) return;
    dialState = DialState::Stopped;
    if (dialStopButton) dialStopButton->setEnabled(false);
    audio::AudioEngine::get().stopEffect(dialSoundId);
    dialSoundId = 0;
    hitDialPin->stopAllActions();

    const int32_t angle = ExchangeRules::dialAngle(hitDialPin->getRotation());
    const bool localAttacker = attackerNr == logic().localPlayerNr;
    if (localAttacker) {
        // Only the local attacker reports its angle; the exchange number lets the receiver tell
        // whether the stop is early, late or current.
        logic().hitDialCompleteAction(angle, exchangeSync.exchange());
        exchangeSync.hitSent();
    }
    const PlayerInfo* attacker = logic().rosterEntry(attackerNr);
    const int32_t sector = ExchangeRules::sectorOf(angle, sectorTable);
    damagePercent = ExchangeRules::damagePercent(attacker ? attacker->spiderType : 0, sector, damageTable);

    hitDialLayer->runAction(engine::Sequence::create(engine::DelayTime::create(kLayerCloseDelay),
                                                     engine::CallFunc::create([this] { hitDialLayer->setScale(0); })));
    // The fight goes on from the end of this action, 0.7 s after the stop. Stopping the panel's
    // actions before then would also drop the call to fightStart.
    hitDialPanel->runAction(engine::Sequence::create(engine::DelayTime::create(kPanelCloseDelay),
                                                     engine::ScaleTo::create(kOpenSeconds, 0),
                                                     engine::CallFunc::create([this] { fightStart(); })));
    if (!localAttacker)
        opponentHitsLabel->runAction(engine::Sequence::create(engine::DelayTime::create(kPanelCloseDelay),
                                                              engine::ScaleTo::create(kOpenSeconds, 0)));
}

// The text shows the new strength at once while the bar slides there over the given seconds, so
// the caller must have changed the fighter's strength already.
void FightScene::runLifeBarDown(int side, const PlayerInfo& fighter, float seconds, std::function<void()> then)
{
    engine::ProgressTimer* bar = lifeBars[static_cast<size_t>(side)];
    strengthLabels[static_cast<size_t>(side)]->setString(
        FightRules::strengthText(fighter.spiderStrength, fighter.spiderMaxStrength));
    const auto percent = static_cast<float>(FightRules::lifePercent(fighter.spiderStrength, fighter.spiderMaxStrength));
    // Ends an earlier slide together with the callback attached to it; that callback will not run
    // any more.
    bar->stopAllActions();
    if (then)
        bar->runAction(engine::Sequence::create(engine::ProgressTo::create(seconds, percent),
                                                engine::CallFunc::create(std::move(then))));
    else
        bar->runAction(engine::ProgressTo::create(seconds, percent));
}

// Turns damagePercent into lost strength and plays the fight. The strength changes right away,
// while the animations, the shaking and the sound fill the time until the victim's life bar has
// run down and calls fightComplete.
void FightScene::fightStart()
{
    const int32_t local = logic().localPlayerNr;
    const int32_t victimNr = FightEventChecks::opponentOf(attackerNr);
    const PlayerInfo* attacker = logic().rosterEntry(attackerNr);
    PlayerInfo* victim = logic().rosterEntry(victimNr);
    engine::Sprite* attackerSprite = spiderSprite(attackerNr);
    engine::Sprite* victimSprite = spiderSprite(victimNr);
    if (isFightOver || !attacker || !victim || !attackerSprite || !victimSprite) return;
    isExchangeRunning = true;
    enableDisableMainMenu(false);

    const int32_t damage = ExchangeRules::damage(attacker->spiderMaxStrength, damagePercent, victim->spiderStrength);
    // Worked out against INT32_MAX instead of the victim's strength, so the figure recorded for
    // the exchange does not depend on what the victim has left on this device.
    if (attackerNr == local)
        exchangeSync.hitLanded(ExchangeRules::damage(attacker->spiderMaxStrength, damagePercent, INT32_MAX));
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            animation->clearTrack(kTrack);
            animation->setAnimation(kTrack, "Fighting", false);
        }
    }
    // Taken before the nudges and the shaking start, because jumpBack measures its leaps from
    // these spots.
    meetPositions = {spiderSprite(1)->getPosition(), spiderSprite(2)->getPosition()};
    victim->spiderStrength = ExchangeRules::afterHit(victim->spiderStrength, damage);
    bringToFront(attackerNr, victimNr);
    const bool localVictim = victimNr == local;
    if (localVictim) {
        // The strength lives in two places: the room's player entry, used by the bar and the
        // result, and the stored spider. The local victim loses the same damage in both.
        SpiderData& record = fightingSpider();
        record.strength = ExchangeRules::afterHit(record.strength, damage);
    }
    runLifeBarDown(localVictim ? kLocalSide : kOpponentSide, *victim, kDamageBarSeconds, [this] { fightComplete(); });

    // The attacker's side draws the fiercer animations and shakes the first way.
    const int32_t fiercer = localVictim ? 2 : 1;
    queueFightingAnimations(fiercer);
    // The local spider stands lower, so it moves 20 up and the other 20 down: the two close in by
    // 40.
    if (engine::Sprite* own = spiderSprite(local))
        own->runAction(engine::MoveBy::create(kShakeStepSeconds, {0, kShakeNudge}));
    if (engine::Sprite* other = spiderSprite(opponentNr()))
        other->runAction(engine::MoveBy::create(kShakeStepSeconds, {0, -kShakeNudge}));
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber)
        spiderSprite(playerNumber)->runAction(shake(spiderScale, playerNumber == fiercer ? 1.0f : -1.0f));
    fightSoundId = audio::AudioEngine::get().playEffect("Spider_fight_1.mp3", true);
}

void FightScene::fightComplete()
{
    if (isFightOver) return;
    audio::AudioEngine::get().stopEffect(fightSoundId);
    fightSoundId = 0;
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (engine::Sprite* carrier = spiderSprite(playerNumber)) {
            // The shake repeats forever and may be cut off in the middle of a swing, hence the
            // rotation set back to 0 as well.
            carrier->stopAllActions();
            carrier->setRotation(0);
        }
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            animation->clearTrack(kTrack);
            animation->setAnimation(kIdleTrack, "Idle", true);
        }
    }
    jumpBack();
}

// Sends the spiders apart from their meeting spots; jumpBack in ExchangeRules picks who leaps from
// the two heights. Whichever case applies, afterFightCompleteResetAll has to follow exactly once,
// since it ends the exchange.
void FightScene::jumpBack()
{
    const int32_t bottom = logic().localPlayerNr;
    const int32_t top = opponentNr();
    engine::Sprite* bottomSprite = spiderSprite(bottom);
    engine::Sprite* topSprite = spiderSprite(top);
    if (!bottomSprite || !topSprite || meetPositions.size() != 2) return;
    skeleton::SkeletonAnimation* second = spiderAnimation(2);
    // Both leaps take their time from player 2's animation, so two spiders leaping together land
    // together. Without that animation the time is 0.
    const float seconds = second ? second->getAnimationDuration("Jump_Back") : 0;
    const engine::Vec2 bottomAt = meetPositions[static_cast<size_t>(bottom - 1)];
    const engine::Vec2 topAt = meetPositions[static_cast<size_t>(top - 1)];
    auto leap = [&](int playerNumber, engine::Sprite* carrier, engine::Vec2 to, bool resets) {
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber))
            animation->setAnimation(kTrack, "Jump_Back", false);
        engine::Action* move = engine::MoveTo::create(seconds, to);
        if (resets)
            move = engine::Sequence::create(move, engine::CallFunc::create([this] { afterFightCompleteResetAll(); }));
        carrier->runAction(move);
    };
    switch (ExchangeRules::jumpBack(bottomAt.y, topAt.y)) {
    case ExchangeRules::JumpBack::Both:
        // Both spiders move, but only player 1's leap carries the reset. If the local player is 2,
        // bottom == 1 is false and top == 1 is true, so it still runs once.
        leap(bottom, bottomSprite, {bottomAt.x, bottomAt.y - ExchangeRules::kShortJump}, bottom == 1);
        leap(top, topSprite, {topAt.x, topAt.y + ExchangeRules::kShortJump}, top == 1);
        break;
    case ExchangeRules::JumpBack::BottomOnly:
        leap(bottom, bottomSprite, {bottomAt.x, bottomAt.y - ExchangeRules::kLongJump}, true);
        break;
    case ExchangeRules::JumpBack::TopOnly:
        leap(top, topSprite, {topAt.x, topAt.y + ExchangeRules::kLongJump}, true);
        break;
    case ExchangeRules::JumpBack::Neither:
        // Nobody leaps, so there is no action to attach the reset to.
        afterFightCompleteResetAll();
        break;
    }
}

// Closes the exchange once the spiders have landed. Either the strengths decide the fight and the
// result popup takes over, or the state is cleared for the next meeting.
void FightScene::afterFightCompleteResetAll()
{
    if (isFightOver) return;
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) {
        if (engine::Sprite* carrier = spiderSprite(playerNumber)) carrier->setLocalZOrder(0);
        if (skeleton::SkeletonAnimation* animation = spiderAnimation(playerNumber)) {
            animation->clearTrack(kTrack);
            animation->setAnimation(kIdleTrack, "Idle", true);
        }
    }
    NetworkLogic& match = logic();
    const PlayerInfo* own = match.rosterEntry(match.localPlayerNr);
    const PlayerInfo* opponent = match.rosterEntry(opponentNr());
    if (own && opponent) {
        if (const auto result = ExchangeRules::resultAfterExchange(own->spiderStrength, opponent->spiderStrength,
                                                                   attackerNr == match.localPlayerNr)) {
            displayWinLosePopup(*result);
            // A decided fight skips the rest, so neither the menu nor the joystick comes back to
            // life behind the result.
            return;
        }
    }
    isExchangeRunning = false;
    isFighting = false;
    dialState = DialState::Closed;
    // Moves this device past the exchange just played; events of the next one that waited at the
    // front of their queues can then be taken.
    exchangeSync.exchangeEnded();
    punchClaimPending = false;
    // The claim's timer belongs to this exchange and must not fire during the next one.
    unschedule(kPunchClaimKey);
    // An open popup keeps the joystick's touch off even though the exchange is over.
    if (joystick && !isPopupOpen) joystick->setTouchEnabled(true);
    setJoystickOpacity(kLiveJoystickOpacity);
    // Both flags are cleared before setCurrentRoomInfo, so the room information it handles no
    // longer shows a meeting or finished punches.
    match.currentRoomInfo.isPlayerMeetEachOther = false;
    match.currentRoomInfo.isPunchActionCompelted = false;
    match.setCurrentRoomInfo();
    punchCount = 0;
    if (RobotRules::oneInFour(engine::Random::get()) && opponentPotionsLeft > 0 && hasRobotOrInactivePlayer())
        usePotionsRobot();
    // Comes last because the menu's rules look at isFighting and isExchangeRunning; with the old
    // values the buttons would stay off.
    enableDisableMainMenu(true);
}

void FightScene::stopExchange()
{
    audio::AudioEngine& audio = audio::AudioEngine::get();
    // An id of 0 means no sound is playing, so a second call finds nothing left to stop.
    for (uint32_t* sound : {&dialSoundId, &fightSoundId}) {
        if (*sound != 0) audio.stopEffect(*sound);
        *sound = 0;
    }
    // Also drops the calls queued behind a scripted spin, so hitDialComplete is not reached from
    // it after the fight has ended.
    if (hitDialPin) hitDialPin->stopAllActions();
}
