/*
 * Drives NetworkLogic with a fake relay client to check its state machine, its rejoin input and
 * its connection details. SetUp installs a factory that hands out the fake, so requests are
 * written down as text and nothing happens until the test queues an answer, which the next run()
 * delivers through service(). Tests are put together from steps: pathTo() lists those that lead to
 * a state, and play() applies them to the current logic and fake. Both pointers change when the
 * logic is reset and fetched again.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "NetworkLogic.h"
#include "platform/engine/Settings.h"
#include "platform/relay/Factory.h"
#include "support/GameTest.h"

namespace {

// Records what NetworkLogic asks of the relay; the test decides every answer.
class FakeClient : public relay::Client {
public:
    explicit FakeClient(relay::Listener& listener) : listener_(listener) {}

    // Requests in the order they were made, one text each. Operations below that just return false
    // leave no entry here.
    std::vector<std::string> calls;
    std::deque<std::function<void(relay::Listener&)>> answers;  // run by the next service
    std::optional<relay::Room> room;

    // Returning true means only that the request was accepted; whether it worked is told later by
    // a queued answer.
    bool connect(const relay::ConnectOptions& o) override { return note("connect " + o.userId + " " + o.userName); }
    void disconnect() override { note("disconnect"); }
    void service() override
    {
        note("service");
        // The batch is taken out before it runs, so an answer that queues another leaves this loop
        // undisturbed and the new one waits for the next service. The clear() is needed because a
        // moved-from deque is not guaranteed to be empty.
        auto batch = std::move(answers);
        answers.clear();
        for (auto& answer : batch) answer(listener_);
    }
    bool opJoinRandomRoom(const relay::Table&, uint8_t maxPlayers) override
    {
        return note("joinRandom " + std::to_string(maxPlayers));
    }
    bool opJoinOrCreateRoom(const std::string& name, const relay::RoomOptions&) override
    {
        return note("joinOrCreate " + name);
    }
    bool opJoinRoom(const std::string& name, bool rejoin) override
    {
        return note("joinRoom " + name + (rejoin ? " rejoin" : ""));
    }
    bool opLeaveRoom(bool willComeBack) override { return note(willComeBack ? "leave come-back" : "leave for good"); }
    bool opLeaveLobby() override { return note("leaveLobby"); }
    bool opRaiseEvent(uint8_t, const relay::Value&) override { return false; }
    bool setRoomProperties(const relay::Table&) override { return false; }
    bool setLocalPlayerProperties(const relay::Table&) override { return false; }
    bool setRoomMaxPlayers(uint8_t) override { return false; }
    bool setRoomVisible(bool) override { return false; }
    bool setRoomOpen(bool) override { return false; }
    // Null as long as the test has put no room in place; the pointer refers into the fake's own
    // optional, so resetting that ends its validity.
    const relay::Room* currentRoom() const override { return room ? &*room : nullptr; }
    int32_t localPlayerNr() const override { return 0; }
    const std::string& userId() const override { return userId_; }
    void setDebugOutputLevel(int) override {}

    // Looks for the exact text anywhere in the whole history, so clear calls first when an earlier
    // identical request must not count.
    bool requested(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

private:
    // Returns true so that an operation can record itself and report acceptance in one expression.
    bool note(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }
    relay::Listener& listener_;
    std::string userId_;
};

using Step = std::function<void(NetworkLogic&, FakeClient&)>;

// Keeps the logic under test together with the fake client it is using and the options that client
// was created with.
class NetworkLogicStateTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Must be installed before getInstance() below, because creating the logic is what asks
        // for a client. It runs again after each reset, which moves created and fake on to the
        // newest client.
        relay::setClientFactory([this](relay::Listener& listener, const relay::ClientOptions& options) {
            created = options;
            auto client = std::make_unique<FakeClient>(listener);
            // The caller receives ownership, so this pointer is good only while the logic keeps
            // that client.
            fake = client.get();
            return client;
        });
        logic = NetworkLogic::getInstance();
    }

    // Runs one frame in which the relay answers with `callback`.
    static Step answer(std::function<void(relay::Listener&)> callback)
    {
        // The callback is captured by value, because the step runs long after the function that
        // built it has returned.
        return [callback](NetworkLogic& logic, FakeClient& fake) {
            fake.answers.push_back(callback);
            logic.run();
        };
    }
    static Step joinedAs(int playerNr, const std::string& roomName)
    {
        return [playerNr, roomName](NetworkLogic& logic, FakeClient& fake) {
            // The room is in place before the answer is delivered, so NetworkLogic can already
            // read its name while it handles the join.
            fake.room = relay::Room{};
            fake.room->name = roomName;
            answer([playerNr](relay::Listener& l) { l.joinRandomRoomReturn(playerNr, 0, ""); })(logic, fake);
        };
    }
    void play(const std::vector<Step>& steps)
    {
        // Both pointers are read anew for each step and must be those of the current instance.
        for (const Step& step : steps) step(*logic, *fake);
    }
    // The usual way into each state.
    std::vector<Step> pathTo(State state)
    {
        const Step connect = [](NetworkLogic& l, FakeClient&) { l.connect(); };
        const Step connected = answer([](relay::Listener& l) { l.connectReturn(0, "", "local"); });
        const Step joinRandom = [](NetworkLogic& l, FakeClient&) { l.opJoinRandomRoom(2, 3, 3); };
        // Each path listed starts with connect, so it can also be played on a logic that has been
        // in use, as the rejoin tests do after a disconnection.
        switch (state) {
        case STATE_CONNECTING:
            return {connect};
        case STATE_CONNECTED:
            return {connect, connected};
        case STATE_JOINING:
            return {connect, connected, joinRandom};
        case STATE_JOINED:
            return {connect, connected, joinRandom, joinedAs(1, "room-a")};
        case STATE_LEFT:
            return {connect, connected, joinRandom, joinedAs(1, "room-a"),
                    answer([](relay::Listener& l) { l.leaveRoomReturn(0, ""); })};
        // The only way in used here is a refused connection; the error code 5 just has to differ
        // from 0.
        case STATE_DISCONNECTING:
            return {connect, answer([](relay::Listener& l) { l.connectReturn(5, "refused", ""); })};
        case STATE_DISCONNECTED:
            return {connect, connected, answer([](relay::Listener& l) { l.disconnectReturn(); })};
        case STATE_JOIN_FAILED:
            return {connect, connected, joinRandom,
                    answer([](relay::Listener& l) { l.joinRandomRoomReturn(0, 3, "no match"); })};
        default:
            // The initial state needs no steps, as a fresh logic is already in it.
            return {};
        }
    }

    NetworkLogic* logic = nullptr;
    FakeClient* fake = nullptr;
    relay::ClientOptions created;
};

TEST_F(NetworkLogicStateTest, StateTransitions)
{
    const auto callback = [](std::function<void(relay::Listener&)> c) { return answer(std::move(c)); };
    struct Row {
        const char* name;
        State from;
        Step trigger;
        State to;
    };
    // Failures do not all lead to the same place: a random join or a rejoin that fails ends in
    // STATE_JOIN_FAILED, a failed create falls back to STATE_CONNECTED, and a failed leave goes to
    // STATE_DISCONNECTING. The last row shows that asking to leave or disconnect changes no state
    // by itself; only the relay's answer does.
    const Row rows[] = {
        {"run connects", STATE_INITIALIZED, [](NetworkLogic& l, FakeClient&) { l.run(); }, STATE_CONNECTING},
        {"connect from joined", STATE_JOINED, [](NetworkLogic& l, FakeClient&) { l.connect(); }, STATE_CONNECTING},
        {"connect from disconnected", STATE_DISCONNECTED, [](NetworkLogic& l, FakeClient&) { l.connect(); },
         STATE_CONNECTING},
        {"connected", STATE_CONNECTING, callback([](relay::Listener& l) { l.connectReturn(0, "", "c"); }),
         STATE_CONNECTED},
        {"connect failed", STATE_CONNECTING, callback([](relay::Listener& l) { l.connectReturn(9, "no", ""); }),
         STATE_DISCONNECTING},
        {"connection broke", STATE_JOINING, callback([](relay::Listener& l) { l.connectionErrorReturn(8); }),
         STATE_DISCONNECTED},
        {"disconnected", STATE_JOINED, callback([](relay::Listener& l) { l.disconnectReturn(); }), STATE_DISCONNECTED},
        {"join random", STATE_CONNECTED, [](NetworkLogic& l, FakeClient&) { l.opJoinRandomRoom(2, 3, 3); },
         STATE_JOINING},
        {"join or create", STATE_JOIN_FAILED, [](NetworkLogic& l, FakeClient&) { l.opJoinOrCreateRoom("", 2, 3, 3); },
         STATE_JOINING},
        {"random joined", STATE_JOINING, callback([](relay::Listener& l) { l.joinRandomRoomReturn(2, 0, ""); }),
         STATE_JOINED},
        {"random failed", STATE_JOINING, callback([](relay::Listener& l) { l.joinRandomRoomReturn(0, 3, "none"); }),
         STATE_JOIN_FAILED},
        {"created", STATE_JOINING, callback([](relay::Listener& l) { l.joinOrCreateRoomReturn(1, 0, ""); }),
         STATE_JOINED},
        {"create failed", STATE_JOINING, callback([](relay::Listener& l) { l.joinOrCreateRoomReturn(0, 4, "full"); }),
         STATE_CONNECTED},
        {"rejoined", STATE_JOINING, callback([](relay::Listener& l) { l.joinRoomReturn(1, 0, ""); }), STATE_JOINED},
        {"rejoin failed", STATE_JOINING, callback([](relay::Listener& l) { l.joinRoomReturn(0, 6, "gone"); }),
         STATE_JOIN_FAILED},
        {"left", STATE_JOINED, callback([](relay::Listener& l) { l.leaveRoomReturn(0, ""); }), STATE_LEFT},
        {"leave failed", STATE_JOINED, callback([](relay::Listener& l) { l.leaveRoomReturn(1, "no"); }),
         STATE_DISCONNECTING},
        {"errors and warnings", STATE_JOINED, callback([](relay::Listener& l) {
             l.clientErrorReturn(1);
             l.serverErrorReturn(2);
             l.warningReturn(3);
         }),
         STATE_JOINED},
        {"leaving changes nothing yet", STATE_JOINED,
         [](NetworkLogic& l, FakeClient&) {
             l.opLeaveRoom();
             l.opLeaveLobby();
             l.disconnect();
         },
         STATE_JOINED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh logic and fake, so no room name, input or queued answer carries
        // over from the row before.
        NetworkLogic::resetForTests();
        logic = NetworkLogic::getInstance();
        play(pathTo(row.from));
        // Checks the starting point first, so that a broken path is not mistaken for a wrong
        // transition.
        ASSERT_EQ(logic->getState(), row.from);
        row.trigger(*logic, *fake);
        EXPECT_EQ(logic->getState(), row.to);
    }
}

TEST_F(NetworkLogicStateTest, RunInTheFirstStateConnectsBeforeServicing)
{
    logic->run();
    EXPECT_EQ(fake->calls,
              (std::vector<std::string>{"connect " + NetworkLogic::multiplayerUserId() + " Android", "service"}));
    EXPECT_EQ(logic->getState(), STATE_CONNECTING);
    logic->run();
    EXPECT_EQ(fake->calls.back(), "service");
    // One connect and two services: the second run adds only a service.
    EXPECT_EQ(fake->calls.size(), 3u);  // connecting: no second connect
}

TEST_F(NetworkLogicStateTest, TheRejoinInputActsOnlyWhenConnectedWithAKnownRoomAndIsConsumed)
{
    play(pathTo(STATE_CONNECTED));
    logic->setLastInput(INPUT_2);
    logic->run();  // no room known yet
    EXPECT_EQ(logic->getState(), STATE_CONNECTED);
    EXPECT_FALSE(fake->requested("joinRoom room-a rejoin"));

    // Joining once gives the logic a room name to remember.
    play({[](NetworkLogic& l, FakeClient&) { l.opJoinRandomRoom(2, 3, 3); }, joinedAs(1, "room-a")});
    logic->opLeaveRoom();
    logic->disconnect();
    // Both answers arrive in one service, the leave before the disconnection.
    play({answer([](relay::Listener& l) {
        l.leaveRoomReturn(0, "");
        l.disconnectReturn();
    })});
    // With the fake's room gone, the name in the later request can come only from what the logic
    // kept.
    fake->room.reset();
    logic->setLastInput(INPUT_2);
    logic->run();  // disconnected: the input is dropped
    // Back in the connected state with a known room, a kept input would now trigger the rejoin;
    // the check below shows that it was used up while disconnected.
    play(pathTo(STATE_CONNECTED));
    logic->run();
    EXPECT_FALSE(fake->requested("joinRoom room-a rejoin"));

    // The same situation with a fresh input does send the request, so the input was the only thing
    // lacking.
    logic->setLastInput(INPUT_2);
    logic->run();  // the name survived leaving and disconnecting
    EXPECT_TRUE(fake->requested("joinRoom room-a rejoin"));
    EXPECT_EQ(logic->getState(), STATE_JOINING);
}

TEST_F(NetworkLogicStateTest, AFailedRejoinForgetsTheRoom)
{
    play(pathTo(STATE_JOINED));
    // The connection ends without a leave, and the room name must outlast that for the rejoin to
    // be tried.
    play({answer([](relay::Listener& l) { l.disconnectReturn(); })});
    play(pathTo(STATE_CONNECTED));
    logic->setLastInput(INPUT_2);
    logic->run();
    play({answer([](relay::Listener& l) { l.joinRoomReturn(0, 6, "gone"); })});
    EXPECT_EQ(logic->getState(), STATE_JOIN_FAILED);

    // The history still holds the first rejoin request, which would make the check below fail
    // whatever happens next.
    fake->calls.clear();
    play(pathTo(STATE_CONNECTED));
    logic->setLastInput(INPUT_2);
    logic->run();
    EXPECT_FALSE(fake->requested("joinRoom room-a rejoin"));
    EXPECT_EQ(logic->getState(), STATE_CONNECTED);
}

TEST_F(NetworkLogicStateTest, JoinOrCreateWithoutANameNamesTheRoomBySignedClockReading)
{
    play(pathTo(STATE_CONNECTED));
    // The low half, 0x80000005, is 2147483653 unsigned; read as a signed 32-bit number it is
    // 2147483653 - 4294967296 = -2147483643, the name expected below.
    clock().set(0x180000005LL);  // the low 32 bits have the sign bit set
    logic->opJoinOrCreateRoom("", 2, 3, 3);
    logic->opJoinOrCreateRoom("named", 2, 3, 3);
    EXPECT_TRUE(fake->requested("joinOrCreate -2147483643"));
    EXPECT_TRUE(fake->requested("joinOrCreate named"));
}

TEST_F(NetworkLogicStateTest, ConnectsWithTheSettingsAppIdAndOneUserIdForTheRun)
{
    // SetUp has already built a logic with the earlier settings, so it is reset before the new app
    // id is stored; the id is handed over when the client is created.
    NetworkLogic::resetForTests();
    engine::Settings::get().relayAppId = "12345678-90ab-cdef-1234-567890abcdef";
    logic = NetworkLogic::getInstance();
    EXPECT_EQ(created.appId, "12345678-90ab-cdef-1234-567890abcdef");
    EXPECT_EQ(created.appVersion, "1.0");

    const std::string userId = NetworkLogic::multiplayerUserId();
    EXPECT_EQ(std::to_string(std::stoi(userId)), userId);  // a signed 32-bit decimal
    logic->connect();
    // Time passes and the logic is replaced, so an id made from the clock or anew for each
    // instance would differ.
    clock().advanceMinutes(5);
    NetworkLogic::resetForTests();
    NetworkLogic::getInstance()->connect();
    // The reset brought a new fake with an empty history, so this match can come only from the
    // second connection.
    EXPECT_TRUE(fake->requested("connect " + userId + " Android"));
    EXPECT_EQ(NetworkLogic::multiplayerUserId(), userId);
}

}  // namespace
