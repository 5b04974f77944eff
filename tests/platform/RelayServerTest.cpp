// The relay server as a real process on a free loopback port, with clients of the network back end.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/relay/Factory.h"
#include "platform/relay/NetworkClient.h"
#include "platform/relay/ScriptedPeer.h"
#include "platform/relay/Wire.h"

extern char** environ;

using namespace relay;
using Clock = std::chrono::steady_clock;

namespace {

// The upper bound for each wait. Waits end as soon as their condition holds, so a generous value
// costs time only when something fails.
constexpr auto kPatience = std::chrono::seconds(10);

// A program of this build, its output collected from a pipe; killed when it goes out of scope.
class Process {
public:
    // The first argument is a program name inside the build directory. The vector is taken by
    // value because argv points into its strings, which must stay alive until the spawn has
    // happened.
    explicit Process(std::vector<std::string> args)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and standard error share one pipe, so waitFor finds a message whichever
        // of the two it was written to.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv;
        args[0] = std::string(SPIDER_BUILD_DIR) + "/" + args[0];
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end, or reading would never report the end
        // of the output after the child has gone.
        close(pipeFds[1]);
        fd_ = pipeFds[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Process()
    {
        // Killing is followed by reaping, so no zombie is left. A process already reaped has pid_
        // set to -1, which keeps a signal from reaching a stranger that was given the same number.
        if (pid_ > 0) {
            signal(SIGKILL);
            exitStatus();
        }
        if (fd_ >= 0) close(fd_);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // True once the output holds `text`.
    bool waitFor(const std::string& text)
    {
        const auto deadline = Clock::now() + kPatience;
        // Searches everything collected so far, so text printed before the call counts as well. It
        // gives up when the output ends or the time runs out.
        while (output_.find(text) == std::string::npos) {
            if (Clock::now() > deadline || !readSome()) return false;
        }
        return true;
    }
    void signal(int number) const { kill(pid_, number); }
    // The exit status once it ends (bounded), -1 otherwise.
    int exitStatus()
    {
        const auto deadline = Clock::now() + kPatience;
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // Death by a signal is reported as shells do it: SIGKILL is 9, so the result is
                // 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // Reading on while waiting keeps the pipe from filling up, which would block the child
            // before it could exit. It also paces the loop, by up to 10 ms a turn.
            readSome();
        }
        return -1;
    }
    const std::string& output()
    {
        // Takes in what is ready now without waiting, so a message the child has yet to write may
        // be absent; waitFor is the call for those.
        while (readSome(0)) {}
        return output_;
    }

private:
    bool readSome(int waitMs = 10)
    {
        pollfd ready{fd_, POLLIN, 0};
        // Silence means "nothing yet" to a caller that waits, so the answer is true and it tries
        // again. With a wait of 0 it means "nothing more" and ends the loop in output().
        if (poll(&ready, 1, waitMs) <= 0) return waitMs > 0;
        char buffer[4096];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) return false;
        output_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
};

// A relay server on a free loopback port, or on `port`.
struct Server {
    // With port 0 the system chooses the port, and the server's first line of output tells which.
    // If no such line comes, address stays empty, and port() must not be called.
    explicit Server(std::vector<std::string> flags = {}, int port = 0)
    {
        std::vector<std::string> args{"relay-server", "--port", std::to_string(port)};
        args.insert(args.end(), flags.begin(), flags.end());
        process = std::make_unique<Process>(args);
        const std::string prefix = "relay-server listening on ";
        // Waits for the end of the line, not just for the prefix, since a read could stop in the
        // middle of the address.
        if (!process->waitFor("\n")) return;
        const std::string& out = process->output();
        const size_t at = out.find(prefix);
        if (at != std::string::npos) address = out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
    }
    int port() const { return std::stoi(address.substr(address.rfind(':') + 1)); }

    std::unique_ptr<Process> process;
    std::string address;
};

Table props(std::initializer_list<std::pair<const char*, Value>> entries)
{
    Table table;
    for (const auto& [key, value] : entries) table.set(std::string(key), value);
    return table;
}

// The two custom properties are what random matchmaking can filter on. A seat is kept for 60
// seconds after its player is gone, longer than any single wait here, so a lost player shows as
// inactive instead of vanishing during a check.
RoomOptions room(uint8_t maxPlayers = 2)
{
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = props({{"boardsize", Value::int32(3)}, {"winsequence", Value::int32(3)}});
    options.playerTtlMs = 60000;
    options.emptyRoomTtlMs = 10000;
    return options;
}

// The whole line has to match, numbers included: "joinRoomReturn 2 0" is a join as player 2 with
// code 0, and "joinRoomReturn 0 4" a refusal with code 4.
bool heard(const ScriptedPeer& peer, const std::string& line)
{
    return std::find(peer.heard().begin(), peer.heard().end(), line) != peer.heard().end();
}

// Keys are numbered from 0, so count is also the number of entries. Another prefix gives keys that
// add to an existing table instead of replacing its entries.
Table manyKeys(int count, const std::string& prefix = "key")
{
    Table table;
    for (int i = 0; i < count; ++i) table.set(prefix + std::to_string(i), Value::int32(i));
    return table;
}

std::string wire(Kind kind, std::initializer_list<std::pair<Field, Value>> fields)
{
    Message message{kind, {}};
    for (const auto& [field, value] : fields) message.body.set(field, value);
    // The encoder's result is dereferenced unchecked, so this is only for messages within the
    // default limits.
    return *encodeMessage(message);
}

// An ENet client that sends whatever bytes a test gives it.
class RawPeer {
public:
    // Connecting only begins here: the handshake goes on while the host is serviced, as
    // connected() does.
    explicit RawPeer(const std::string& address)
    {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(std::stoi(address.substr(address.rfind(':') + 1)));
        peer_ = enet_host_connect(host_, &to, 1, 0);
    }
    // Destroying the host tells the other side nothing, so the server has to notice the loss by
    // itself.
    ~RawPeer() { enet_host_destroy(host_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() { return waitFor(ENET_EVENT_TYPE_CONNECT); }
    // Connected and signed in as the game's application, as `userId`.
    bool signedIn(const std::string& userId)
    {
        if (!connected()) return false;
        send(wire(Kind::Connect, {{kAppId, Value::text(engine::Settings::get().relayAppId)},
                                  {kAppVersion, Value::text("1.0")},
                                  {kUserId, Value::text(userId)}}));
        return true;
    }
    void send(const std::string& bytes)
    {
        // ENet owns the packet once it is queued. The flush sends it now, since nothing else would
        // go out before the next service call.
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    // Sends what waits and reads what has come, without waiting.
    void service() { serviceFor(0); }
    bool closedByTheServer() { return waitFor(ENET_EVENT_TYPE_DISCONNECT); }

private:
    bool waitFor(ENetEventType type)
    {
        // Events are remembered, so one that arrived during an earlier wait for something else is
        // still found.
        const auto deadline = Clock::now() + kPatience;
        while (!seen(type) && Clock::now() < deadline) serviceFor(10);
        return seen(type);
    }
    void serviceFor(enet_uint32 waitMs)
    {
        ENetEvent event;
        // Only the first call may wait; after an event the wait drops to 0, so the loop takes what
        // is ready and returns. A received packet belongs to the caller and has to be destroyed.
        while (enet_host_service(host_, &event, waitMs) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            seen_.push_back(event.type);
            waitMs = 0;
        }
    }
    bool seen(ENetEventType type) const { return std::find(seen_.begin(), seen_.end(), type) != seen_.end(); }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::vector<ENetEventType> seen_;
};

class RelayServerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetForTests(); }
    void TearDown() override
    {
        // The clients go before the relay's own state is reset, so none of them outlives what it
        // was set up with.
        peers.clear();
        relay::resetForTests();
        engine::resetForTests();
    }

    // A connected client of the server at `address`.
    ScriptedPeer& peer(const std::string& address, const std::string& userId)
    {
        // The relay is chosen before the client is made, because one test may use several servers
        // one after another.
        useNetworkRelay({address, 1000});
        // Held by pointer, so the reference returned here stays valid when the vector grows for
        // the next client.
        peers.push_back(std::make_unique<ScriptedPeer>(userId));
        ScriptedPeer& p = *peers.back();
        p.client().connect({userId, "Android"});
        EXPECT_TRUE(serviceUntil([&p] { return heard(p, "connectReturn 0"); })) << userId;
        return p;
    }
    // Services every client until `done`, for a bounded time.
    bool serviceUntil(const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + kPatience;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // All clients run on this one thread, so each must be serviced: the one a test waits
            // for often depends on messages another has yet to send.
            for (auto& p : peers) p->service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // c (player 3 of a's room) stops reading while a sends events: what waits for c grows until the
    // server closes it, and b, who reads, hears everything.
    void stopReadingUntilClosed(Server& server, ScriptedPeer& a, ScriptedPeer& b, ScriptedPeer& c, const Value& payload)
    {
        auto silent = std::find_if(peers.begin(), peers.end(), [&c](const auto& p) { return p.get() == &c; });
        // Taken out of the list, c is no longer serviced, yet it stays alive to the end of this
        // function, so the server sees a client that is silent, not one that has left. The caller
        // must not use c afterwards.
        std::unique_ptr<ScriptedPeer> notReading = std::move(*silent);
        // The moved-from slot is null, and serviceUntil would dereference it.
        peers.erase(silent);
        // In batches that b reads before the next, so only what waits for c adds up.
        for (size_t batch = 1; batch <= 4; ++batch) {
            // Four batches of five make 20 events, enough for either cap: more than 10 waiting
            // messages, or 20 x 60,000 = 1,200,000 bytes where 1 MiB is 1,048,576.
            for (uint8_t code = 0; code < 5; ++code) a.client().opRaiseEvent(code, payload);
            ASSERT_TRUE(serviceUntil([&] { return b.events().size() == 5 * batch; })) << server.process->output();
        }
        EXPECT_TRUE(serviceUntil([&a] { return heard(a, "leaveRoomEventAction 3 inactive"); }));
        EXPECT_NE(server.process->output().find("it does not read"), std::string::npos) << server.process->output();
    }
    // Two clients in one two-player room "room": a as player 1, b as player 2 by random matchmaking.
    std::pair<ScriptedPeer*, ScriptedPeer*> meet(const std::string& address)
    {
        ScriptedPeer& a = peer(address, "a");
        ScriptedPeer& b = peer(address, "b");
        a.client().opJoinOrCreateRoom("room", room());
        EXPECT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));
        // The filter matches the room that a has opened, which is why a must be inside before b
        // asks.
        b.client().opJoinRandomRoom(props({{"boardsize", Value::int32(3)}}), 2);
        EXPECT_TRUE(
            serviceUntil([&] { return heard(b, "joinRandomRoomReturn 2 0") && heard(a, "joinRoomEventAction 2"); }));
        // Both sides have settled by now, so what a test finds in these lists afterwards comes
        // from its own actions.
        a.clearHeard();
        b.clearHeard();
        return {&a, &b};
    }

    std::vector<std::unique_ptr<ScriptedPeer>> peers;
};

TEST_F(RelayServerTest, RandomMatchmakingMeetsAndPropertiesAndEveryEventArriveInOrder)
{
    Server server;
    ASSERT_FALSE(server.address.empty());
    // Named pointers, not a structured binding: the lambdas below capture them.
    ScriptedPeer* a = nullptr;
    ScriptedPeer* b = nullptr;
    std::tie(a, b) = meet(server.address);
    ASSERT_TRUE(b->client().currentRoom());
    EXPECT_EQ(b->client().currentRoom()->name, "room");

    a->client().setRoomProperties(props({{"isPlayerMeetEachOther", Value::boolean(true)}}));
    b->client().setLocalPlayerProperties(props({{"PlayerInfo", Value::text("{\"type\":1}")}}));
    std::vector<Value> payloads;
    for (uint8_t code = 0; code <= 7; ++code) {
        Table fields;
        // Each payload depends on its code (code 3 carries 300 and 3.5), so swapped or repeated
        // events would show.
        fields.set(1, Value::int32(code * 100));
        fields.set(2, Value::float32(code + 0.5f));
        payloads.push_back(Value::array({Value::table(fields)}));
        a->client().opRaiseEvent(code, payloads.back());
    }
    ASSERT_TRUE(serviceUntil([&] { return b->events().size() == 8 && heard(*a, "onPlayerPropertiesChange 2"); }));
    EXPECT_EQ(b->heard().front(), "onRoomPropertiesChange");  // sent first, so heard first
    for (uint8_t code = 0; code <= 7; ++code) {
        EXPECT_EQ(b->events()[code].sender, 1);
        EXPECT_EQ(b->events()[code].code, code);
        EXPECT_EQ(b->events()[code].payload, payloads[code]);
    }
    EXPECT_EQ(b->client().currentRoom()->properties.getBool(std::string("isPlayerMeetEachOther")), true);
    EXPECT_EQ(*a->client().currentRoom()->player(2)->properties.getText(std::string("PlayerInfo")), "{\"type\":1}");
}

TEST_F(RelayServerTest, AKilledClientShowsAsInactiveAndRejoinsItsSeat)
{
    // A killed client says no goodbye, so the server learns of it only by timeout; 1 second keeps
    // that well inside the test's patience.
    Server server({"--timeout-ms", "1000"});
    ScriptedPeer& a = peer(server.address, "a");
    a.client().opJoinOrCreateRoom("room", room());
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));

    // A process of its own, because a client inside the test could not be killed without ending
    // the test too.
    Process other({"relay-test-client", "--relay", server.address, "--user", "b", "--room", "room", "--stay"});
    ASSERT_TRUE(other.waitFor("in room room as player 2")) << other.output();
    ASSERT_TRUE(serviceUntil([&a] { return heard(a, "joinRoomEventAction 2"); }));
    other.signal(SIGKILL);
    ASSERT_TRUE(serviceUntil([&a] { return heard(a, "leaveRoomEventAction 2 inactive"); }));
    EXPECT_TRUE(a.client().currentRoom()->player(2)->isInactive);

    a.clearHeard();
    ScriptedPeer& back = peer(server.address, "b");
    // The same user id together with the rejoin flag gives back seat 2 instead of taking a new
    // one.
    back.client().opJoinRoom("room", true);
    ASSERT_TRUE(serviceUntil([&] { return heard(back, "joinRoomReturn 2 0") && heard(a, "joinRoomEventAction 2"); }));
    EXPECT_FALSE(a.client().currentRoom()->player(2)->isInactive);
}

TEST_F(RelayServerTest, TwoClientProgramsMeetThroughRandomMatchmaking)
{
    Server server;
    Process first({"relay-test-client", "--relay", server.address, "--user", "one"});
    // The second program starts only when the first is in its room; otherwise it could find none
    // to join.
    ASSERT_TRUE(first.waitFor("in room room-one as player 1")) << first.output();
    Process second({"relay-test-client", "--relay", server.address, "--user", "two"});
    EXPECT_EQ(second.exitStatus(), 0) << second.output();
    EXPECT_EQ(first.exitStatus(), 0) << first.output();
    EXPECT_NE(second.output().find("in room room-one as player 2"), std::string::npos) << second.output();
    EXPECT_NE(first.output().find("met in room room-one"), std::string::npos) << first.output();
}

TEST_F(RelayServerTest, AStoppedOrKilledServerShowsAsAConnectionErrorAndTheRestartedOneServesAgain)
{
    for (int stop : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(stop);
        auto server = std::make_unique<Server>();
        const int port = server->port();
        ScriptedPeer& a = peer(server->address, "a");
        a.client().opJoinOrCreateRoom("room", room());
        ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));

        server->process->signal(stop);
        // SIGTERM has to end in an orderly exit with status 0, while SIGKILL cannot be caught and
        // gives 137.
        EXPECT_EQ(server->process->exitStatus(), stop == SIGTERM ? 0 : 128 + SIGKILL);
        // The new server takes over the old port before a is serviced again. Even though something
        // answers there, a must report the lost connection and not carry on in a room the new
        // server does not know.
        server = std::make_unique<Server>(std::vector<std::string>{}, port);
        ASSERT_TRUE(serviceUntil([&a] { return heard(a, "connectionErrorReturn 8"); }));
        EXPECT_FALSE(a.client().currentRoom());

        a.clearHeard();
        a.client().connect({"a", "Android"});
        EXPECT_TRUE(serviceUntil([&a] { return heard(a, "connectReturn 0"); }));
        // Clients of this round's server must not be serviced along with the next one's.
        peers.clear();
    }
}

TEST_F(RelayServerTest, BadMessagesCloseOnlyTheirSender)
{
    Server server({"--max-message-bytes", "1024"});
    auto [a, b] = meet(server.address);

    Message connect{Kind::Connect, {}};
    connect.body.set(kAppId, Value::text("app"));
    const std::string valid = *encodeMessage(connect);
    Message tooLong = connect;
    tooLong.body.set(kUserName, Value::text(std::string(1100, 'x')));
    Message deep{Kind::RaiseEvent, {}};
    Value inner;
    // Each turn wraps the value in one more array, giving 20 levels where the server accepts 16.
    for (int i = 0; i < 20; ++i) inner = Value::array({inner});
    deep.body.set(kPayload, inner);
    // Looser limits than the server's let the encoder itself produce the messages that the server
    // has to refuse.
    const WireLimits generous{1 << 20, 64, 1024};
    // The expected log texts follow from the bytes: "hello" starts with 'h', which is 104 and is
    // read as the format version, and 300 x 1,024 is 307,200.
    const struct {
        const char* what;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"not our format", "hello", "unknown format version 104"},
        {"cut off", valid.substr(0, valid.size() - 1), "cut off"},
        {"over the size limit", *encodeMessage(tooLong, generous), "bytes, over the limit of 1024"},
        {"over the transport's packet limit", std::string(300 * 1024, 'x'),
         "a message of 307200 bytes, over the limit of 1024"},
        {"nested too deep", *encodeMessage(deep, generous), "nested deeper than 16"},
        {"a kind only the relay sends", *encodeMessage(Message{Kind::Event, {}}), "that only the relay sends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case, since the server closes the one that sent the bad
        // message.
        RawPeer raw(server.address);
        ASSERT_TRUE(raw.connected());
        raw.send(c.bytes);
        EXPECT_TRUE(raw.closedByTheServer());
        EXPECT_TRUE(server.process->waitFor(c.logged)) << server.process->output();
    }
    // Datagrams that are not even the transport's go nowhere.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(server.port()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (const std::string& junk : {std::string(), std::string("x"), std::string(1400, '\xff')})
        sendto(udp, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(udp);

    EXPECT_NE(server.process->output().find("closing client"), std::string::npos) << server.process->output();
    // The two players who met before all this must still reach each other, which shows that only
    // the senders were closed.
    a->client().opRaiseEvent(3, Value());
    ASSERT_TRUE(serviceUntil([b = b] { return b->events().size() == 1; }));
    EXPECT_EQ(b->events()[0].code, 3);
    for (ScriptedPeer* p : {a, b}) EXPECT_FALSE(heard(*p, "connectionErrorReturn 8"));
}

TEST_F(RelayServerTest, ClientsRoomsAndWaitingMessagesAreCapped)
{
    Server server({"--max-clients", "3", "--max-rooms", "1", "--max-queued", "10"});
    ScriptedPeer& a = peer(server.address, "a");
    ScriptedPeer& b = peer(server.address, "b");
    ScriptedPeer& c = peer(server.address, "c");
    // Set up by hand instead of through peer(), which expects code 0: d is the fourth client where
    // three are allowed and must get code 9.
    useNetworkRelay({server.address, 1000});
    peers.push_back(std::make_unique<ScriptedPeer>("d"));
    ScriptedPeer& d = *peers.back();
    d.client().connect({"d", "Android"});
    EXPECT_TRUE(serviceUntil([&d] { return heard(d, "connectReturn 9"); }));

    a.client().opJoinOrCreateRoom("room", room(3));
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));
    b.client().opJoinOrCreateRoom("another", room(3));
    // A second room where one is allowed: no seat, and code 9 again.
    EXPECT_TRUE(serviceUntil([&b] { return heard(b, "joinOrCreateRoomReturn 0 9"); }));
    for (ScriptedPeer* p : {&b, &c}) p->client().opJoinRoom("room", false);
    ASSERT_TRUE(serviceUntil(
        [&] { return b.client().currentRoom() && c.client().currentRoom() && heard(a, "joinRoomEventAction 3"); }));

    stopReadingUntilClosed(server, a, b, c, Value());
}

TEST_F(RelayServerTest, WhatWaitsForOneClientIsBoundedInBytesToo)
{
    // Twenty events of 60,000 bytes pass the default of 1 MiB long before the count of 256.
    Server server({"--timeout-ms", "60000"});
    ScriptedPeer& a = peer(server.address, "a");
    ScriptedPeer& b = peer(server.address, "b");
    ScriptedPeer& c = peer(server.address, "c");
    a.client().opJoinOrCreateRoom("room", room(3));
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));
    for (ScriptedPeer* p : {&b, &c}) p->client().opJoinRoom("room", false);
    ASSERT_TRUE(serviceUntil([&] { return heard(a, "joinRoomEventAction 3") && c.client().currentRoom(); }));
    // With the timeout at 60 seconds, it is the bytes waiting for c, not its silence, that make
    // the server close it.
    stopReadingUntilClosed(server, a, b, c, Value::text(std::string(60000, 'x')));
}

TEST_F(RelayServerTest, APropertyChangeThatWouldPassTheWireLimitsClosesItsSender)
{
    Server server;
    Table bigText;
    bigText.set(std::string("a"), Value::text(std::string(60000, 'x')));
    // The two texts have different keys, so the second adds to the first: 60,000 characters are
    // accepted, 66,000 are not.
    Table moreText;
    moreText.set(std::string("b"), Value::text(std::string(6000, 'x')));
    const struct {
        const char* what;
        Kind kind;
        Table fill;  // takes the table to its limit
        Table over;  // one step past it
        std::string heard;
        std::string logged;
    } cases[] = {
        {"room entries", Kind::SetRoomProperties, manyKeys(256), manyKeys(1, "more"), "onRoomPropertiesChange",
         "room properties past 256 entries"},
        {"room bytes", Kind::SetRoomProperties, bigText, moreText, "onRoomPropertiesChange", "room properties past"},
        {"player entries", Kind::SetPlayerProperties, manyKeys(256), manyKeys(1, "more"), "onPlayerPropertiesChange 2",
         "player properties past 256 entries"},
        {"player bytes", Kind::SetPlayerProperties, bigText, moreText, "onPlayerPropertiesChange 2",
         "player properties past"},
    };
    // No custom properties here: the fill must be all that the room holds, both to land on exactly
    // 256 entries and to compare equal at the end.
    RoomOptions bare;
    bare.maxPlayers = 2;
    bare.playerTtlMs = 60000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("room of ") + c.what;
        ScriptedPeer& watcher = peer(server.address, name);
        watcher.client().opJoinOrCreateRoom(name, bare);
        ASSERT_TRUE(serviceUntil([&watcher] { return watcher.client().currentRoom(); }));
        // Raw messages go straight to the server with no client's own checks in between, so it is
        // the server's limit that is tested.
        RawPeer hostile(server.address);
        ASSERT_TRUE(hostile.signedIn("hostile"));
        hostile.send(wire(Kind::JoinByName, {{kRoomName, Value::text(name)}}));
        // The raw client is not in the fixture's list, so it has to be serviced here as well, or
        // its traffic would stall while the watcher waits.
        const auto watcherHeard = [&](const std::string& line) {
            return serviceUntil([&] {
                hostile.service();
                return heard(watcher, line);
            });
        };
        ASSERT_TRUE(watcherHeard("joinRoomEventAction 2"));
        hostile.send(wire(c.kind, {{kProperties, Value::table(c.fill)}}));
        ASSERT_TRUE(watcherHeard(c.heard));
        watcher.clearHeard();

        hostile.send(wire(c.kind, {{kProperties, Value::table(c.over)}}));
        EXPECT_TRUE(hostile.closedByTheServer());
        EXPECT_TRUE(server.process->waitFor(c.logged)) << server.process->output();
        ASSERT_TRUE(watcherHeard("leaveRoomEventAction 2 inactive"));
        // One line only: the refused change was not passed on to the others in the room.
        EXPECT_EQ(watcher.heard().size(), 1u) << "only the sender's leaving";
        const Room& copy = *watcher.client().currentRoom();
        const Table& kept = c.kind == Kind::SetRoomProperties ? copy.properties : copy.player(2)->properties;
        // The table still equals the accepted fill, so the refused change left no part of itself
        // behind. Player 2 can still be looked up because the seat is held while inactive.
        EXPECT_EQ(kept, c.fill);
    }
}

TEST_F(RelayServerTest, AJoinIsAnsweredEvenWhenTheRoomIsTooLargeToDescribe)
{
    Server server;
    // The oldest room holds properties just within the limit: no answer describing it fits a message.
    ScriptedPeer& owner = peer(server.address, "owner");
    owner.client().opJoinOrCreateRoom("large", room(3));
    ASSERT_TRUE(serviceUntil([&owner] { return owner.client().currentRoom(); }));
    Table large;
    large.set(std::string("blob"), Value::text(std::string(65470, 'x')));
    ASSERT_TRUE(owner.client().setRoomProperties(large));
    ScriptedPeer& a = peer(server.address, "a");
    // Opened after the large room, so a random join comes to the large one first.
    a.client().opJoinOrCreateRoom("room", room());
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));

    ScriptedPeer& byName = peer(server.address, "by-name");
    byName.client().opJoinRoom("large", false);
    // Seat 0 and code 10: the client gets a refusal instead of waiting for an answer that cannot
    // be sent.
    EXPECT_TRUE(serviceUntil([&byName] { return heard(byName, "joinRoomReturn 0 10"); }));
    // A random join passes the large room over and finds the next.
    ScriptedPeer& b = peer(server.address, "b");
    b.client().opJoinRandomRoom(props({{"boardsize", Value::int32(3)}}), 2);
    ASSERT_TRUE(
        serviceUntil([&] { return heard(b, "joinRandomRoomReturn 2 0") && heard(a, "joinRoomEventAction 2"); }));
    EXPECT_EQ(b.client().currentRoom()->name, "room");
    // Neither attempt may leave a trace: the owner heard of no new player and is still alone in
    // the room.
    EXPECT_FALSE(std::any_of(owner.heard().begin(), owner.heard().end(),
                             [](const std::string& line) { return line.starts_with("joinRoomEventAction"); }));
    EXPECT_EQ(owner.client().currentRoom()->playerCount(), 1);
}

TEST_F(RelayServerTest, TenFightsInARowOnARelayOfTwoRooms)
{
    // Every fight leaves its room with "will come back": its seats stay held, nobody is in it.
    Server server({"--max-rooms", "2"});
    ScriptedPeer* stay1 = nullptr;
    ScriptedPeer* stay2 = nullptr;
    // This pair occupies one of the two rooms for the whole test, so each fight needs the other
    // one and can open it only if the room of the fight before gives way.
    std::tie(stay1, stay2) = meet(server.address);
    for (int fight = 0; fight < 10; ++fight) {
        SCOPED_TRACE(fight);
        ScriptedPeer& a = peer(server.address, "a");
        ScriptedPeer& b = peer(server.address, "b");
        a.client().opJoinOrCreateRoom("fight-" + std::to_string(fight), room());
        ASSERT_TRUE(serviceUntil([&a] { return heard(a, "joinOrCreateRoomReturn 1 0"); })) << a.heard().back();
        // The pair's room is full, so the only free seat is in the room just opened.
        b.client().opJoinRandomRoom(props({{"boardsize", Value::int32(3)}}), 2);
        ASSERT_TRUE(serviceUntil([&b] { return heard(b, "joinRandomRoomReturn 2 0"); }));
        a.client().opRaiseEvent(4, Value::int32(fight));
        ASSERT_TRUE(serviceUntil([&b] { return b.events().size() == 1; }));
        // Leaving with the promise to return keeps both seats held, so the room is empty of
        // players but not of claims.
        for (ScriptedPeer* p : {&a, &b}) p->client().opLeaveRoom(true);
        ASSERT_TRUE(serviceUntil([&] { return heard(a, "leaveRoomReturn 0") && heard(b, "leaveRoomReturn 0"); }));
        // The next round signs in again under the same two user ids.
        for (ScriptedPeer* p : {&a, &b}) p->client().disconnect();
    }
    // The pair who stayed in their room all along saw nothing of it, and still play.
    EXPECT_TRUE(stay1->heard().empty());
    EXPECT_TRUE(stay2->heard().empty());
    stay1->client().opRaiseEvent(3, Value());
    ASSERT_TRUE(serviceUntil([stay2] { return stay2->events().size() == 1; }));
}

TEST_F(RelayServerTest, AFullRoomJoinedByNameTakesNoThirdPlayer)
{
    Server server;
    auto [a, b] = meet(server.address);
    // The order matters: first both players are present, then b leaves with its seat held, and
    // that is not undone. A held seat must count as taken just like an occupied one.
    for (bool secondSeatHeld : {false, true}) {
        SCOPED_TRACE(secondSeatHeld);
        if (secondSeatHeld) {
            b->client().opLeaveRoom(true);
            ASSERT_TRUE(serviceUntil([a = a] { return heard(*a, "leaveRoomEventAction 2 inactive"); }));
            a->clearHeard();
        }
        ScriptedPeer& third = peer(server.address, "third");
        third.client().opJoinRoom("room", false);
        EXPECT_TRUE(serviceUntil([&third] { return heard(third, "joinRoomReturn 0 4"); }));
        third.client().disconnect();
        EXPECT_TRUE(a->heard().empty());
        // The count includes the inactive player, so it is 2 in both rounds.
        EXPECT_EQ(a->client().currentRoom()->playerCount(), 2);
    }
}

}  // namespace
