/*
 * Plays the game's NetworkLogic against a scripted peer on one in-process relay hub and checks
 * both ends. Most tests begin with meet(), which seats the game as player 1 and the peer as player
 * 2. After that, what the game sends is read from the peer's room, heard() and events() once the
 * peer has been serviced, and what the peer sends shows up in the game's queues, flags and player
 * list once logic->run() has been called. Skipping that service or run leaves the other side
 * unaware of the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GameApplication.h"
#include "NetworkLogic.h"
#include "platform/engine/Log.h"
#include "platform/relay/Factory.h"
#include "platform/relay/ScriptedPeer.h"
#include "support/GameTest.h"

using relay::Table;
using relay::Value;

namespace {

// The exact text a published record must have: each value is a quoted string, positions have six
// decimals, and the keys stand in byte order, which puts "spider_name" after "spiderType" because
// '_' sorts after the capitals.
const std::string kExampleText =
    "{\"PlayerId\":\"1\",\"PlayerName\":\"Mia\",\"spiderColor\":\"3\",\"spiderMaxStrength\":\"87\",\"spiderNo\":\"5\","
    "\"spiderPosX\":\"540.000000\",\"spiderPosY\":\"350.000000\",\"spiderStrength\":\"60\",\"spiderType\":\"1\","
    "\"spider_name\":\"Sapphire Caltrovic\"}";

// The same record as kExampleText in fields; change the two together, since the publishing test
// compares one with the other.
PlayerInfo exampleRecord()
{
    PlayerInfo info;
    info.PlayerId = 1;
    info.PlayerName = "Mia";
    info.spider_name = "Sapphire Caltrovic";
    info.spiderMaxStrength = 87;
    info.spiderStrength = 60;
    info.spiderColor = 3;
    info.spiderNo = 5;
    info.spiderType = 1;
    info.spiderPosX = 540;
    info.spiderPosY = 350;
    return info;
}

// The peer's filter for a random join. It has to agree with the two 3s that meet() passes when it
// creates the room, or the peer would not find it.
Table boardProperties()
{
    Table properties;
    properties.set(std::string("boardsize"), Value::int32(3));
    properties.set(std::string("winsequence"), Value::int32(3));
    return properties;
}

// Wraps integer-keyed entries in the shape match events use, an array with one table. Without
// entries it still yields an array holding an empty table, which the game treats differently from
// an empty array.
Value payloadOf(std::initializer_list<std::pair<int32_t, Value>> entries)
{
    Table table;
    for (const auto& [key, value] : entries) table.set(key, value);
    return Value::array({Value::table(std::move(table))});
}

// The game on this device and a scripted peer on the other, meeting on the in-process relay.
class NetworkLogicMatchTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        buildCatalogues();
        logic = NetworkLogic::getInstance();
        // The peer sits on the shared hub, the same one the tests use to drop a client, refuse a
        // request or look at the rooms.
        peer = std::make_unique<relay::ScriptedPeer>(relay::sharedHub(), "peer-device");
    }

    // The overlay's way in: a random join that finds nothing, then a room of its own; the peer
    // then finds it by a random join. The game is player 1, the peer player 2.
    void meet()
    {
        logic->run();
        logic->run();
        ASSERT_EQ(logic->getState(), STATE_CONNECTED);
        // No room exists yet, so this has to fail; the failed state is the one from which the game
        // goes on to create its own room.
        logic->opJoinRandomRoom(2, 3, 3);
        logic->run();
        ASSERT_EQ(logic->getState(), STATE_JOIN_FAILED);
        logic->opJoinOrCreateRoom("", 2, 3, 3);
        logic->run();
        ASSERT_EQ(logic->getState(), STATE_JOINED);
        ASSERT_TRUE(peer->connectNow());
        ASSERT_TRUE(peer->joinRandomNow(boardProperties(), 2));
        logic->run();
        // Forgets what the peer heard while meeting, so tests can compare heard() with an exact
        // list of what follows.
        peer->clearHeard();
    }
    // Sets the property first and raises event 0 second, the order the game itself uses, so the
    // new text is already in place when the event tells the game of it. The closing run() delivers
    // both.
    void publishFromPeer(const std::string& text)
    {
        Table properties;
        properties.set(std::string("PlayerInfo"), Value::text(text));
        peer->client().setLocalPlayerProperties(properties);
        peer->client().opRaiseEvent(0, payloadOf({}));
        logic->run();
    }
    // Finds the peer by the number 2 that meet() gives it and returns a copy. If it is missing,
    // the test is marked failed but goes on with a default record, because a fatal assertion
    // cannot be used in a function that returns a value.
    PlayerInfo listedPeer()
    {
        for (const PlayerInfo& p : logic->listAllPlayer()) {
            if (p.PlayerId == 2) return p;
        }
        ADD_FAILURE() << "the peer is not listed";
        return {};
    }

    // Borrowed from getInstance(); the fixture does not own it.
    NetworkLogic* logic = nullptr;
    std::unique_ptr<relay::ScriptedPeer> peer;
};

TEST_F(NetworkLogicMatchTest, TheOverlaysPathMakesARoomThatThePeerFinds)
{
    meet();
    EXPECT_EQ(logic->localPlayerNr, 1);
    EXPECT_EQ(peer->client().localPlayerNr(), 2);
    // Read through the peer's client, so the checks cover what was really published and not the
    // game's own idea of the room.
    const relay::Room& room = *peer->client().currentRoom();
    EXPECT_EQ(room.maxPlayers, 2);
    EXPECT_EQ(room.properties, boardProperties());
    // The round trip holds only for a plain decimal that fits an int: stoi throws on other text or
    // on overflow, and leading zeros would not come back.
    EXPECT_EQ(std::to_string(std::stoi(room.name)), room.name);  // named by the clock
    EXPECT_EQ(room.player(1)->name, "Android");
    EXPECT_EQ(room.player(1)->userId, "");  // user ids are not published
}

TEST_F(NetworkLogicMatchTest, PublishingTheOwnRecordSendsTheTextThenEventZero)
{
    meet();
    logic->setPlayerInformation(exampleRecord());
    EXPECT_TRUE(logic->playerInfoChanged);
    peer->service();
    const relay::Player& game = *peer->client().currentRoom()->player(1);
    EXPECT_EQ(*game.properties.getText(std::string("PlayerInfo")), kExampleText);
    EXPECT_EQ(*game.properties.getText(std::string("PlayerUserId")), NetworkLogic::multiplayerUserId());
    EXPECT_EQ(peer->heard(), (std::vector<std::string>{"onPlayerPropertiesChange 1", "customEventAction 0"}));

    // Lowered by hand, so that the next check can only pass if the peer's event raised it again.
    logic->playerInfoChanged = false;
    publishFromPeer(kExampleText);  // the text says player 1; the relay's number wins
    EXPECT_TRUE(logic->playerInfoChanged);
    PlayerInfo expected = exampleRecord();
    expected.PlayerId = 2;
    expected.platform = "Android";
    const PlayerInfo listed = listedPeer();
    // The record's text has no member for platform, isRobot or userId, so this comparison cannot
    // cover them and they are checked one by one.
    EXPECT_EQ(listed.toJson(), expected.toJson());
    EXPECT_EQ(listed.platform, "Android");
    EXPECT_FALSE(listed.isRobot);
    EXPECT_EQ(listed.userId, "");
    EXPECT_EQ(logic->listAllPlayer().size(), 2u);
}

TEST_F(NetworkLogicMatchTest, APeersRecordNamingNoRealSpiderCountsAsNoRecord)
{
    meet();
    struct Case {
        const char* name;
        std::string text;
        bool isRecord;
    };
    // The example with some members' texts replaced.
    const auto with = [](std::initializer_list<std::pair<std::string, std::string>> members) {
        std::string text = kExampleText;
        for (const auto& [key, value] : members) {
            // The quotes and colon are part of the search, so a key matches only as a whole member
            // name. For "spiderType" the value found is the single character 1, up to the next
            // quote, and that is replaced. The key must exist in the example, since a failed find
            // is not handled.
            const std::string member = "\"" + key + "\":\"";
            const size_t start = text.find(member) + member.size();
            text.replace(start, text.find('"', start) - start, value);
        }
        return text;
    };
    // A hundred thousand unclosed brackets: a parser that recursed once per bracket could run out
    // of stack, so the text must be turned down without going that deep.
    std::string deep(100000, '[');
    // Rows alter only the members they are about, so a rejection points at that rule. The maximum
    // must equal the template's exactly: 87 passes while 86 and 88 fail. It also depends on the
    // type, as the legendary spider passes with 97 and fails with the common spider's 87.
    // 99999999999 does not fit 32 bits and must not wrap into something acceptable.
    const Case cases[] = {
        {"the example", kExampleText, true},
        {"a legendary spider", with({{"spiderType", "3"}, {"spiderColor", "0"}, {"spiderMaxStrength", "97"}}), true},
        {"type 2", with({{"spiderType", "2"}}), false},
        {"no type", with({{"spiderType", ""}}), false},
        {"species 0", with({{"spiderNo", "0"}}), false},
        {"species 13", with({{"spiderNo", "13"}}), false},
        {"colour 0 of a common spider", with({{"spiderColor", "0"}}), false},
        {"colour 11", with({{"spiderColor", "11"}}), false},
        {"legendary 13", with({{"spiderType", "3"}, {"spiderColor", "0"}, {"spiderNo", "13"}}), false},
        {"maximum 0", with({{"spiderMaxStrength", "0"}}), false},
        {"maximum negative", with({{"spiderMaxStrength", "-87"}}), false},
        {"maximum past any spider", with({{"spiderMaxStrength", "99999999999"}}), false},
        {"maximum one below the template's", with({{"spiderMaxStrength", "86"}}), false},
        {"maximum one above the template's", with({{"spiderMaxStrength", "88"}, {"spiderStrength", "88"}}), false},
        {"a common spider's maximum on a legendary one", with({{"spiderType", "3"}, {"spiderColor", "0"}}), false},
        {"strength negative", with({{"spiderStrength", "-1"}}), false},
        {"strength above maximum", with({{"spiderStrength", "88"}}), false},
        {"numbers instead of texts", "{\"spiderType\":1,\"spiderNo\":5,\"spiderColor\":3,\"spiderMaxStrength\":87}",
         false},
        {"not JSON", "PlayerInfo", false},
        {"an array", "[1,2]", false},
        {"deep nesting", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one room, and each text replaces the one before. The first rejected text
        // follows an accepted one, so fields left over from the earlier record would be caught
        // below.
        publishFromPeer(c.text);
        const PlayerInfo listed = listedPeer();
        EXPECT_EQ(listed.hasRecord(), c.isRecord);
        EXPECT_EQ(listed.PlayerId, 2);
        // A rejected record does not remove the player: the number stays, while name, species and
        // maximum read as empty.
        if (!c.isRecord) {
            EXPECT_EQ(listed.PlayerName, "");
            EXPECT_EQ(listed.spiderMaxStrength, 0);
            EXPECT_EQ(listed.spiderNo, 0);
        }
    }
}

TEST_F(NetworkLogicMatchTest, APlayerIsInactiveWhenAbsentDroppedOrOutsideTheRoom)
{
    // Set by hand without a room, to show which answer isPlayerInActive gives before any join.
    logic->localPlayerNr = 2;
    EXPECT_FALSE(logic->isPlayerInActive(2));  // not joined: only the own number counts as present
    EXPECT_TRUE(logic->isPlayerInActive(1));
    EXPECT_TRUE(logic->isPlayerInActive(3));

    meet();
    EXPECT_FALSE(logic->isPlayerInActive(1));
    EXPECT_FALSE(logic->isPlayerInActive(2));
    EXPECT_TRUE(logic->isPlayerInActive(3));
    EXPECT_TRUE(logic->isPlayerInActive(-1));
    // Copied before the drop, because the rejoin below needs the name when the peer is no longer
    // in the room.
    const std::string roomName = peer->client().currentRoom()->name;
    // A dropped connection is not a leave: the seat stays in the room, marked inactive, and the
    // game learns of it in its next run().
    relay::sharedHub()->drop(peer->client());
    logic->run();
    EXPECT_TRUE(logic->isPlayerInActive(2));
    // Lets the peer take in its own disconnection before it connects again.
    peer->service();
    ASSERT_TRUE(peer->connectNow());
    ASSERT_TRUE(peer->rejoinNow(roomName));
    logic->run();
    // Number 2 is active again, so the rejoin gave the peer its old seat and not a new one.
    EXPECT_FALSE(logic->isPlayerInActive(2));
}

TEST_F(NetworkLogicMatchTest, RoomFlagsArePublishedAsTwoUpdatesAndReadBack)
{
    meet();
    // currentRoomInfo is a copy that this call refreshes. The room was made with the board
    // properties only, so both flags are absent here and must read as false.
    logic->getCurrentRoomInfo();
    EXPECT_FALSE(logic->currentRoomInfo.isPlayerMeetEachOther);
    EXPECT_FALSE(logic->currentRoomInfo.isPunchActionCompelted);
    EXPECT_EQ(logic->currentRoomInfo.playerCount, 2);
    EXPECT_EQ(logic->currentRoomInfo.maxPlayers, 2);
    EXPECT_TRUE(logic->currentRoomInfo.isOpen);

    logic->currentRoomInfo.isPunchActionCompelted = true;
    logic->setCurrentRoomInfo();
    EXPECT_TRUE(engine::Log::contains("Get Room Name : " + logic->currentRoomInfo.name +
                                      " {{'isPlayerMeetEachOther' : 0},{'isPunchActionCompelted':1}}"));
    // Only one flag was changed, yet the peer hears two updates, because each flag is sent in a
    // request of its own; the untouched one goes out as false.
    peer->service();
    EXPECT_EQ(peer->heard(), (std::vector<std::string>{"onRoomPropertiesChange", "onRoomPropertiesChange"}));
    EXPECT_EQ(peer->client().currentRoom()->properties.getBool(std::string("isPunchActionCompelted")), true);
    EXPECT_EQ(peer->client().currentRoom()->properties.getBool(std::string("isPlayerMeetEachOther")), false);

    Table first;
    first.set(std::string("isPlayerMeetEachOther"), Value::boolean(true));
    peer->client().setRoomProperties(first);
    logic->run();
    // The peer's change reaches the game in run(), but the copy has to be refreshed before it
    // shows the new value.
    logic->getCurrentRoomInfo();
    EXPECT_TRUE(logic->currentRoomInfo.isPlayerMeetEachOther);
}

TEST_F(NetworkLogicMatchTest, StoppingJoinsHidesTheRoomBeforeClosingIt)
{
    meet();
    relay::sharedHub()->refuseNextRequest();  // only the first of the two requests is lost
    logic->opStopAllowedJoinRoom();
    // This is a copy of the room, so it has to be fetched again after the next requests. Still
    // visible but already closed means the lost request was the one that hides, which proves that
    // hiding comes first.
    auto room = relay::sharedHub()->rooms().front();
    EXPECT_TRUE(room.isVisible);
    EXPECT_FALSE(room.isOpen);

    // With nothing refused this time, the repeated call gets the hiding through as well.
    logic->opStopAllowedJoinRoom();
    logic->setMaxPlayerOfCurrentRoom(1);
    room = relay::sharedHub()->rooms().front();
    EXPECT_FALSE(room.isVisible);
    EXPECT_EQ(room.maxPlayers, 1);
}

TEST_F(NetworkLogicMatchTest, EverySendOperationRaisesItsCodeWithItsPayload)
{
    meet();
    // The order of these eight calls matters: the first raises event code 0, the last code 7, and
    // the loop below uses the position in the list as the expected code.
    logic->setPlayerInformation(exampleRecord());
    logic->changeSpiderPosition(10.5f, 20.25f);
    logic->changeSpiderVelocity(-1.5f, 2.0f);
    logic->playerMeetEachOther(300, 500, 1, 4);
    logic->punchAction(1, 200, 1, 4);
    logic->usePotionsAction(2, 4, 7);
    logic->hitDialCompleteAction(359, 4);
    logic->startPlayArea();
    peer->service();
    // Keys do not follow the argument order: the meeting call's third argument, 1, travels under
    // key 0, before 300 and 500. Codes 3 to 6 carry their stamp, 4 here, under key 3. The value
    // types count too, since a receiver reads an integer as 0 where it expects a float.
    const std::vector<Value> expected = {
        payloadOf({}),
        payloadOf({{1, Value::float32(10.5f)}, {2, Value::float32(20.25f)}}),
        payloadOf({{1, Value::float32(-1.5f)}, {2, Value::float32(2.0f)}}),
        payloadOf({{0, Value::float32(1)}, {1, Value::float32(300)}, {2, Value::float32(500)}, {3, Value::int32(4)}}),
        payloadOf({{0, Value::int32(1)}, {1, Value::int32(200)}, {2, Value::int32(1)}, {3, Value::int32(4)}}),
        payloadOf({{0, Value::int32(2)}, {3, Value::int32(4)}, {4, Value::int32(7)}}),
        payloadOf({{0, Value::int32(359)}, {3, Value::int32(4)}}),
        payloadOf({}),
    };
    ASSERT_EQ(peer->events().size(), expected.size());
    for (size_t code = 0; code < expected.size(); ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(peer->events()[code].code, code);
        EXPECT_EQ(peer->events()[code].sender, 1);
        EXPECT_EQ(peer->events()[code].payload, expected[code]);
    }
}

TEST_F(NetworkLogicMatchTest, ReceivedEventsFillTheQueuesInArrivalOrder)
{
    meet();
    // Only sends; nothing is handled until the single run() below, so all nine events arrive in
    // one go and their order in the queues is put to the test.
    const auto raise = [this](uint8_t code, Value payload) { peer->client().opRaiseEvent(code, payload); };
    raise(1, payloadOf({{1, Value::float32(1)}, {2, Value::float32(2)}}));
    raise(1, payloadOf({{1, Value::float32(3)}, {2, Value::float32(4)}}));
    raise(2, payloadOf({{1, Value::float32(-5)}, {2, Value::float32(6)}}));
    raise(3, payloadOf({{0, Value::float32(1)}, {1, Value::float32(300)}, {2, Value::float32(500)}}));
    raise(4, payloadOf({{0, Value::int32(1)}, {1, Value::int32(200)}, {2, Value::int32(1)}}));
    raise(5, payloadOf({{0, Value::int32(2)}}));
    raise(6, payloadOf({{0, Value::int32(90)}}));
    raise(6, payloadOf({{0, Value::int32(91)}, {3, Value::int32(2)}}));
    raise(7, payloadOf({}));
    logic->run();
    using F3 = std::array<float, 3>;
    // Entries start with the sender's number, 2, taken from the relay because the payload does not
    // contain it, and then hold x and y.
    EXPECT_EQ(logic->positionQueue, (std::deque<F3>{{2, 1, 2}, {2, 3, 4}}));
    EXPECT_EQ(logic->velocityQueue, (std::deque<F3>{{2, -5, 6}}));
    // What an older sender leaves out of an exchange event reads as unstamped.
    EXPECT_EQ(logic->meetQueue, (std::deque<MeetingEvent>{{2, 300, 500, 1, kUnstamped}}));
    // Punch, potion and dial entries hold no sender, only payload values and stamps. The second
    // dial event carries key 3, so it keeps its stamp of 2 while the first reads as unstamped.
    EXPECT_EQ(logic->punchQueue, (std::deque<PunchEvent>{{1, 200, 1, kUnstamped}}));
    EXPECT_EQ(logic->potionQueue, (std::deque<PotionEvent>{{2, kUnstamped, kUnstamped}}));
    EXPECT_EQ(logic->hitDialQueue, (std::deque<DialStopEvent>{{90, kUnstamped}, {91, 2}}));
    EXPECT_TRUE(logic->startPlayAreaReceived);

    logic->clearMatchEvents();  // a new match begins
    EXPECT_TRUE(logic->positionQueue.empty() && logic->velocityQueue.empty() && logic->meetQueue.empty());
    EXPECT_TRUE(logic->punchQueue.empty() && logic->potionQueue.empty() && logic->hitDialQueue.empty());
    // Clearing lowers the two flags along with the queues, so nothing from the last match is taken
    // for news of the next.
    EXPECT_FALSE(logic->startPlayAreaReceived || logic->playerInfoChanged);
}

TEST_F(NetworkLogicMatchTest, EventsOfTheWrongShapeAreIgnoredOrReadAsZero)
{
    meet();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        uint8_t code;
        Value payload;
        size_t positions;  // entries in positionQueue afterwards
        std::array<float, 3> last;
    };
    // The rows show three outcomes. An unknown code, or a payload that does not start with a
    // table, adds nothing. A missing or mistyped value reads as 0, so the event still counts and
    // gives {2, 0, 0}. A NaN or an infinity discards the whole event, even when the other
    // coordinate is fine.
    const Case cases[] = {
        {"code 8", 8, payloadOf({{1, Value::float32(1)}}), 0, {}},
        {"code 255", 255, payloadOf({}), 0, {}},
        {"not an array", 1, Value::float32(1), 0, {}},
        {"an empty array", 1, Value::array({}), 0, {}},
        {"an array of a number", 1, Value::array({Value::int32(1)}), 0, {}},
        {"no keys", 1, payloadOf({}), 1, {2, 0, 0}},
        {"integers for floats", 1, payloadOf({{1, Value::int32(7)}, {2, Value::text("8")}}), 1, {2, 0, 0}},
        {"not a number", 1, payloadOf({{1, Value::float32(nan)}, {2, Value::float32(2)}}), 0, {}},
        {"infinite", 1, payloadOf({{1, Value::float32(1)}, {2, Value::float32(INFINITY)}}), 0, {}},
        {"a second table is not read", 1, Value::array({Value::table({}), Value::int32(3)}), 1, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queues so that the expected counts start from zero in each case.
        logic->clearMatchEvents();
        peer->client().opRaiseEvent(c.code, c.payload);
        logic->run();
        ASSERT_EQ(logic->positionQueue.size(), c.positions);
        // back() on an empty queue is undefined, so the last entry is looked at only where one is
        // expected.
        if (c.positions) {
            EXPECT_EQ(logic->positionQueue.back(), c.last);
        }
        EXPECT_TRUE(logic->punchQueue.empty() && logic->hitDialQueue.empty() && logic->potionQueue.empty());
    }
    // Key 0 has the wrong type and key 2 is missing, so both read as 0, while 200 is kept. A
    // missing stamp becomes kUnstamped instead, which keeps it apart from a real value.
    peer->client().opRaiseEvent(4, payloadOf({{0, Value::float32(1)}, {1, Value::int32(200)}}));
    logic->run();
    EXPECT_EQ(logic->punchQueue, (std::deque<PunchEvent>{{0, 200, 0, kUnstamped}}));
}

TEST_F(NetworkLogicMatchTest, TheFightsExitLeavesKeepingTheSeatAndEndsDisconnected)
{
    meet();
    // The three requests go out back to back, before any answer is handled; one run() must then be
    // enough to end up disconnected.
    logic->opLeaveRoom();
    logic->opLeaveLobby();
    logic->disconnect();
    logic->run();
    EXPECT_EQ(logic->getState(), STATE_DISCONNECTED);
    peer->service();
    // "inactive" and not "gone": the game's seat is kept, which is what makes the return below
    // possible.
    EXPECT_EQ(peer->heard(), std::vector<std::string>{"leaveRoomEventAction 1 inactive"});
    EXPECT_TRUE(logic->listAllPlayer().empty());

    logic->connect();  // the next fight
    logic->run();
    EXPECT_EQ(logic->getState(), STATE_CONNECTED);
    // This input asks for a rejoin of the last known room; coming back as player 1 shows that the
    // old seat was taken up again.
    logic->setLastInput(INPUT_2);
    logic->run();
    logic->run();
    EXPECT_EQ(logic->getState(), STATE_JOINED);
    EXPECT_EQ(logic->localPlayerNr, 1);
}

TEST_F(NetworkLogicMatchTest, TheGamesStopLeavesTheRoomForGoodBeforeTheProcessEnds)
{
    meet();
    // Noted before the stop, so that the room can still be looked up once the game has left it.
    const std::string room = relay::sharedHub()->rooms().front().name;

    stopGameApplication();

    peer->service();
    EXPECT_EQ(peer->heard(), std::vector<std::string>{"leaveRoomEventAction 1 gone"});
    // Unlike the fight's exit, this one gives up the seat, so only the peer remains in the room.
    EXPECT_EQ(relay::sharedHub()->room(room)->players.size(), 1u);
    // Nothing is left connected for the exit; a later match starts afresh.
    EXPECT_EQ(NetworkLogic::getInstance()->getState(), STATE_INITIALIZED);
}

}  // namespace
