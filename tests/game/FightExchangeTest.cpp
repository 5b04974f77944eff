// Exchanges of a fight, played through the fight's buttons against the robot and against a
// scripted peer on the in-process relay.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ArenaRules.h"
#include "ExchangeRules.h"
#include "FightingFixture.h"
#include "platform/audio/Audio.h"

namespace {

using namespace engine::test;

// Drives the fight's real buttons on our side and raises the peer's events by hand: code 3 is a
// meeting, 4 punches, 5 a potion and 6 a dial stop. After sending, a test steps or advances the
// game before it looks at the fight.
class FightExchangeTest : public FightingFixture {
protected:
    engine::MenuItemImage* button(int index) const { return fight->fightButtons.at(static_cast<size_t>(index)).get(); }
    PlayerInfo& fighter(int number) { return *logic().rosterEntry(number); }
    int32_t local() const { return logic().localPlayerNr; }
    int32_t opponent() const { return local() == 1 ? 2 : 1; }
    // The scale leaves 0 while the dial is still opening, so this turns true before the dial
    // spins.
    bool dialShows() const { return fight->hitDialLayer->getScale() > 0; }

    // Both spiders stand still, the robot's next walk draw does not start one and near mode
    // comes with the robot's jump draw missing.
    void standNear()
    {
        fight->stopRobotPlay(0);
        // A walk still running would move the spider off the position set below on the next step.
        for (int number : {1, 2}) carrier(number)->stopAllActions();
        carrier(local())->setPosition(540, 350);
        carrier(opponent())->setPosition(540, 600);
        // The draws are queued before the step that uses them. The assertion after it ends only
        // this helper, not the test that called it.
        engine::Random::get().forceNextInts({1, 1});
        step();
        ASSERT_TRUE(fight->isAggressive);
    }
    void tapPunchesToTheTarget()
    {
        // The button check ends the loop when the punches are cut short, for instance by the other
        // side's attack. Without it a count that no longer rises would keep the loop going
        // forever.
        while (fight->punchCount < fight->punchTarget && button(FightScene::kPunchButton)->isEnabled())
            tapAndStep(button(FightScene::kPunchButton));
    }
    // The peer's exchange events, as its fight raises them.
    void peerMeets(float x, float y, float flag)
    {
        // The position is in the peer's own screen coordinates and is mirrored on arrival, so a y
        // of 350 sent here lands at 1920 - 350 = 1570 on ours. Key 0 carries the jump flag: 1 when
        // the peer jumped into the meeting, 0 when it did not.
        relay::Table meeting = point(x, y);
        meeting.set(0, relay::Value::float32(flag));
        peerSends(3, meeting);
    }
    void peerPunches(int32_t attacker, int32_t angle, int32_t turns)
    {
        peerSends(4, integers({attacker, angle, turns}));
    }
    void peerStopsItsDial(int32_t angle) { peerSends(6, integers({angle})); }
    // The event names the player who drinks, so a test can also let the peer name us or a third
    // player.
    void peerDrinks(int32_t player) { peerSends(5, integers({player})); }
    // The peer's meeting as player 1, then its punches: our dial spins for its attack.
    void peerAttacks(int32_t angle)
    {
        // Works only when we are player 2, since the punches name player 1. The 1.3 s let the pose
        // end and the punch race begin, and the 20 steps let the dial finish opening.
        peerMeets(540, 350, 0);
        advance(1.3);
        peerPunches(1, angle, 1);
        step(20);
        ASSERT_EQ(fight->dialState, FightScene::DialState::Spinning);
    }
    // As player 2: the peer's meeting, the pose, our punches to the target, claimed.
    void claimThePunchRace()
    {
        peerMeets(540, 350, 0);
        step();
        advance(1.3);
        tapPunchesToTheTarget();
        // Player 2 only claims the race, so its dial stays closed until player 1's device answers
        // or the wait runs out.
        ASSERT_EQ(fight->dialState, FightScene::DialState::Closed);
    }
    // Takes the integer under key 0 of every event with this code, in order of arrival, or -1
    // where there is none. For punches that is the player who attacks, for a potion the one who
    // drinks, for a dial stop the angle. Call peer->service() first so that the peer has received
    // what the game sent.
    std::vector<int32_t> heardFromTheGame(uint8_t code) const
    {
        std::vector<int32_t> values;
        for (const auto& event : peer->events())
            if (event.code == code)
                values.push_back(event.payload.asArray()->front().asTable()->getInt(0).value_or(-1));
        return values;
    }
};

TEST_F(FightExchangeTest, AWholeFightAgainstARobotThatWinsThePunchRace)
{
    startAgainstARobot();
    ASSERT_EQ(local(), 1);
    // Damage is a share of the hitter's maximum, not of what it has left. A full hit of 45
    // therefore leaves us 80 - 45 = 35, and a second one ends the fight.
    fighter(2).spiderMaxStrength = fighter(2).spiderStrength = 45;
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    EXPECT_TRUE(fight->isFighting);
    EXPECT_EQ(fight->punchCount, 1);
    // Our jump costs the robot a tenth of our maximum.
    EXPECT_EQ(fighter(2).spiderStrength, 37);
    advance(1.3);
    EXPECT_TRUE(button(FightScene::kPunchButton)->isEnabled());
    EXPECT_FALSE(button(FightScene::kJumpButton)->isEnabled());

    // Nobody punches: the robot attacks within 10 s with its own spin, at 175 degrees.
    const int32_t pointsBefore = my_info.points;
    // The first draw is the angle and the second the number of turns. They must be queued before
    // the robot attacks.
    engine::Random::get().forceNextInts({175, 3});
    ASSERT_TRUE(runUntil([this] { return dialShows(); }, 60 * 10));
    EXPECT_EQ(fight->attackerNr, 2);
    // Being attacked costs two points, and the total stops at 0.
    EXPECT_EQ(my_info.points, std::max(0, pointsBefore - 2));
    EXPECT_FALSE(button(FightScene::kPunchButton)->isEnabled());
    EXPECT_FALSE(button(FightScene::kPotionButton)->isEnabled());
    EXPECT_FALSE(fight->dialStopButton->isEnabled());
    // Three turns in 1.5 s, then 175 degrees in about a quarter of a second.
    advance(0.2 + 1.5 + 0.3);
    EXPECT_EQ(fight->dialState, FightScene::DialState::Stopped);
    EXPECT_FALSE(audio::AudioEngine::get().isEffectPlaying(fight->dialSoundId));
    EXPECT_EQ(fight->damagePercent, 100);

    // The robot's full 45 comes off our 80, on the screen and in the stored spider.
    advance(0.8);
    EXPECT_TRUE(fight->isExchangeRunning);
    EXPECT_EQ(fighter(1).spiderStrength, 35);
    EXPECT_EQ(spiderData_var[0].strength, 35);
    EXPECT_EQ(fight->strengthLabels[FightScene::kLocalSide]->getString(), "35/80");
    advance(3.1);
    ASSERT_TRUE(runUntil([this] { return !fight->isFighting; }, 120));
    EXPECT_FALSE(fight->isExchangeRunning);
    // The count and the room flag must be back at their start values here, or the next exchange
    // would begin with its punch race partly run.
    EXPECT_EQ(fight->punchCount, 0);
    EXPECT_FALSE(logic().currentRoomInfo.isPunchActionCompelted);
    EXPECT_TRUE(button(FightScene::kPotionButton)->isEnabled());

    // The second exchange leaves nothing: the fight is lost.
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    advance(1.3);
    engine::Random::get().forceNextInts({175, 3});
    ASSERT_TRUE(runUntil([this] { return fight->isFightOver; }, 60 * 20));
    // 35 - 45 would be -10, but strength stops at 0.
    EXPECT_EQ(fighter(1).spiderStrength, 0);
    EXPECT_EQ(spiderData_var[0].strength, 0);
    EXPECT_EQ(spiderData_var[0].fightLost, 1);
    EXPECT_TRUE(fight->loadingSprite.isShowing());
}

TEST_F(FightExchangeTest, WinningThePunchRaceOpensOurDialAndItsStopDecidesTheDamage)
{
    startAgainstARobot();
    fighter(2).spiderMaxStrength = fighter(2).spiderStrength = 60;
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    advance(1.3);
    tapPunchesToTheTarget();
    EXPECT_TRUE(logic().currentRoomInfo.isPunchActionCompelted);
    EXPECT_EQ(fight->attackerNr, 1);
    EXPECT_EQ(fight->dialTurns, 1);
    EXPECT_TRUE(fight->dialStopButton->isEnabled());
    EXPECT_EQ(fight->opponentHitsLabel->getScale(), 0);
    // Long enough for the dial to open and begin its spin.
    advance(0.3);
    ASSERT_EQ(fight->dialState, FightScene::DialState::Spinning);
    // The robot's timer is gone: our attack stands.
    fight->hitDialPin->stopAllActions();
    fight->hitDialPin->setRotation(725.9f);
    tapAndStep(fight->dialStopButton);
    EXPECT_EQ(fight->dialState, FightScene::DialState::Stopped);
    // 725.9 degrees is 5: sector 1, a fifth of our 80.
    EXPECT_EQ(fight->damagePercent, 20);
    advance(0.8);
    // The jump took a tenth of our 80, which is 8, and the dial 20 % of 80, which is 16, leaving
    // 36.
    EXPECT_EQ(fighter(2).spiderStrength, 60 - 8 - 16);
    EXPECT_EQ(spiderData_var[0].strength, 80);
    // Hurt and with a potion left, the robot drinks after the exchange on a draw of 8.
    const int32_t robotPotions = fight->opponentPotionsLeft;
    // Queued before the exchange ends, because the robot makes this draw as it closes. Drinking
    // fills it from 36 back to its maximum of 60.
    engine::Random::get().forceNextInts({8});
    ASSERT_TRUE(runUntil([this] { return !fight->isFighting; }, 60 * 6));
    EXPECT_EQ(fighter(2).spiderStrength, 60);
    EXPECT_EQ(fight->opponentPotionsLeft, robotPotions - 1);
    EXPECT_EQ(fight->strengthLabels[FightScene::kOpponentSide]->getString(), "60/60");
}

TEST_F(FightExchangeTest, ADialStoppedWhileItOpensNeverSpins)
{
    startAgainstARobot();
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    advance(1.3);
    tapPunchesToTheTarget();
    ASSERT_EQ(fight->dialState, FightScene::DialState::Opening);
    tapAndStep(fight->dialStopButton);
    // An untouched dial is spinning after this time, so a spin left scheduled by the opening would
    // show up here, along with its sound.
    advance(0.3);
    EXPECT_EQ(fight->dialState, FightScene::DialState::Stopped);
    EXPECT_EQ(fight->hitDialPin->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(effectCount("Spider_hit_dial.mp3"), 0u);
}

TEST_F(FightExchangeTest, AMeetingFromPlayer1LandsItsSpiderMirroredAndOursJustBelow)
{
    startAgainstThePeer(2);
    peerMeets(300, 500, 1);
    step();
    EXPECT_TRUE(fight->isFighting);
    EXPECT_EQ(carrier(1)->getPosition(), engine::Vec2(300, 1420));
    // The peer's y of 500 becomes 1920 - 500 = 1420, while its x is kept. Our spider takes the
    // same x and goes 0.4875 of a carrier's side lower.
    const float below = 1420 - 0.4875f * kCarrierSide;
    EXPECT_FLOAT_EQ(carrier(2)->getPositionY(), below);
    // The peer jumped: a tenth of its 90 off our 80, here and in the stored spider.
    EXPECT_EQ(fighter(2).spiderStrength, 71);
    EXPECT_EQ(spiderData_var[0].strength, 71);
    EXPECT_TRUE(fight->meetPositions == (std::vector<engine::Vec2>{{300, 1420}, {300, below}}));
}

TEST_F(FightExchangeTest, ThePeersAttackCostsUsPointsAndItsDialEventDecidesTheDamage)
{
    // With a single point, the cost of two has to stop at 0 instead of going to -1.
    my_info.points = 1;
    startAgainstThePeer(2);
    peerAttacks(200);
    EXPECT_EQ(my_info.points, 0);
    EXPECT_EQ(fight->opponentHitsLabel->getScale(), 1);
    EXPECT_FALSE(fight->dialStopButton->isEnabled());
    // 181 is sector 3: 40 % of the peer's 90.
    peerStopsItsDial(181);
    step();
    EXPECT_EQ(fight->damagePercent, 40);
    advance(0.8);
    // 40 % of 90 is 36. The 44 left are more than nothing, so the fight goes on after this
    // exchange.
    EXPECT_EQ(fighter(2).spiderStrength, 80 - 36);
    EXPECT_EQ(spiderData_var[0].strength, 44);
    ASSERT_TRUE(runUntil([this] { return !fight->isFighting; }, 60 * 6));
    EXPECT_FALSE(fight->isFightOver);
}

TEST_F(FightExchangeTest, OurAttackIsToldToThePeerWithTheAngleOurDialStoppedAt)
{
    startAgainstThePeer(1);
    // Drops what the peer heard while the fight started, so that the counts below cover this
    // exchange alone.
    peer->clearHeard();
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    peer->service();
    ASSERT_EQ(heardFromTheGame(3).size(), 1u);
    advance(1.3);
    tapPunchesToTheTarget();
    advance(0.3);
    fight->hitDialPin->stopAllActions();
    // A full turn must be sent as 0: the receiving side takes dial stops from 0 to 359 and would
    // refuse 360.
    fight->hitDialPin->setRotation(360);
    tapAndStep(fight->dialStopButton);
    peer->service();
    EXPECT_EQ(heardFromTheGame(4), std::vector<int32_t>{1});
    EXPECT_EQ(heardFromTheGame(6), std::vector<int32_t>{0});
}

TEST_F(FightExchangeTest, WhenBothFinishThePunchesAtOncePlayer1KeepsTheAttack)
{
    startAgainstThePeer(1);
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    advance(1.3);
    tapPunchesToTheTarget();
    ASSERT_EQ(fight->attackerNr, 1);
    // The peer takes in our own punch event and forgets it, so the empty list at the end proves
    // that its late claim got no answer.
    peer->service();
    peer->clearHeard();
    peerPunches(2, 90, 1);
    step();
    EXPECT_EQ(fight->attackerNr, 1);
    EXPECT_TRUE(fight->dialStopButton->isEnabled());
    peer->service();
    EXPECT_TRUE(heardFromTheGame(4).empty());
}

TEST_F(FightExchangeTest, Player1sDeviceDecidesThePunchRaceAndTellsPlayer2WhenItsPunchesWon)
{
    startAgainstThePeer(1);
    standNear();
    tapAndStep(button(FightScene::kJumpButton));
    advance(1.3);
    // Whatever was sent up to the pose is forgotten, so the single 2 expected below can only be
    // the answer to the peer's punches.
    peer->clearHeard();
    peerPunches(2, 90, 1);
    step(20);
    EXPECT_EQ(fight->attackerNr, 2);
    EXPECT_EQ(fight->dialState, FightScene::DialState::Spinning);
    EXPECT_FALSE(fight->dialStopButton->isEnabled());
    peer->service();
    EXPECT_EQ(heardFromTheGame(4), std::vector<int32_t>{2});
}

TEST_F(FightExchangeTest, Player2sCompletedPunchesWaitForPlayer1sDevice)
{
    startAgainstThePeer(2);
    peerMeets(540, 350, 0);
    step();
    advance(1.3);
    peer->clearHeard();
    tapPunchesToTheTarget();
    peer->service();
    EXPECT_EQ(heardFromTheGame(4), std::vector<int32_t>{2});
    EXPECT_EQ(fight->dialState, FightScene::DialState::Closed);
    EXPECT_FALSE(button(FightScene::kPunchButton)->isEnabled());
    // Player 1 got there first: its attack stands, with one dial and one looping sound.
    peerPunches(1, 90, 1);
    step(20);
    EXPECT_EQ(fight->attackerNr, 1);
    EXPECT_FALSE(fight->dialStopButton->isEnabled());
    // Counts the looping dial sounds still alive. Opening a second dial for our own claim as well
    // would leave two.
    size_t dialSounds = 0;
    for (const auto& [id, effect] : audio::AudioEngine::get().liveEffects())
        dialSounds += effect.file == "Spider_hit_dial.mp3";
    EXPECT_EQ(dialSounds, 1u);
}

TEST_F(FightExchangeTest, Player2AttacksWhenPlayer1sDeviceAnswersItsPunches)
{
    startAgainstThePeer(2);
    claimThePunchRace();
    // The angle is already drawn when the claim is sent. The answer repeats it, and the dial must
    // keep it rather than draw a new one.
    const int32_t claimedAngle = fight->dialAngle;
    peerPunches(2, claimedAngle, 1);
    step(20);
    EXPECT_EQ(fight->attackerNr, 2);
    EXPECT_EQ(fight->dialAngle, claimedAngle);
    EXPECT_TRUE(fight->dialStopButton->isEnabled());
}

TEST_F(FightExchangeTest, APunchRaceThatPlayer1sDeviceNeverAnswersEndsWithOurAttack)
{
    startAgainstThePeer(2);
    claimThePunchRace();
    // A room flag left set by the other side holds nothing back either.
    relay::Table flag;
    flag.set(std::string("isPunchActionCompelted"), relay::Value::boolean(true));
    peer->client().setRoomProperties(flag);
    // The wait for an answer lasts about ten seconds: after 9.5 s the dial is still closed, and by
    // 10.3 s our attack has begun.
    advance(9.5);
    ASSERT_EQ(fight->dialState, FightScene::DialState::Closed);
    advance(0.8);
    EXPECT_EQ(fight->attackerNr, 2);
    EXPECT_TRUE(fight->dialStopButton->isEnabled());
}

TEST_F(FightExchangeTest, ADialOfAnAttackerWhoLeavesStopsByItself)
{
    startAgainstThePeer(2);
    peerAttacks(90);
    hub->drop(peer->client());
    // No dial stop can arrive any more, so the dial has to come to rest by itself at the 90
    // degrees named by the punches.
    ASSERT_TRUE(runUntil([this] { return fight->dialState == FightScene::DialState::Stopped; }, 60 * 3));
    EXPECT_EQ(ExchangeRules::dialAngle(fight->hitDialPin->getRotation()), 90);
    EXPECT_FALSE(audio::AudioEngine::get().isEffectPlaying(fight->dialSoundId));
}

TEST_F(FightExchangeTest, APotionOfOursIsSavedAndToldAndTheirsFillsTheirSpider)
{
    // Of the four potions owned only one may be used in a fight, so drinking it leaves 3 in the
    // stored player and 0 in the fight.
    my_info.potions = 4;
    startAgainstThePeer(1);
    peer->clearHeard();
    fighter(1).spiderStrength = 30;
    // Strength is kept both in the room's roster and in the stored spider. Both are lowered so
    // that the checks below show the potion raising both.
    spiderData_var[0].strength = 30;
    tapAndStep(button(FightScene::kPotionButton));
    EXPECT_EQ(fighter(1).spiderStrength, 80);
    EXPECT_EQ(spiderData_var[0].strength, 80);
    EXPECT_EQ(my_info.potions, 3);
    EXPECT_EQ(fight->potionsLeft, 0);
    EXPECT_EQ(fight->potionLabel->getString(), "0");
    peer->service();
    EXPECT_EQ(heardFromTheGame(5), std::vector<int32_t>{1});

    fighter(2).spiderStrength = 10;
    peerDrinks(2);
    step();
    EXPECT_EQ(fighter(2).spiderStrength, 90);
    EXPECT_EQ(fight->opponentPotionsLeft, 0);
    EXPECT_EQ(fight->opponentPotionLabel->getString(), "0");
    EXPECT_EQ(fight->strengthLabels[FightScene::kOpponentSide]->getString(), "90/90");
}

TEST_F(FightExchangeTest, ThePeersEventsCountOnlyWhenTheyAreTheirsAndInRange)
{
    my_info.potions = 4;
    startAgainstThePeer(1);
    fighter(1).spiderStrength = 30;
    fighter(2).spiderStrength = 10;
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"our potion", [this] { peerDrinks(1); }},
        {"a third player's potion", [this] { peerDrinks(3); }},
        {"a meeting outside the arena", [this] { peerMeets(5000, 350, 0); }},
        {"a meeting with an odd flag", [this] { peerMeets(540, 350, 7); }},
        {"a dial stop with no dial", [this] { peerStopsItsDial(90); }},
    };
    for (const Case& c : cases) {
        // Each event gets its own step, so a meeting that wrongly starts a fight is reported under
        // the name of the case that sent it.
        c.send();
        step();
        EXPECT_FALSE(fight->isFighting) << c.what;
    }
    EXPECT_EQ(fighter(1).spiderStrength, 30);
    EXPECT_EQ(fight->potionsLeft, 1);
    EXPECT_EQ(my_info.potions, 4);
    EXPECT_EQ(fighter(2).spiderStrength, 10);
    EXPECT_EQ(fight->opponentPotionsLeft, 1);

    // In the punch race: punches naming us, a bad angle or too many turns open no dial.
    peerMeets(540, 1570, 0);
    step();
    ASSERT_TRUE(fight->isFighting);
    advance(1.3);
    const std::array<int32_t, 3> punches[] = {{1, 90, 1}, {2, 0, 1}, {2, 361, 1}, {2, 90, 9}, {2, 90, 0}};
    for (auto [attacker, angle, turns] : punches) {
        peerPunches(attacker, angle, turns);
        step();
        EXPECT_EQ(fight->dialState, FightScene::DialState::Closed) << attacker << " " << angle << " " << turns;
    }
    // With the peer's one potion spent, a second one is refused.
    peerDrinks(2);
    // Sent before the same step as the first one, so the count must already be down when this
    // event is checked, or it would end at -1.
    peerDrinks(2);
    step();
    EXPECT_EQ(fight->opponentPotionsLeft, 0);
}

TEST_F(FightExchangeTest, TheRobotWalksAndTurnsBackAtTheEdge)
{
    startAgainstARobot();
    fight->stopRobotPlay(0);
    // A draw of 10 starts a walk of (0.7, -0.5).
    engine::Random::get().forceNextInts({10, 8, 4});
    step();
    EXPECT_EQ(fight->opponentVelocity, engine::Vec2(0.7f, -0.5f));
    // The edge check is armed only some time after the walk begins, so the spider is moved to the
    // edge after that.
    advance(0.35);
    ASSERT_TRUE(fight->robotEdgeCheckArmed);
    carrier(2)->stopAllActions();
    // One unit past the arena's right edge at 1180. Only the x part of the walk turns round, and
    // the check is then disarmed: if it stayed armed, a spider still outside on the next step
    // could be turned outwards again.
    carrier(2)->setPosition(1181, 900);
    step();
    EXPECT_EQ(fight->opponentVelocity, engine::Vec2(-0.7f, -0.5f));
    EXPECT_FALSE(fight->robotEdgeCheckArmed);
    EXPECT_FALSE(fight->isFightOver);
}

// Against player 1's device, a peer sending what our game never sends gains nothing beyond the
// rules: one jump per exchange, our spider kept in the arena, two points per attack, a punch race
// that our punches still end.
enum class PeerMisdeed { NineJumps, MeetingNearTheTop, FiftyPunches, MeetingsDuringTheRace, StuckRoomFlag };

// Each misdeed runs as a test of its own in a fresh fight, with us as player 1, and all of them
// share the arena check at the end.
class FightPeerLimitsTest : public FightExchangeTest, public ::testing::WithParamInterface<PeerMisdeed> {
protected:
    void meetAndPose()
    {
        peerMeets(540, 350, 0);
        step();
        advance(1.3);
    }
};

TEST_P(FightPeerLimitsTest, GainsNothingBeyondTheRules)
{
    startAgainstThePeer(1);
    my_info.points = 100;
    switch (GetParam()) {
    case PeerMisdeed::NineJumps:
        // All nine meetings arrive before one step. The first starts the exchange and costs a
        // tenth of the peer's 90, which is 9; the other eight must cost nothing.
        for (int jump = 0; jump < 9; ++jump) peerMeets(540, 350, 1);
        step();
        EXPECT_EQ(fighter(1).spiderStrength, 80 - 9);
        EXPECT_EQ(spiderData_var[0].strength, 80 - 9);
        break;
    case PeerMisdeed::MeetingNearTheTop:
        // 1920 - 2000 = -80 would still be inside the arena for the peer's spider, but ours
        // belongs below it and would fall outside. The whole meeting is refused and our spider
        // stays where it started.
        peerMeets(540, 2000, 0);
        step();
        EXPECT_FALSE(fight->isFighting);
        EXPECT_EQ(carrier(1)->getPosition(), engine::Vec2(540, 350));
        break;
    case PeerMisdeed::FiftyPunches:
        meetAndPose();
        // Only the first punch event may open an attack. If each of the fifty cost its two points,
        // the 100 would be gone instead of standing at 98.
        for (int punch = 0; punch < 50; ++punch) peerPunches(2, 200, 1);
        step(20);
        EXPECT_EQ(fight->attackerNr, 2);
        EXPECT_EQ(my_info.points, 98);
        break;
    case PeerMisdeed::MeetingsDuringTheRace: {
        meetAndPose();
        const int32_t target = fight->punchTarget;
        for (int tap = 0; tap < 5; ++tap) tapAndStep(button(FightScene::kPunchButton));
        for (int meeting = 0; meeting < 3; ++meeting) {
            // These claim a jump in the middle of the race. Accepting one would take 9 from our 80
            // or restart the count of 5, so neither may change. The three waits add up to 1.5 s,
            // which leaves time to finish the punches.
            peerMeets(540, 350, 1);
            advance(0.5);
        }
        EXPECT_EQ(fight->punchCount, 5);
        EXPECT_EQ(fight->punchTarget, target);
        EXPECT_EQ(fighter(1).spiderStrength, 80);
        tapPunchesToTheTarget();
        EXPECT_EQ(fight->attackerNr, 1);
        break;
    }
    case PeerMisdeed::StuckRoomFlag: {
        relay::Table flag;
        flag.set(std::string("isPunchActionCompelted"), relay::Value::boolean(true));
        // The flag is set before the meeting, so the race starts with the room already calling it
        // finished. Our punches must still open our dial.
        peer->client().setRoomProperties(flag);
        meetAndPose();
        tapPunchesToTheTarget();
        EXPECT_EQ(fight->attackerNr, 1);
        EXPECT_TRUE(fight->dialStopButton->isEnabled());
        break;
    }
    }
    EXPECT_TRUE(ArenaRules::arenaRect().containsPoint(carrier(1)->getPosition()));
}

std::string misdeedName(const ::testing::TestParamInfo<PeerMisdeed>& info)
{
    // Indexed by the enumerator's value, so the names must keep the order of PeerMisdeed. A new
    // misdeed needs an entry here and in the list of values below, otherwise it is read past the
    // end of the array or never run.
    static const char* const names[] = {"NineJumps", "MeetingNearTheTop", "FiftyPunches", "MeetingsDuringTheRace",
                                        "StuckRoomFlag"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(, FightPeerLimitsTest,
                         ::testing::Values(PeerMisdeed::NineJumps, PeerMisdeed::MeetingNearTheTop,
                                           PeerMisdeed::FiftyPunches, PeerMisdeed::MeetingsDuringTheRace,
                                           PeerMisdeed::StuckRoomFlag),
                         misdeedName);

}  // namespace
