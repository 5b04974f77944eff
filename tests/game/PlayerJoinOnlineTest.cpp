/*
 * Plays the join phase of an online fight on the test clock, with one relay hub serving the game
 * and a scripted peer. openFight() puts up the fight with its overlay and joined() runs until the
 * game is in a room. From there a second player, a robot or event 7 completes the roster and sets
 * off a start half a second later. Results are read from the overlay's message, the roster and
 * logic() state, and the room as the hub holds it.
 */
#include "MatchPlayers.h"
#include "MatchesBoxScene.h"
#include "MatchmakingFixture.h"
#include "ScreenRoutes.h"

namespace {

using namespace engine::test;

class PlayerJoinOnlineTest : public MatchmakingFixture {};

TEST_F(PlayerJoinOnlineTest, TheOverlayCoversTheFightAndJoinsAsTheFirstPlayer)
{
    openFight();
    EXPECT_EQ(overlay->getLocalZOrder(), PlayerJoin_online::kZOrder);
    EXPECT_EQ(overlay->getParent(), fight);
    EXPECT_EQ(TotalNoPlayer, 2);
    EXPECT_FALSE(fight->fightButtons[FightScene::kLeaveButton]->isEnabled());
    ASSERT_TRUE(joined());
    EXPECT_EQ(logic().localPlayerNr, 1);
    EXPECT_EQ(overlay->getCloseButton()->getScale(), 0);

    // The peer sees the published record.
    peerJoinsTheRoom();
    const std::string* text = peer->client().currentRoom()->player(1)->properties.getText(std::string("PlayerInfo"));
    ASSERT_NE(text, nullptr);
    const PlayerInfo published = PlayerInfo::fromJson(*text);
    EXPECT_EQ(published.PlayerName, "Mia");
    EXPECT_EQ(published.spider_name, "Sapphire");
    EXPECT_EQ(published.spiderStrength, 80);
    EXPECT_EQ(published.spiderNo, 5);
    EXPECT_EQ(published.spiderPosY, 350);
    EXPECT_EQ(roster(1).PlayerName, "Mia");
}

TEST_F(PlayerJoinOnlineTest, ARobotFillsTheFreePlaceAtTheRobotSecondAndPlayStartsOnce)
{
    // TearDown and SetUp are called by hand so that the second turn begins with no rooms and an
    // empty log.
    for (const int robotSecond : {3, 8}) {
        SCOPED_TRACE(robotSecond);
        TearDown();
        SetUp();
        openFight(robotSecond);
        ASSERT_TRUE(joined());
        // The overlay counts down from 15, so robot second 3 fills the place 12 seconds after the
        // join and robot second 8 after 7. Stopping 0.1 short and then crossing it pins the moment
        // from both sides.
        const double fillAfter = 15 - robotSecond;
        advance(fillAfter - 0.1);
        EXPECT_EQ(logLines("Add Robot To Room"), 0u);
        EXPECT_FALSE(roster(2).isRobot);

        // colour 7, species 6 (next to 5), name 111, user id 123456789
        engine::Random::get().forceNextInts({7, 6, 111, 123456789});
        // The draws must be queued before this step, as the robot is made within it. They pick row
        // [6][7] of the spider table, species first and colour second, and 111 padded to four
        // digits gives Guest0111.
        advance(0.1);
        EXPECT_EQ(logLines("Add Robot To Room"), 1u);
        EXPECT_EQ(message(), kStarting);
        const PlayerInfo& robot = roster(2);
        EXPECT_TRUE(robot.isRobot);
        EXPECT_EQ(robot.PlayerId, 2);
        EXPECT_EQ(robot.PlayerName, "Guest0111");
        EXPECT_EQ(robot.userId, "123456789");
        EXPECT_EQ(robot.spider_name, spiderInitiallyData_var[6][7].name);
        EXPECT_EQ(robot.spiderStrength, spiderInitiallyData_var[6][7].totalStrength);
        EXPECT_EQ(roster(1).PlayerName, "Mia");
        const relay::Room room = hub->rooms().at(0);
        // A robot takes no place in the room itself, so the room is closed, hidden and cut to one
        // place to keep a late player from joining.
        EXPECT_FALSE(room.isOpen);
        EXPECT_FALSE(room.isVisible);
        EXPECT_EQ(room.maxPlayers, 1);

        advance(0.5);
        EXPECT_TRUE(started());
        EXPECT_EQ(fightStarts(), 1u);
        EXPECT_TRUE(fight->fightButtons[FightScene::kLeaveButton]->isEnabled());
        EXPECT_EQ(fight->playerNameLabels[FightScene::kOpponentSide]->getString(), "Guest0111");
        advance(10);
        EXPECT_EQ(fightStarts(), 1u);
    }
}

TEST_F(PlayerJoinOnlineTest, ASecondPlayerClosesTheRoomAndBothRoutesStartPlayOnce)
{
    openFight(3);
    ASSERT_TRUE(joined());
    peerJoinsTheRoom();
    peerPublishes("Zoe");
    step(2);
    EXPECT_EQ(message(), kStarting);
    EXPECT_FALSE(hub->rooms().at(0).isOpen);
    EXPECT_EQ(roster(2).PlayerName, "Zoe");
    EXPECT_FALSE(roster(2).isRobot);

    // Event 7 inside the half second moves the start, it does not add one.
    advance(0.3);
    peer->client().opRaiseEvent(7, relay::Value());
    step(2);
    advance(0.4);
    // About 0.7 seconds have passed since the start was first set but less than 0.5 since event 7,
    // so a start here would mean the old delay was kept. The next 0.2 crosses the half second
    // counted from the event.
    EXPECT_FALSE(started());
    advance(0.2);
    EXPECT_TRUE(started());
    EXPECT_EQ(fightStarts(), 1u);
    EXPECT_EQ(logLines("Add Robot To Room"), 0u);
    EXPECT_EQ(fight->playerNameLabels[FightScene::kLocalSide]->getString(), "Mia");
    EXPECT_EQ(fight->playerNameLabels[FightScene::kOpponentSide]->getString(), "Zoe");
}

TEST_F(PlayerJoinOnlineTest, WithTwoPlayersTheRobotSecondAddsNoRobot)
{
    // Robot second 8 falls 7 seconds after the join: 6.8 stops short of it, and 6.8 + 0.4 = 7.2
    // passes it while the half-second start is still running.
    openFight(8);
    ASSERT_TRUE(joined());
    advance(6.8);  // just before the robot second
    peerJoinsTheRoom();
    peerPublishes("Zoe");
    advance(0.4);  // the robot second passes while the start is pending
    EXPECT_EQ(logLines("Add Robot To Room"), 0u);
    EXPECT_FALSE(roster(2).isRobot);
    advance(0.2);
    EXPECT_TRUE(started());
}

TEST_F(PlayerJoinOnlineTest, EventSevenFromTheRoomMakerFillsAPlaceWithoutARecordAndStarts)
{
    peerMakesTheRoom();
    openFight(3);
    ASSERT_TRUE(joined());
    EXPECT_EQ(logic().localPlayerNr, 2);
    // The peer never publishes a record of its own, then starts play.
    engine::Random::get().forceNextInts({1, 1, 9999, 111111111});
    peer->client().opRaiseEvent(7, relay::Value());
    step(2);
    EXPECT_EQ(message(), kStarting);
    // The robot goes to the place that lacks a record, here the room maker's place 1, and not
    // simply to place 2.
    EXPECT_TRUE(roster(1).isRobot);
    EXPECT_EQ(roster(1).PlayerName, "Guest9999");
    EXPECT_EQ(roster(2).PlayerName, "Mia");
    EXPECT_FALSE(roster(2).isRobot);
    EXPECT_EQ(hub->room("peer-room")->maxPlayers, 1);
    advance(0.5);
    EXPECT_TRUE(started());
}

TEST_F(PlayerJoinOnlineTest, AFailedJoinOrCreateLeavesCreatingGameAndTheCloseButton)
{
    openFight();
    // The first frame connected and asked for a random room; the room of its own is refused.
    hub->failNextJoin(relay::kRoomFull);
    step(5);
    EXPECT_EQ(logic().getState(), STATE_CONNECTED);
    EXPECT_EQ(message(), kCreating);
    EXPECT_GT(overlay->getCloseButton()->getScale(), 0);
    // Twenty seconds outlast the 15-second count, so a robot would have appeared if the count ran
    // without a room.
    advance(20);
    EXPECT_EQ(message(), kCreating);
    EXPECT_TRUE(hub->rooms().empty());
    EXPECT_EQ(logLines("Add Robot To Room"), 0u);
    EXPECT_EQ(node_fight.get(), overlay.get());
}

TEST_F(PlayerJoinOnlineTest, APlaceOutsideTheMatchIsLeftLikeAFailedJoin)
{
    // A three-place room named as the game names its own: the game joins it as player 3.
    const std::string gameRoomName = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(clock().nowMillis())));
    // The name is the clock's milliseconds cut to 32 bits and read as signed, so 3000000000 would
    // give -1294967296. It has to be worked out the same way here, or the game would not land in
    // this room. The two peers take places 1 and 2.
    peerMakesTheRoom(3, gameRoomName);
    relay::ScriptedPeer second(hub, "second-device");
    ASSERT_TRUE(second.connectNow());
    ASSERT_TRUE(second.rejoinNow(gameRoomName));
    openFight(3);
    step(6);
    EXPECT_EQ(logLines("Joined as player 3"), 1u);
    EXPECT_EQ(message(), kCreating);
    EXPECT_GT(overlay->getCloseButton()->getScale(), 0);
    advance(20);
    EXPECT_EQ(logLines("Add Robot To Room"), 0u);
    const std::optional<relay::Room> room = hub->room(gameRoomName);
    ASSERT_TRUE(room.has_value());
    const relay::Player* left = room->player(3);
    // The player may be removed or kept as an inactive entry; both count as having left.
    EXPECT_TRUE(!left || left->isInactive);
    EXPECT_EQ(logic().getState(), STATE_LEFT);
    EXPECT_EQ(roster(3).PlayerName, "");
}

TEST_F(PlayerJoinOnlineTest, TheCloseButtonBeforeJoiningGoesHomeHalfASecondLaterWithNothingCounted)
{
    openFight();
    const PlayerData before = my_info;
    ASSERT_TRUE(tap(overlay->getCloseButton()));
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);
    advance(0.4);
    EXPECT_EQ(runningLayer<MatchesBoxScene>(), nullptr);
    advance(0.2);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_FALSE(node_fight);
    EXPECT_EQ(my_info.points, before.points);
    EXPECT_EQ(my_info.coin, before.coin);
    EXPECT_EQ(my_info.total_fights, before.total_fights);
    EXPECT_TRUE(hub->rooms().empty());
}

// The close picture serves the overlay and the fight's leave button: without it no fight screen
// is built, and the player stays on the screen they came from, with its own way back.
TEST_F(PlayerJoinOnlineTest, WithoutTheClosePictureThePlayerStaysWhereTheyWere)
{
    useGameResources();
    engine::Pictures::get().setStrict(true);
    runScene(MatchesBoxScene::createScene());
    engine::Pictures::get().markMissing("Down_Right_Side_Close.png");
    ScreenRoutes::goToFight();
    step();
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_FALSE(node_fight);
}

TEST_F(PlayerJoinOnlineTest, TheCloseButtonCannotBeHitOnceTheRoomIsJoined)
{
    openFight();
    ASSERT_TRUE(joined());
    // The button has scale 0 by now, so the touch is aimed at the spot where it stands. The
    // missing sound shows that its handler did not run.
    tapAt(overlay->getCloseButton()->getPosition());
    advance(1);
    EXPECT_EQ(effectCount("tap_button.mp3"), 0u);
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    EXPECT_EQ(logic().getState(), STATE_JOINED);
}

TEST_F(PlayerJoinOnlineTest, AfterTheBackKeyTheRobotsNeverTakeTheLocalPlayersPlace)
{
    // As player 2 in a room whose maker never published: after the back key nobody is listed.
    peerMakesTheRoom();
    openFight(5);
    ASSERT_TRUE(joined());
    ASSERT_EQ(logic().localPlayerNr, 2);
    pressBackAndStep();
    EXPECT_FALSE(node_fight);
    EXPECT_NE(overlay.get(), nullptr);  // it stays and keeps counting
    step(3);
    EXPECT_EQ(logic().getState(), STATE_DISCONNECTED);

    // Robot second 5 means 15 - 5 = 10 seconds, which the overlay counts although the fight and
    // the connection are gone. With nobody listed both places look free, yet place 2 has to show
    // the local record again and only place 1 may get a robot.
    advance(10);
    EXPECT_EQ(logLines("Add Robot To Room"), 1u);
    EXPECT_TRUE(roster(1).isRobot);
    EXPECT_FALSE(roster(2).isRobot);
    EXPECT_EQ(roster(2).PlayerName, "Mia");
    EXPECT_EQ(roster(2).spider_name, "Sapphire");
    advance(0.5);
    EXPECT_TRUE(started());
}

TEST_F(PlayerJoinOnlineTest, ANewMatchDropsWhatAnEarlierOneLeftQueued)
{
    logic().startPlayAreaReceived = true;
    logic().potionQueue.push_back({1, kUnstamped, kUnstamped});
    logic().meetQueue.push_back({1, 2, 3, 0, kUnstamped});
    openFight();
    EXPECT_TRUE(logic().potionQueue.empty());
    EXPECT_TRUE(logic().meetQueue.empty());
    ASSERT_TRUE(joined());
    // One second is twice the start delay, so a leftover start flag would have changed the message
    // by now.
    advance(1);
    EXPECT_EQ(message(), kWaiting);  // no stale start signal
}

// The robot's kind follows the fighting spider; forced draws are clamped into the asked range,
// so a draw beyond the range shows where the range ends.
TEST_F(PlayerJoinOnlineTest, TheRobotKindTable)
{
    struct Case {
        int32_t ownType;
        int32_t ownNo;
        std::initializer_list<int> draws;  // colour, then the kind draws
        int32_t robotType;
        int32_t robotNo;
    };
    // For a common spider the kind draw runs from one below to one above its own number, held
    // within 1 to 12: number 5 gives 4 to 6, so a draw of 3 reads 4 and 7 reads 6. A legendary
    // spider takes an extra draw first, where 2 keeps the robot legendary and 1 makes it common.
    // Type 0 takes no kind draw and gives common number 1. Number 40 is cut to 12 before the range
    // is made, so a draw of 1 gives 11.
    const Case cases[] = {
        {kCommonSpiderType, 1, {4, 0}, kCommonSpiderType, 1},
        {kCommonSpiderType, 1, {4, 3}, kCommonSpiderType, 2},
        {kCommonSpiderType, 12, {4, 10}, kCommonSpiderType, 11},
        {kCommonSpiderType, 12, {4, 13}, kCommonSpiderType, 12},
        {kCommonSpiderType, 5, {4, 3}, kCommonSpiderType, 4},
        {kCommonSpiderType, 5, {4, 7}, kCommonSpiderType, 6},
        {kLegendarySpiderType, 5, {4, 2, 9}, kLegendarySpiderType, 6},
        {kLegendarySpiderType, 1, {4, 2, 0}, kLegendarySpiderType, 1},
        {kLegendarySpiderType, 12, {4, 1, 3}, kCommonSpiderType, 11},
        {0, 7, {4}, kCommonSpiderType, 1},
        {kCommonSpiderType, 40, {4, 1}, kCommonSpiderType, 11},  // a saved number beyond the species
    };
    for (const Case& c : cases) {
        SpiderData own;
        own.spiderData.spiderType = c.ownType;
        own.spiderData.spiderNo = c.ownNo;
        engine::Random::get().reset();
        engine::Random::get().forceNextInts(c.draws);
        // Queued right after the case's own draws, 200 must land in the name: one kind draw too
        // many or too few would shift it and break Guest0200.
        engine::Random::get().forceNextInts({200});
        const PlayerInfo robot = MatchPlayers::robotRecord(own, 2);
        SCOPED_TRACE(testing::Message() << c.ownType << "/" << c.ownNo);
        EXPECT_EQ(robot.spiderType, c.robotType);
        EXPECT_EQ(robot.spiderNo, c.robotNo);
        EXPECT_EQ(robot.spiderColor, 4);
        EXPECT_EQ(robot.PlayerName, "Guest0200");
        EXPECT_TRUE(robot.hasRecord());
        const SpiderInitiallyData& row = c.robotType == kLegendarySpiderType
                                             ? spiderInitiallyData_var[0][static_cast<size_t>(c.robotNo)]
                                             : spiderInitiallyData_var[static_cast<size_t>(c.robotNo)][4];
        EXPECT_EQ(robot.spider_name, row.name);
        EXPECT_EQ(robot.spiderMaxStrength, row.totalStrength);
        EXPECT_EQ(robot.spiderStrength, row.totalStrength);
    }
}

}  // namespace
