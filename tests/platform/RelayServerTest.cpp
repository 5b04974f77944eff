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
#include "platform/relay/Factory.h"
#include "platform/relay/NetworkClient.h"
#include "platform/relay/ScriptedPeer.h"
#include "platform/relay/Wire.h"

extern char** environ;

using namespace relay;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kPatience = std::chrono::seconds(10);

// A program of this build, its output collected from a pipe; killed when it goes out of scope.
class Process {
public:
    explicit Process(std::vector<std::string> args)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv;
        args[0] = std::string(SPIDER_BUILD_DIR) + "/" + args[0];
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        fd_ = pipeFds[0];
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Process()
    {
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
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            readSome();
        }
        return -1;
    }
    const std::string& output()
    {
        while (readSome(0)) {}
        return output_;
    }

private:
    bool readSome(int waitMs = 10)
    {
        pollfd ready{fd_, POLLIN, 0};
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
    explicit Server(std::vector<std::string> flags = {}, int port = 0)
    {
        std::vector<std::string> args{"relay-server", "--port", std::to_string(port)};
        args.insert(args.end(), flags.begin(), flags.end());
        process = std::make_unique<Process>(args);
        const std::string prefix = "relay-server listening on ";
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

RoomOptions room(uint8_t maxPlayers = 2)
{
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.customRoomProperties = props({{"boardsize", Value::int32(3)}, {"winsequence", Value::int32(3)}});
    options.playerTtlMs = 60000;
    options.emptyRoomTtlMs = 10000;
    return options;
}

bool heard(const ScriptedPeer& peer, const std::string& line)
{
    return std::find(peer.heard().begin(), peer.heard().end(), line) != peer.heard().end();
}

// An ENet client that sends whatever bytes a test gives it.
class RawPeer {
public:
    explicit RawPeer(const std::string& address)
    {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = static_cast<enet_uint16>(std::stoi(address.substr(address.rfind(':') + 1)));
        peer_ = enet_host_connect(host_, &to, 1, 0);
    }
    ~RawPeer() { enet_host_destroy(host_); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() { return waitFor(ENET_EVENT_TYPE_CONNECT); }
    void send(const std::string& bytes)
    {
        enet_peer_send(peer_, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }
    bool closedByTheServer() { return waitFor(ENET_EVENT_TYPE_DISCONNECT); }

private:
    bool waitFor(ENetEventType type)
    {
        const auto deadline = Clock::now() + kPatience;
        ENetEvent event;
        while (Clock::now() < deadline) {
            if (enet_host_service(host_, &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == type) return true;
        }
        return false;
    }

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

class RelayServerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::resetForTests(); }
    void TearDown() override
    {
        peers.clear();
        relay::resetForTests();
        engine::resetForTests();
    }

    // A connected client of the server at `address`.
    ScriptedPeer& peer(const std::string& address, const std::string& userId)
    {
        useNetworkRelay({address, 1000});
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
            for (auto& p : peers) p->service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Two clients in one two-player room "room": a as player 1, b as player 2 by random matchmaking.
    std::pair<ScriptedPeer*, ScriptedPeer*> meet(const std::string& address)
    {
        ScriptedPeer& a = peer(address, "a");
        ScriptedPeer& b = peer(address, "b");
        a.client().opJoinOrCreateRoom("room", room());
        EXPECT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));
        b.client().opJoinRandomRoom(props({{"boardsize", Value::int32(3)}}), 2);
        EXPECT_TRUE(
            serviceUntil([&] { return heard(b, "joinRandomRoomReturn 2 0") && heard(a, "joinRoomEventAction 2"); }));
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
    Server server({"--timeout-ms", "1000"});
    ScriptedPeer& a = peer(server.address, "a");
    a.client().opJoinOrCreateRoom("room", room());
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));

    Process other({"relay-test-client", "--relay", server.address, "--user", "b", "--room", "room", "--stay"});
    ASSERT_TRUE(other.waitFor("in room room as player 2")) << other.output();
    ASSERT_TRUE(serviceUntil([&a] { return heard(a, "joinRoomEventAction 2"); }));
    other.signal(SIGKILL);
    ASSERT_TRUE(serviceUntil([&a] { return heard(a, "leaveRoomEventAction 2 inactive"); }));
    EXPECT_TRUE(a.client().currentRoom()->player(2)->isInactive);

    a.clearHeard();
    ScriptedPeer& back = peer(server.address, "b");
    back.client().opJoinRoom("room", true);
    ASSERT_TRUE(serviceUntil([&] { return heard(back, "joinRoomReturn 2 0") && heard(a, "joinRoomEventAction 2"); }));
    EXPECT_FALSE(a.client().currentRoom()->player(2)->isInactive);
}

TEST_F(RelayServerTest, TwoClientProgramsMeetThroughRandomMatchmaking)
{
    Server server;
    Process first({"relay-test-client", "--relay", server.address, "--user", "one"});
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
        EXPECT_EQ(server->process->exitStatus(), stop == SIGTERM ? 0 : 128 + SIGKILL);
        server = std::make_unique<Server>(std::vector<std::string>{}, port);
        ASSERT_TRUE(serviceUntil([&a] { return heard(a, "connectionErrorReturn 8"); }));
        EXPECT_FALSE(a.client().currentRoom());

        a.clearHeard();
        a.client().connect({"a", "Android"});
        EXPECT_TRUE(serviceUntil([&a] { return heard(a, "connectReturn 0"); }));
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
    for (int i = 0; i < 20; ++i) inner = Value::array({inner});
    deep.body.set(kPayload, inner);
    const WireLimits generous{1 << 20, 64, 1024};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not our format", "hello"},
        {"cut off", valid.substr(0, valid.size() - 1)},
        {"over the size limit", *encodeMessage(tooLong, generous)},
        {"nested too deep", *encodeMessage(deep, generous)},
        {"a kind only the relay sends", *encodeMessage(Message{Kind::Event, {}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer raw(server.address);
        ASSERT_TRUE(raw.connected());
        raw.send(c.bytes);
        EXPECT_TRUE(raw.closedByTheServer());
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
    useNetworkRelay({server.address, 1000});
    peers.push_back(std::make_unique<ScriptedPeer>("d"));
    ScriptedPeer& d = *peers.back();
    d.client().connect({"d", "Android"});
    EXPECT_TRUE(serviceUntil([&d] { return heard(d, "connectReturn 9"); }));

    a.client().opJoinOrCreateRoom("room", room(3));
    ASSERT_TRUE(serviceUntil([&a] { return a.client().currentRoom(); }));
    b.client().opJoinOrCreateRoom("another", room(3));
    EXPECT_TRUE(serviceUntil([&b] { return heard(b, "joinOrCreateRoomReturn 0 9"); }));
    for (ScriptedPeer* p : {&b, &c}) p->client().opJoinRoom("room", false);
    ASSERT_TRUE(serviceUntil(
        [&] { return b.client().currentRoom() && c.client().currentRoom() && heard(a, "joinRoomEventAction 3"); }));

    // c stops reading: what waits for it grows until the server closes it; b hears everything.
    auto silent = std::find_if(peers.begin(), peers.end(), [&c](const auto& p) { return p.get() == &c; });
    std::unique_ptr<ScriptedPeer> notReading = std::move(*silent);
    peers.erase(silent);
    // In batches that b reads before the next, so only what waits for c adds up.
    for (size_t batch = 1; batch <= 4; ++batch) {
        for (uint8_t code = 0; code < 5; ++code) a.client().opRaiseEvent(code, Value());
        ASSERT_TRUE(serviceUntil([&] { return b.events().size() == 5 * batch; })) << server.process->output();
    }
    EXPECT_TRUE(serviceUntil([&a] { return heard(a, "leaveRoomEventAction 3 inactive"); }));
    EXPECT_NE(server.process->output().find("it does not read"), std::string::npos) << server.process->output();
}

}  // namespace
