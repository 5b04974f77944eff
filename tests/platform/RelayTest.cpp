/*
 * Drives relay clients against an in-process Hub and checks what each client hears, what its local
 * room copy holds and which seats the hub keeps. The tests repeat one pattern: make requests
 * through client(), call service() to let the callbacks run, then compare the text lines and
 * events that ScriptedPeer recorded. Hub time comes from a fixture variable, so expiry and latency
 * are tested by adding milliseconds rather than by sleeping. One test replaces the hub with a
 * client that is fed hand-written messages, so that it can receive oversized changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/relay/Factory.h"
#include "platform/relay/Hub.h"
#include "platform/relay/MessageClient.h"
#include "platform/relay/ScriptedPeer.h"

using namespace relay;

namespace {

Table props(std::initializer_list<std::pair<const char*, int32_t>> entries)
{
    Table table;
    for (const auto& [key, value] : entries) table.set(std::string(key), Value::int32(value));
    return table;
}

// The default playerTtlMs of 500000000 is more than five days, far longer than any test advances
// the clock. The two properties count towards the room's entry limit, which matters to the wire
// limit test.
RoomOptions twoPlayerRoom(int32_t playerTtlMs = 500000000, int32_t emptyRoomTtlMs = 10000)
{
    RoomOptions options;
    options.maxPlayers = 2;
    options.customRoomProperties = props({{"boardsize", 3}, {"winsequence", 3}});
    options.playerTtlMs = playerTtlMs;
    options.emptyRoomTtlMs = emptyRoomTtlMs;
    return options;
}

bool heardLine(const ScriptedPeer& peer, const std::string& line)
{
    return std::find(peer.heard().begin(), peer.heard().end(), line) != peer.heard().end();
}

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetForTests(); }
    void TearDown() override
    {
        relay::resetForTests();
        engine::resetForTests();
    }

    std::unique_ptr<ScriptedPeer> peer(const std::string& userId)
    {
        auto p = std::make_unique<ScriptedPeer>(hub, userId);
        // EXPECT is used because ASSERT needs a function returning void. The connect line is then
        // cleared, so a test can compare the whole of heard() with its own list.
        EXPECT_TRUE(p->connectNow());
        p->clearHeard();
        return p;
    }
    // Two connected players in one two-player room: first is player 1, second player 2.
    void meet(ScriptedPeer& first, ScriptedPeer& second, const std::string& room = "room")
    {
        ASSERT_TRUE(first.joinOrCreateNow(room, twoPlayerRoom()));
        ASSERT_TRUE(second.joinOrCreateNow(room, twoPlayerRoom()));
        // The first player joined before the second, so it needs a service() to take in the
        // second's arrival. After that both local copies list two players.
        first.service();
        first.clearHeard();
        second.clearHeard();
    }
    // Looks at the hub's state, not at a client's copy. The rooms are stored in a member because
    // the returned pointer points into them; the next call replaces them and invalidates it. Gives
    // null for an unknown room.
    const Player* seat(const std::string& room, int32_t number)
    {
        rooms = hub->rooms();
        for (const Room& r : rooms) {
            if (r.name == room) return r.player(number);
        }
        return nullptr;
    }

    // The hub reads this through the lambda below, so a test moves time by changing it.
    int64_t clockMs = 1000;
    std::shared_ptr<Hub> hub = std::make_shared<Hub>([this] { return clockMs; });
    std::vector<Room> rooms;
};

TEST_F(RelayTest, CallbacksRunOnlyInsideService)
{
    ScriptedPeer a(hub, "a");
    a.client().connect({"a", "Android"});
    EXPECT_TRUE(a.heard().empty());
    a.service();
    EXPECT_EQ(a.heard(), std::vector<std::string>{"connectReturn 0"});

    auto b = peer("b");
    a.client().opJoinOrCreateRoom("room", twoPlayerRoom());
    b->client().opJoinOrCreateRoom("room", twoPlayerRoom());
    a.client().opRaiseEvent(7, Value());
    EXPECT_EQ(a.heard().size(), 1u);
    EXPECT_TRUE(b->heard().empty());
    a.service();
    b->service();
    EXPECT_TRUE(heardLine(a, "joinOrCreateRoomReturn 1 0"));
    EXPECT_TRUE(heardLine(*b, "joinOrCreateRoomReturn 2 0"));
}

TEST_F(RelayTest, PlayerNumbersStartAtOneAndASeatKeepsItsNumber)
{
    auto a = peer("a"), b = peer("b"), c = peer("c");
    meet(*a, *b);
    EXPECT_EQ(a->client().localPlayerNr(), 1);
    EXPECT_EQ(b->client().localPlayerNr(), 2);

    a->client().opLeaveRoom(false);
    a->service();
    ASSERT_TRUE(c->joinOrCreateNow("room", twoPlayerRoom()));
    EXPECT_EQ(c->client().localPlayerNr(), 1);  // the lowest free number
    ASSERT_NE(seat("room", 2), nullptr);
    EXPECT_EQ(seat("room", 2)->userId, "b");

    // A dropped connection leaves b's seat inactive rather than free, so rejoining finds seat 2
    // again. b takes in the loss in service() before it connects anew.
    hub->drop(b->client());
    b->service();
    ASSERT_TRUE(b->connectNow());
    ASSERT_TRUE(b->rejoinNow("room"));
    EXPECT_EQ(b->client().localPlayerNr(), 2);
}

TEST_F(RelayTest, OwnChangesAreInTheLocalCopyAtOnceAndReachTheOthersInOrder)
{
    auto a = peer("a"), b = peer("b");
    meet(*a, *b);
    Table info;
    info.set(std::string("PlayerInfo"), Value::text("{}"));
    ASSERT_TRUE(a->client().setLocalPlayerProperties(info));
    ASSERT_TRUE(a->client().opRaiseEvent(0, Value::array({Value::table({})})));
    ASSERT_TRUE(a->client().setRoomProperties(Table(props({{"flag", 1}}))));
    EXPECT_NE(a->client().currentRoom()->player(1)->properties.getText(std::string("PlayerInfo")), nullptr);
    EXPECT_EQ(a->client().currentRoom()->properties.getInt(std::string("flag")), 1);
    EXPECT_EQ(b->client().currentRoom()->player(1)->properties.find(std::string("PlayerInfo")), nullptr);

    b->service();
    EXPECT_EQ(b->heard(), (std::vector<std::string>{"onPlayerPropertiesChange 1", "customEventAction 0",
                                                    "onRoomPropertiesChange"}));
    EXPECT_EQ(*b->client().currentRoom()->player(1)->properties.getText(std::string("PlayerInfo")), "{}");
    EXPECT_EQ(b->client().currentRoom()->properties.getInt(std::string("flag")), 1);
    a->service();
    EXPECT_TRUE(a->events().empty());  // nobody hears their own event
}

TEST_F(RelayTest, EventsReachTheOtherCurrentPlayersOnlyAndAreNotKeptForLaterJoiners)
{
    auto a = peer("a"), b = peer("b"), c = peer("c");
    RoomOptions three = twoPlayerRoom();
    three.maxPlayers = 3;
    ASSERT_TRUE(a->joinOrCreateNow("room", three));
    ASSERT_TRUE(b->joinOrCreateNow("room", three));
    Table payload;
    payload.set(1, Value::float32(2.5f));
    for (int i = 0; i < 3; ++i)
        a->client().opRaiseEvent(static_cast<uint8_t>(i + 1), Value::array({Value::table(payload)}));
    // c enters while b's three events are still waiting for its service(). They must reach b and
    // not c, though both are serviced after the join.
    ASSERT_TRUE(c->joinOrCreateNow("room", three));
    a->service();
    b->service();
    c->service();
    ASSERT_EQ(b->events().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b->events()[i].sender, 1);
        EXPECT_EQ(b->events()[i].code, i + 1);
        EXPECT_EQ(b->events()[i].payload, Value::array({Value::table(payload)}));
    }
    EXPECT_TRUE(a->events().empty());
    EXPECT_TRUE(c->events().empty());
    EXPECT_EQ(hub->events().size(), 3u);
}

TEST_F(RelayTest, RandomJoinMatchesOnlyOpenVisibleNonFullRoomsWithEqualProperties)
{
    struct Case {
        const char* name;
        void (*change)(Client& owner);
        Table expected;
        uint8_t maxPlayers;
        bool matches;
    };
    // The filter may name fewer properties than the room has: boardsize 3 alone matches a room
    // that also has winsequence. A maxPlayers of 0 accepts any size, which the full case needs:
    // its room shrinks to one seat, so asking for 2 would be refused on size and prove nothing
    // about fullness.
    const Case cases[] = {
        {"matching", [](Client&) {}, props({{"boardsize", 3}, {"winsequence", 3}}), 2, true},
        {"any size", [](Client&) {}, props({{"boardsize", 3}}), 0, true},
        {"closed", [](Client& c) { c.setRoomOpen(false); }, props({{"boardsize", 3}}), 2, false},
        {"hidden", [](Client& c) { c.setRoomVisible(false); }, props({{"boardsize", 3}}), 2, false},
        {"full", [](Client& c) { c.setRoomMaxPlayers(1); }, props({{"boardsize", 3}}), 0, false},
        {"other value", [](Client&) {}, props({{"boardsize", 4}}), 2, false},
        {"other key", [](Client&) {}, props({{"colour", 3}}), 2, false},
        {"other size", [](Client&) {}, props({{"boardsize", 3}}), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hub for each case keeps rooms from earlier cases out of the search. The peers are
        // made after it because they attach to the hub current at that time.
        hub = std::make_shared<Hub>([this] { return clockMs; });
        auto owner = peer("owner"), seeker = peer("seeker");
        ASSERT_TRUE(owner->joinOrCreateNow("room", twoPlayerRoom()));
        c.change(owner->client());
        EXPECT_EQ(seeker->joinRandomNow(c.expected, c.maxPlayers), c.matches);
        EXPECT_TRUE(heardLine(*seeker, c.matches ? "joinRandomRoomReturn 2 0" : "joinRandomRoomReturn 0 3"));
    }
}

TEST_F(RelayTest, ARoomWhoseEverySeatIsInactiveIsNotOfferedToRandomJoins)
{
    auto a = peer("a"), seeker = peer("seeker");
    ASSERT_TRUE(a->joinOrCreateNow("room", twoPlayerRoom()));
    // The room still exists with a free seat, is open and visible and matches the empty filter, so
    // what rules it out is that nobody active is in it.
    hub->drop(a->client());
    EXPECT_FALSE(seeker->joinRandomNow({}, 2));
}

TEST_F(RelayTest, SeatsAreKeptInactiveForThePlayerTimeToLive)
{
    auto a = peer("a"), b = peer("b");
    ASSERT_TRUE(a->joinOrCreateNow("room", twoPlayerRoom(60000, 10000)));
    // b joins an existing room, so its longer time to live has no effect: the creator's 60000
    // decides below.
    ASSERT_TRUE(b->joinOrCreateNow("room", twoPlayerRoom()));

    a->client().opLeaveRoom(true);  // will come back
    a->service();
    b->service();
    EXPECT_TRUE(heardLine(*b, "leaveRoomEventAction 1 inactive"));
    EXPECT_TRUE(b->client().currentRoom()->player(1)->isInactive);
    ASSERT_TRUE(a->rejoinNow("room"));
    b->service();
    EXPECT_FALSE(b->client().currentRoom()->player(1)->isInactive);
    EXPECT_TRUE(heardLine(*b, "joinRoomEventAction 1"));

    hub->drop(a->client());  // a broken connection
    b->service();
    EXPECT_TRUE(b->client().currentRoom()->player(1)->isInactive);
    // The boundary is exact: 59999 ms after the drop the seat is still there, at 60000 it is gone.
    clockMs += 59999;
    b->service();
    EXPECT_NE(b->client().currentRoom()->player(1), nullptr);
    clockMs += 1;
    b->service();
    EXPECT_EQ(b->client().currentRoom()->player(1), nullptr);
    EXPECT_TRUE(heardLine(*b, "leaveRoomEventAction 1 gone"));

    b->client().opLeaveRoom(false);  // for good: the seat is freed, the room is empty
    b->service();
    EXPECT_TRUE(hub->room("room").has_value());
    hub->advanceClock(10000);
    b->service();
    EXPECT_FALSE(hub->room("room").has_value());
    // a has not been serviced since the drop, so it takes in the loss here; connecting first would
    // bring no success, as the connect test further down shows. Code 6 then reports a room that no
    // longer exists.
    a->service();
    ASSERT_TRUE(a->connectNow());
    EXPECT_FALSE(a->rejoinNow("room"));
    EXPECT_TRUE(heardLine(*a, "joinRoomReturn 0 6"));
}

TEST_F(RelayTest, AnEmptyRoomLivesNoLongerThanTheRelayAllowsWhateverItsCreatorAsks)
{
    auto a = peer("a");
    // The creator asks for INT32_MAX ms, yet the room is gone 60000 ms after it empties. Leaving
    // with false frees the seat at once, so the equal player time to live plays no part.
    ASSERT_TRUE(a->joinOrCreateNow("room", twoPlayerRoom(60000, INT32_MAX)));
    a->client().opLeaveRoom(false);
    a->service();
    clockMs += 59999;
    a->service();
    EXPECT_TRUE(hub->room("room").has_value());
    clockMs += 1;
    a->service();
    EXPECT_FALSE(hub->room("room").has_value());
}

// Names run from prefix0 up to count - 1, so tables with unrelated prefixes share no key and
// merging them adds their sizes.
Table keys(int count, const std::string& prefix)
{
    Table table;
    for (int i = 0; i < count; ++i) table.set(prefix + std::to_string(i), Value::int32(i));
    return table;
}

TEST_F(RelayTest, OwnPropertyChangesAreRefusedBeforeTheyPassTheWireLimits)
{
    auto a = peer("a"), b = peer("b");
    meet(*a, *b);
    Table text;
    text.set(std::string("text"), Value::text(std::string(40000, 'x')));
    Table moreText;
    moreText.set(std::string("more"), Value::text(std::string(30000, 'x')));
    // The room holds two properties already.
    ASSERT_TRUE(a->client().setRoomProperties(keys(254, "room")));
    ASSERT_TRUE(a->client().setLocalPlayerProperties(text));
    // The limit applies to the merged result, not to the change. The room is at 2 + 254 = 256
    // entries, so one more is refused. The 30000 characters are fewer than the 40000 accepted
    // above, but together they make 70000.
    EXPECT_FALSE(a->client().setRoomProperties(keys(1, "more")));
    EXPECT_FALSE(a->client().setLocalPlayerProperties(moreText));
    b->service();
    EXPECT_EQ(b->heard(), (std::vector<std::string>{"onRoomPropertiesChange", "onPlayerPropertiesChange 1"}));
    EXPECT_EQ(a->client().currentRoom()->properties.size(), 256u);
    EXPECT_EQ(a->client().currentRoom()->player(1)->properties, text);
    // A change that replaces as much as it adds still fits.
    Table swap = keys(1, "more");
    // A null value removes its key, so the result has 256 + 1 - 1 = 256 entries.
    swap.set(std::string("room0"), Value());
    EXPECT_TRUE(a->client().setRoomProperties(swap));
}

// A client of a relay that sends whatever notices a test gives it.
class HostileRelayClient : public MessageClient {
public:
    using MessageClient::MessageClient;

private:
    // Reports success and sends nothing, so no answer comes by itself; the test plays the relay by
    // calling receive().
    bool openTransport() override { return true; }
    bool transmit(const Message&) override { return true; }
    void closeTransport() override {}
};

TEST_F(RelayTest, NoticesThatWouldTakeTheRoomCopyPastTheWireLimitsAreIgnored)
{
    HostileRelayClient* relay = nullptr;
    setClientFactory([&relay](Listener& listener, const ClientOptions& options) {
        auto client = std::make_unique<HostileRelayClient>(listener, options);
        relay = client.get();
        return client;
    });
    ScriptedPeer game("game");
    game.client().connect({"game", "Android"});
    relay->receive(Message{Kind::ConnectResult, {}});
    game.service();
    game.client().opJoinOrCreateRoom("room", twoPlayerRoom());
    // Neither the room in the answer nor its players have properties, so each table changed below
    // starts from zero entries.
    Room joined;
    joined.name = "room";
    joined.players = {Player{1, "Android", "game", {}, false}, Player{2, "Android", "", {}, false}};
    Message answer{Kind::JoinResult, {}};
    answer.body.set(kJoinKind, Value::byte(static_cast<uint8_t>(Kind::JoinOrCreate)));
    answer.body.set(kPlayerNr, Value::int32(1));
    answer.body.set(kRoom, encodeRoom(joined));
    relay->receive(answer);
    const auto notice = [](Kind kind, const Table& changes) {
        Message message{kind, {}};
        message.body.set(kPlayerNr, Value::int32(2));
        message.body.set(kProperties, Value::table(changes));
        return message;
    };
    for (Kind kind : {Kind::RoomProperties, Kind::PlayerProperties}) {
        // The first notice fills the table to 256 entries. The second would make 257 and the third
        // 512, so both are dropped whole: the copy stays as it was and no callback runs.
        relay->receive(notice(kind, keys(256, "first")));
        relay->receive(notice(kind, keys(1, "more")));
        relay->receive(notice(kind, keys(256, "second")));
    }
    game.service();
    EXPECT_EQ(game.heard(), (std::vector<std::string>{"connectReturn 0", "joinOrCreateRoomReturn 1 0",
                                                      "onRoomPropertiesChange", "onPlayerPropertiesChange 2"}));
    ASSERT_TRUE(game.client().currentRoom());
    EXPECT_EQ(game.client().currentRoom()->properties, keys(256, "first"));
    EXPECT_EQ(game.client().currentRoom()->player(2)->properties, keys(256, "first"));
}

TEST_F(RelayTest, RoomOperationsOutsideARoomAreRefusedWithoutACallback)
{
    ScriptedPeer idle(hub, "idle");
    auto connected = peer("connected");
    for (ScriptedPeer* p : {&idle, connected.get()}) {
        Client& c = p->client();
        EXPECT_FALSE(c.opLeaveRoom(true));
        EXPECT_FALSE(c.opRaiseEvent(1, Value()));
        EXPECT_FALSE(c.setRoomProperties(props({{"x", 1}})));
        EXPECT_FALSE(c.setLocalPlayerProperties(props({{"x", 1}})));
        EXPECT_FALSE(c.setRoomMaxPlayers(1));
        EXPECT_FALSE(c.setRoomVisible(false));
        EXPECT_FALSE(c.setRoomOpen(false));
        EXPECT_EQ(c.currentRoom(), nullptr);
        p->service();
        EXPECT_TRUE(p->heard().empty());
    }
    EXPECT_FALSE(idle.client().opJoinRandomRoom({}, 2));
    EXPECT_FALSE(idle.client().opLeaveLobby());
    EXPECT_TRUE(connected->client().opLeaveLobby());
}

TEST_F(RelayTest, ASecondLeaveWhileLeavingIsRefusedWithoutACallback)
{
    auto a = peer("a"), b = peer("b");
    meet(*a, *b);
    EXPECT_TRUE(a->client().opLeaveRoom(true));
    // Had this call counted, its false would have given up the seat, and player(1) would be gone
    // from b's copy at the end.
    EXPECT_FALSE(a->client().opLeaveRoom(false));
    EXPECT_FALSE(a->client().opLeaveLobby());
    a->client().disconnect();
    a->service();
    EXPECT_EQ(a->heard(), (std::vector<std::string>{"leaveRoomReturn 0", "disconnectReturn"}));
    b->service();
    EXPECT_TRUE(b->client().currentRoom()->player(1)->isInactive);  // the first leave kept the seat
}

TEST_F(RelayTest, ConnectWhileConnectedAnswersSuccessAgainAndKeepsTheRoom)
{
    auto a = peer("a"), b = peer("b");
    meet(*a, *b);
    EXPECT_TRUE(a->client().connect({"a", "Android"}));
    a->service();
    EXPECT_EQ(a->heard(), std::vector<std::string>{"connectReturn 0"});
    ASSERT_NE(a->client().currentRoom(), nullptr);
    EXPECT_EQ(a->client().currentRoom()->playerCount(), 2);
    // a has not been serviced between the drop and the new connect, so the request meets a loss
    // that has not been reported yet.
    hub->drop(a->client());
    a->client().connect({"a", "Android"});
    a->clearHeard();
    a->service();
    EXPECT_EQ(a->heard(), std::vector<std::string>{"connectionErrorReturn 8"});  // no success after the loss

    ScriptedPeer c(hub, "c");
    EXPECT_TRUE(c.client().connect({"c", "Android"}));
    EXPECT_FALSE(c.client().connect({"c", "Android"}));  // the first answer is still on its way
}

TEST_F(RelayTest, OnlyTheSeatHolderComesBackIntoAClosedRoom)
{
    auto a = peer("a"), b = peer("b"), newcomer = peer("newcomer");
    meet(*a, *b);
    a->client().setRoomOpen(false);
    hub->drop(b->client());
    b->service();
    EXPECT_FALSE(newcomer->rejoinNow("room"));
    EXPECT_TRUE(heardLine(*newcomer, "joinRoomReturn 0 5"));
    ASSERT_TRUE(b->connectNow());
    EXPECT_TRUE(b->rejoinNow("room"));
}

TEST_F(RelayTest, AUserIdWithAnActiveSeatCannotJoinTheRoomTwice)
{
    auto a = peer("a"), twin = peer("a");
    // The room has a second, free seat, so the twin is turned away for its user id, with code 7,
    // and not for lack of space.
    ASSERT_TRUE(a->joinOrCreateNow("room", twoPlayerRoom()));
    EXPECT_FALSE(twin->joinOrCreateNow("room", twoPlayerRoom()));
    EXPECT_TRUE(heardLine(*twin, "joinOrCreateRoomReturn 0 7"));
}

TEST_F(RelayTest, HooksFailRefuseAndDrop)
{
    ScriptedPeer a(hub, "a");
    hub->failNextConnect(42);
    EXPECT_FALSE(a.connectNow());
    EXPECT_TRUE(heardLine(a, "connectReturn 42"));
    ASSERT_TRUE(a.connectNow());

    hub->failNextJoin(43);
    EXPECT_FALSE(a.joinOrCreateNow("room", twoPlayerRoom()));
    EXPECT_TRUE(heardLine(a, "joinOrCreateRoomReturn 0 43"));
    EXPECT_FALSE(hub->room("room").has_value());

    // A refused request differs from a failed one: the call itself returns false and no callback
    // follows, whereas the failures above arrive as callbacks with their codes.
    hub->refuseNextRequest();
    a.clearHeard();
    EXPECT_FALSE(a.client().opJoinOrCreateRoom("room", twoPlayerRoom()));
    a.service();
    EXPECT_TRUE(a.heard().empty());

    ASSERT_TRUE(a.joinOrCreateNow("room", twoPlayerRoom()));
    hub->drop(a.client());
    a.service();
    EXPECT_TRUE(heardLine(a, "connectionErrorReturn 8"));
    EXPECT_EQ(a.client().currentRoom(), nullptr);
    EXPECT_TRUE(hub->room("room")->player(1)->isInactive);
}

TEST_F(RelayTest, TheFactoryGivesClientsOfTheSharedHubUntilAnotherIsSet)
{
    relay::resetForTests();
    ScriptedPeer witness(sharedHub(), "witness");
    struct Quiet : Listener {
    } listener;
    auto client = relay::createClient(listener, ClientOptions{"app", "1.0"});
    client->connect({"game", "Android"});
    client->opJoinOrCreateRoom("x", twoPlayerRoom());  // refused: the connect has not been answered
    client->service();
    EXPECT_TRUE(client->opJoinOrCreateRoom("x", twoPlayerRoom()));
    EXPECT_TRUE(sharedHub()->room("x").has_value());

    int made = 0;
    relay::setClientFactory([&made](Listener& l, const ClientOptions& o) {
        ++made;
        return sharedHub()->createClient(l, o);
    });
    relay::createClient(listener, ClientOptions{});
    EXPECT_EQ(made, 1);
    // The installed factory refers to made, a local, so it is removed before that goes out of
    // scope.
    relay::resetForTests();
}

}  // namespace

TEST_F(RelayTest, ALatencyHoldsEveryMessageForTheDelayPlusJitterAndKeepsTheirOrder)
{
    auto a = peer("a");
    auto b = peer("b");
    meet(*a, *b);
    // Set after meet(), so the joins were not delayed. Each event is due 200 to 300 ms after it
    // was raised. Raises are 5 ms apart, so a later one with less jitter could overtake an earlier
    // one if order were not kept.
    hub->setLatency({200, 100, 7});
    std::vector<int64_t> raised;
    for (int i = 0; i < 20; ++i) {
        raised.push_back(clockMs);
        a->client().opRaiseEvent(static_cast<uint8_t>(i), Value::array({Value::table({})}));
        clockMs += 5;
    }
    // The raises ran from 1000 to 1095 and the clock is now 1100, while the earliest possible
    // arrival is 1200.
    b->service();
    EXPECT_TRUE(b->events().empty());
    std::vector<int64_t> arrivals;
    // Polls every 5 ms until 1500, past the latest arrival of 1095 + 300 = 1395, and notes the
    // clock at which each event first shows up.
    for (; clockMs <= 1500; clockMs += 5) {
        b->service();
        while (arrivals.size() < b->events().size()) arrivals.push_back(clockMs);
    }
    ASSERT_EQ(b->events().size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(b->events()[i].code, i);
        EXPECT_GE(arrivals[i], raised[i] + 200);
        // The extra 5 covers the polling step. Waiting behind an earlier event cannot break this
        // bound, because the earlier one was raised sooner and has a lower bound of its own.
        EXPECT_LE(arrivals[i], raised[i] + 300 + 5);
    }
}
