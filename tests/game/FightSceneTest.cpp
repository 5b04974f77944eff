// The fight between exchanges, as both devices play it: the fighters placed from the roster, the
// per-frame step with the other device's events, walking, meetings, near mode and ring-outs.
#include <gtest/gtest.h>

#include "ArenaRules.h"
#include "FightRules.h"
#include "FightingFixture.h"
#include "SneakyJoystick.h"
#include "SneakyJoystickSkinnedBase.h"
#include "platform/audio/Audio.h"

namespace {

using namespace engine::test;

// Both points lie 50 units from the stick's centre at (140, 140), one straight above it and one
// straight to its right.
const engine::Vec2 kJoystickUp(140, 190);
const engine::Vec2 kJoystickRight(190, 140);

// Runs one device's scene against a scripted peer. Each device draws its own spider at the bottom,
// so whatever comes from the other side has its y turned round: a position becomes 1920 - y, a
// velocity -y.
class FightSceneTest : public FightingFixture {
protected:
    // The events of one code that the peer has heard from the game, as (x, y).
    std::vector<engine::Vec2> heardPoints(uint8_t code)
    {
        // The peer has to take in what the relay holds for it first, or the latest events would be
        // missing. Its list keeps growing until clearHeard().
        peer->service();
        std::vector<engine::Vec2> points;
        for (const auto& event : peer->events()) {
            if (event.code != code) continue;
            // The payload is an array whose first element is a table with x under key 1 and y
            // under key 2. Use this only for codes of that shape: 1 for positions, 2 for
            // velocities, 3 for meetings. A missing number shows up as -1.
            const relay::Table& table = *event.payload.asArray()->front().asTable();
            points.emplace_back(table.getFloat(1).value_or(-1), table.getFloat(2).value_or(-1));
        }
        return points;
    }
    bool walkSoundPlaying() const
    {
        // An id of 0 means that no walking sound is held; the engine is asked as well, since an id
        // alone doesn't prove that the sound is still playing.
        return fight->walkSoundId != 0 && audio::AudioEngine::get().isEffectPlaying(fight->walkSoundId);
    }
};

// Compares the skeleton data by address with the cached one, which proves the atlas without
// looking at pictures. The atlas must be in the cache already, or at() throws. A failed ASSERT
// leaves only this helper, not the test that called it.
void expectSkeleton(const skeleton::SkeletonAnimation* animation, const std::string& atlas, float scaleY)
{
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getSkeletonData(), skeleRendererCache.at(atlas)->getSkeletonData()) << atlas;
    EXPECT_FLOAT_EQ(animation->getScaleY(), scaleY) << atlas;
    EXPECT_EQ(animation->getCurrentAnimation(0), "Idle");
    EXPECT_TRUE(animation->isLooping(0));
}

TEST_F(FightSceneTest, AsPlayerOneTheOwnSpiderStandsUprightAtTheBottomAndTheOpponentsIsMirrored)
{
    startAgainstThePeer(1);
    ASSERT_EQ(fight->spiderSprites.size(), 2u);
    expectSkeleton(skeleton(1), "Pattern_05_10.atlas", 1);
    expectSkeleton(skeleton(2), "Pattern_06_09.atlas", -1);
    EXPECT_EQ(carrier(1)->getPosition(), engine::Vec2(540, 350));
    // The mirrored place of the own spider: 1920 - 350 = 1570.
    EXPECT_EQ(carrier(2)->getPosition(), engine::Vec2(540, 1920 - 350));
    for (int player : {1, 2}) {
        // The carrier is an unseen square that gives the spider its position and scale; the
        // skeleton is drawn at its centre.
        EXPECT_EQ(carrier(player)->getOpacity(), 0);
        EXPECT_FLOAT_EQ(carrier(player)->getScaleX(), 0.75f);
        EXPECT_EQ(skeleton(player)->getPosition(), engine::Vec2(kCarrierSide / 2, kCarrierSide / 2));
    }
    EXPECT_EQ(fight->spiderNameLabels[FightScene::kLocalSide]->getString(), "Sapphire");
    EXPECT_EQ(fight->spiderNameLabels[FightScene::kOpponentSide]->getString(), "Ruby");
    EXPECT_EQ(fight->strengthLabels[FightScene::kOpponentSide]->getString(), "90/90");
    EXPECT_EQ(fight->potionLabel->getString(), "1");
    EXPECT_EQ(fight->opponentPotionLabel->getString(), "1");
    EXPECT_FALSE(logic().currentRoomInfo.isPlayerMeetEachOther || logic().currentRoomInfo.isPunchActionCompelted);
    const audio::AudioEngine& audio = audio::AudioEngine::get();
    EXPECT_EQ(audio.currentBackgroundMusic(), "Spider_Fight_sound.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicLooping());
}

TEST_F(FightSceneTest, AsPlayerTwoTheOwnSpiderIsIndexOneAndPlayerOnesIsDrawnUpsideDownAtTheTop)
{
    spiderData_var[0].spiderData = {5, 0, kLegendarySpiderType, "Onyx", 1, 10, 50};
    // Set before the fight starts, because the roster entry is made from this spider.
    spiderData_var[0].strength = spiderData_var[0].totalStrength = 97;  // the full strength of its kind
    startAgainstThePeer(2);
    expectSkeleton(skeleton(2), "extra_character_5.atlas", 1);
    expectSkeleton(skeleton(1), "Pattern_06_09.atlas", -1);
    // The numbers are swapped but the picture is not: the local spider is at the bottom on this
    // device too.
    EXPECT_EQ(carrier(2)->getPosition(), engine::Vec2(540, 350));
    EXPECT_EQ(carrier(1)->getPosition(), engine::Vec2(540, 1570));
    EXPECT_EQ(fight->potionLabel->getString(), "2");  // a legendary spider drinks two
    EXPECT_EQ(fight->opponentPotionLabel->getString(), "1");
}

TEST_F(FightSceneTest, TheOpponentsMovesCountOnlyFromItsNumberWithSpeedsAJoystickCanGive)
{
    startAgainstThePeer(1);
    peerSends(2, point(0.5f, 0.7f));
    peerSends(1, point(300, 500));
    step();
    // x is kept and y is turned round: 0.7 becomes -0.7, and the position 500 becomes 1920 - 500 =
    // 1420.
    EXPECT_EQ(fight->opponentVelocity, engine::Vec2(0.5f, -0.7f));
    EXPECT_EQ(carrier(2)->getPosition(), engine::Vec2(300, 1420));

    // Put straight into the queues, since the peer can send only under its own number.
    logic().velocityQueue.push_back({1, 0.1f, 0.1f});  // our own number
    logic().positionQueue.push_back({3, 10, 10});      // nobody's
    logic().positionQueue.push_back({1, 20, 20});
    peerSends(2, point(3, 0));  // beyond the stick
    // Any comparison with NaN is false, so a plain test for "too large" would let this one
    // through.
    peerSends(1, point(std::numeric_limits<float>::quiet_NaN(), 5));
    step();
    EXPECT_EQ(fight->opponentVelocity, engine::Vec2(0.5f, -0.7f));
    EXPECT_EQ(carrier(1)->getPosition(), engine::Vec2(540, 350));
    // Refused events are taken off the queues too; left there, they would come up again in each
    // frame.
    EXPECT_TRUE(logic().velocityQueue.empty() && logic().positionQueue.empty());
}

TEST_F(FightSceneTest, EveryQueueIsDrainedInOneFrameMeetingsBeforePunchesBeforeTheDialBeforePotions)
{
    startAgainstThePeer(1);
    // Each would be refused had the queue before it not been drained first: a punch needs the
    // meeting, a dial stop the punch's dial.
    peerSends(6, integers({90}));
    peerSends(5, integers({2}));
    peerSends(4, integers({2, 200, 1}));
    for (float x : {100.0f, 200.0f, 300.0f}) {
        // The meetings are sent last although they must be handled first, so working through the
        // events in order of arrival would refuse the others.
        relay::Table meeting = point(x, 500);
        meeting.set(0, relay::Value::float32(0));
        peerSends(3, meeting);
    }
    step();
    EXPECT_TRUE(logic().meetQueue.empty() && logic().punchQueue.empty());
    EXPECT_TRUE(logic().hitDialQueue.empty() && logic().potionQueue.empty());

    // The first of the three meetings counts, at x 100; those at 200 and 300 find an exchange
    // already begun and are dropped.
    EXPECT_EQ(carrier(2)->getPosition(), engine::Vec2(100, 1420));  // one meeting per exchange
    EXPECT_EQ(fight->attackerNr, 2);
    EXPECT_EQ(fight->dialAngle, 200);
    EXPECT_EQ(fight->dialState, FightScene::DialState::Stopped);
    EXPECT_EQ(fight->damagePercent, 20);  // stopped at 90: sector 1
    EXPECT_EQ(fight->opponentPotionsLeft, 0);
    EXPECT_FALSE(fight->fightButtons[FightScene::kPunchButton]->isEnabled());
}

TEST_F(FightSceneTest, InTheConnectedStateTheStepAsksToRejoinTheLastRoomBeforeItRuns)
{
    startAgainstThePeer(1);
    // A second connect is answered while the room is kept: the state says connected, not joined.
    logic().connect();
    // The first step takes in the answer to the connect, the second one acts on the new state.
    step();
    ASSERT_EQ(logic().getState(), STATE_CONNECTED);
    step();
    EXPECT_EQ(logic().getState(), STATE_JOINING);
}

TEST_F(FightSceneTest, LifeBarsShowStrengthInWholePercentsAndTurnRedBelowHalfEveryFrame)
{
    openFight(3);
    ASSERT_TRUE(joined());
    advance(12.2);  // the robot is in the roster, the fight not begun
    // Changed between the robot's arrival and the start of play, so that the fight begins with 0
    // of 0 and the bar must show 0 percent without dividing by zero.
    logic().players[2].spiderMaxStrength = 0;
    logic().players[2].spiderStrength = 0;
    advance(0.4);
    ASSERT_TRUE(started());
    engine::ProgressTimer* local = fight->lifeBars[FightScene::kLocalSide];
    engine::ProgressTimer* opponent = fight->lifeBars[FightScene::kOpponentSide];
    EXPECT_FLOAT_EQ(local->getPercentage(), 100);
    EXPECT_FLOAT_EQ(opponent->getPercentage(), 0);
    EXPECT_EQ(opponent->getSprite()->getPicture(), FightRules::kLifeBarLow);
    EXPECT_EQ(fight->strengthLabels[FightScene::kOpponentSide]->getString(), "0/0");

    for (const auto& [percent, picture] :
         {std::pair{49.0f, FightRules::kLifeBarLow}, {50.0f, FightRules::kLifeBarHealthy}}) {
        local->setPercentage(percent);
        // Starts on the healthy picture each time: at 49 the step has to replace it, at 50 it has
        // to leave it. The strength itself doesn't change, so the picture follows the bar in every
        // frame and not only after a hit.
        local->getSprite()->setPicture(FightRules::kLifeBarHealthy);
        step();
        EXPECT_EQ(local->getSprite()->getPicture(), picture) << percent;
    }
}

TEST_F(FightSceneTest, HoldingTheStickSendsOneVelocityAndLetGoSendsTheStopAndWhereTheSpiderStands)
{
    startAgainstThePeer(1);
    // Forgets what was sent while the fight was starting, so the counts below cover only the walk.
    peer->clearHeard();
    touchDown(kJoystickUp);
    step(6);
    // Six frames with the stick held still give one event: a velocity is sent when it changes, not
    // once a frame.
    EXPECT_EQ(heardPoints(2).size(), 1u);
    // Walks run on track 1 above the idle animation on track 0, so an empty name on track 1 means
    // that the spider stands.
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "Front");
    EXPECT_GT(carrier(1)->getPositionY(), 350 + 20);
    EXPECT_TRUE(walkSoundPlaying());

    touchMove(kJoystickRight);
    step(3);
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "Left");  // straight sideways
    touchUp(kJoystickRight);
    step(3);
    const std::vector<engine::Vec2> velocities = heardPoints(2);
    // One for each change: up, right and the stop.
    ASSERT_EQ(velocities.size(), 3u);
    EXPECT_NEAR(velocities[0].y, 1, 1e-5);
    EXPECT_NEAR(velocities[1].x, 1, 1e-5);
    EXPECT_EQ(velocities[2], engine::Vec2(0, 0));
    const std::vector<engine::Vec2> positions = heardPoints(1);
    // The place is sent once, with the stop, so that the other device can correct what it worked
    // out from the velocities. It goes out in this device's own coordinates; the receiver turns it
    // round.
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0], carrier(1)->getPosition());
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "");
    EXPECT_FALSE(walkSoundPlaying());
    // The turn from up to right kept the same sound going.
    EXPECT_EQ(effectCount("Spider_Walk.mp3"), 1u);
}

TEST_F(FightSceneTest, TheWalkingSoundStopsOnlyWhenBothSpidersStand)
{
    startAgainstThePeer(1);
    peerSends(2, point(0, -1));  // down the other screen, towards us
    step();
    EXPECT_EQ(skeleton(2)->getCurrentAnimation(1), "Front");  // up on our screen
    EXPECT_TRUE(walkSoundPlaying());
    touchDown(kJoystickRight);
    step();
    peerSends(2, point(0, 0));
    step();
    EXPECT_TRUE(walkSoundPlaying());  // we still walk
    EXPECT_EQ(skeleton(2)->getCurrentAnimation(1), "");
    touchUp(kJoystickRight);
    step();
    EXPECT_FALSE(walkSoundPlaying());
    // Both spiders share one sound: ours began to walk while it was playing and did not start a
    // second one.
    EXPECT_EQ(effectCount("Spider_Walk.mp3"), 1u);
}

TEST_F(FightSceneTest, PlayerOnesDeviceDecidesAWalkInMeetingAndOnlyWhileSomeoneWalks)
{
    startAgainstThePeer(1);
    place(2, 540, 350 + 120);  // boxes touching, more than half a width above
    // The boxes touch for three frames, but with no one walking this is no meeting.
    step(3);
    EXPECT_FALSE(fight->isFighting);  // both stand
    touchDown(kJoystickUp);
    step();
    EXPECT_TRUE(fight->isFighting);
    EXPECT_EQ(fight->punchCount, 0);  // walked in, not jumped
    // Having decided the meeting, player one's device tells the other one, exactly once.
    EXPECT_EQ(heardPoints(3).size(), 1u);
}

TEST_F(FightSceneTest, PlayerTwoDecidesAMeetingOnlyOncePlayerOneHasDropped)
{
    startAgainstThePeer(2);
    place(1, 540, 350 + 140);  // our spider walks up into it over the next frames
    touchDown(kJoystickUp);
    // The spiders have met on this screen, but player two leaves the decision to player one, so
    // that the two devices can't decide differently.
    step(3);
    EXPECT_FALSE(fight->isFighting);
    // With player one gone no decision would ever come, so player two's device takes over in the
    // next step.
    hub->drop(peer->client());
    step();
    EXPECT_TRUE(logic().isPlayerInActive(1));
    EXPECT_TRUE(fight->isFighting);
}

TEST_F(FightSceneTest, NearModeSwitchesTheLookAndTheJumpButtonAndTheRobotJumpsOnOneDrawInFour)
{
    startAgainstARobot();
    engine::MenuItemImage* jump = fight->fightButtons[FightScene::kJumpButton].get();
    // Neither 3 nor 1 makes the robot jump; the 4 further down does.
    for (int draw : {3, 1}) {
        SCOPED_TRACE(draw);
        fight->stopRobotPlay(0);  // standing, the robot draws for a walk first
        // The robot draws twice in the step: the 1 goes to its walk, the second number to the
        // jump. Without the reset above, the walk draw might not happen and the jump would get the
        // wrong number.
        engine::Random::get().forceNextInts({1, draw});
        place(2, 540, 350 + 300);  // near, not touching
        step();
        EXPECT_TRUE(fight->isAggressive);
        EXPECT_TRUE(jump->isEnabled());
        for (int player : {1, 2}) {
            // A short change-over plays first, and the looping pose waits behind it in the queue
            // of track 0.
            EXPECT_EQ(skeleton(player)->getCurrentAnimation(0), "Idle_To_Aggressive");
            ASSERT_EQ(skeleton(player)->getQueue(0).size(), 1u);
            EXPECT_EQ(skeleton(player)->getQueue(0)[0].name, "Aggressive");
        }
        // Back at its starting place the robot is 1220 units away, which ends near mode.
        place(2, 540, 1570);
        step();
        EXPECT_FALSE(fight->isAggressive);
        EXPECT_FALSE(jump->isEnabled());
        EXPECT_EQ(skeleton(1)->getCurrentAnimation(0), "Aggressive_To_Idle");
        EXPECT_EQ(skeleton(1)->getQueue(0).at(0).name, "Idle");
    }
    // On a draw of 4 the robot jumps onto our spider as near mode begins: a tenth of its
    // maximum off ours.
    const PlayerInfo& robot = *logic().rosterEntry(2);
    fight->stopRobotPlay(0);
    engine::Random::get().forceNextInts({1, 4});
    place(2, 540, 350 + 300);
    step();
    EXPECT_TRUE(fight->isFighting);
    // The division is between integers, so the tenth is rounded down.
    EXPECT_EQ(logic().rosterEntry(1)->spiderStrength, 80 - robot.spiderMaxStrength / 10);
}

TEST_F(FightSceneTest, WalkingInNearModeTakesTheAggressiveWalks)
{
    startAgainstARobot();
    place(2, 540, 350 + 300);
    step();
    touchDown(kJoystickUp);
    step();
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "Aggressive_Front");
    place(2, 540, 1570);
    step();
    // The walk changes with the mode although the stick has not moved.
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "Front");
}

TEST_F(FightSceneTest, AgainstARobotItsSpiderIsNeverRungOutButOursLosesAndTheFightStops)
{
    startAgainstARobot();
    // Above the top edge at 1920, where a person's spider would be rung out.
    place(2, 540, 2100);
    step();
    EXPECT_FALSE(fight->isFightOver);

    // Our spider is set walking first, so that the end of the fight has a walk animation and a
    // sound to stop.
    touchDown(kJoystickUp);
    step();
    // Below the bottom edge, far enough for the spider to count as outside.
    place(1, 540, -150);
    step();
    EXPECT_TRUE(fight->isFightOver);
    EXPECT_FALSE(fight->isFightWon);
    // The loss goes through the usual result and is counted once.
    EXPECT_EQ(my_info.total_fights, 1);
    EXPECT_FALSE(fight->joystick->isTouchEnabled());
    EXPECT_EQ(fight->joystick->getOpacity(), 150);
    EXPECT_EQ(fight->joystickFrame->getOpacity(), 150);
    EXPECT_EQ(fight->joystickBase->getThumbSprite()->getOpacity(), 150);
    EXPECT_EQ(skeleton(1)->getCurrentAnimation(1), "");
    EXPECT_FALSE(walkSoundPlaying());

    // The step has stopped: the spiders stand and later events stay queued.
    const engine::Vec2 at = carrier(1)->getPosition();
    logic().velocityQueue.push_back({2, 1, 0});
    step(5);
    EXPECT_EQ(carrier(1)->getPosition(), at);
    // The event is still waiting, which shows that the step no longer reads the queues once the
    // fight is over.
    EXPECT_EQ(logic().velocityQueue.size(), 1u);
}

TEST_F(FightSceneTest, APersonsSpiderLeavingTheArenaWinsTheFightForPlayerOne)
{
    startAgainstThePeer(1);
    // Out at the right-hand side, as the arena is 1080 wide. Against a robot the same kind of exit
    // is ignored.
    place(2, 1200, 900);
    step();
    EXPECT_TRUE(fight->isFightOver);
    EXPECT_TRUE(fight->isFightWon);
    EXPECT_EQ(my_info.win_fights, 1);
}

TEST_F(FightSceneTest, OncePlayerOneHasDroppedPlayerTwosSpiderStaysInButSpiderOneCanBeRungOut)
{
    startAgainstThePeer(2);
    hub->drop(peer->client());
    step();
    // Our own spider is below the edge, and with player one gone this must not end the fight.
    place(2, 540, -150);
    step();
    EXPECT_FALSE(fight->isFightOver);
    // Spider 1 can still be rung out after its player has left, and this device then counts the
    // win.
    place(1, -150, 900);
    step();
    EXPECT_TRUE(fight->isFightOver);
    EXPECT_TRUE(fight->isFightWon);
}

}  // namespace
