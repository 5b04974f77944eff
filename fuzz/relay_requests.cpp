// What the relay does with its clients' requests, as the relay server hands them over: each part
// of the input is one request on the wire, decoded with the server's limits and given to the relay
// core for one of three connections. The part's first byte says which (its low two bits, 3 being the
// first); bit 2 first breaks that connection and opens a new one; the top five bits first move the
// relay's clock on that many seconds and let seats and rooms expire. No join may take a room past
// its limit, no two players of a room share a number, and no property table passes what one message
// carries.
// fuzz-options: -max_len=16384 -dict=relay.dict
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NetworkLogic.h"
#include "platform/relay/Core.h"
#include "platform/relay/Factory.h"
#include "platform/relay/MessageClient.h"
#include "platform/relay/ScriptedPeer.h"
#include "platform/relay/Wire.h"
#include "support/FuzzMatch.h"
#include "support/FuzzSupport.h"

namespace {

constexpr size_t kConnections = 3;
constexpr size_t kMaxRooms = 32;  // the relay server's default
constexpr uint8_t kPickMask = 0x03;
constexpr uint8_t kReconnectBit = 0x04;
constexpr int kClockShift = 3;

using SessionId = relay::Core::SessionId;

// The relay core on a clock of its own.
struct ClockedCore {
    int64_t nowMs = 0;
    relay::Core core{[this] { return nowMs; }, [](SessionId, const relay::Message&) {}, {.maxRooms = kMaxRooms}};
};

using SeatCounts = std::map<std::string, size_t>;

void checkProperties(const std::string& whose, const relay::Table& properties)
{
    const relay::WireLimits limits;
    const size_t bytes = relay::encodedSize(relay::Value::table(properties));
    if (properties.size() > limits.maxTableEntries || bytes > limits.maxBytes)
        fuzz::fail("%s properties hold %zu entries in %zu bytes", whose.c_str(), properties.size(), bytes);
}

// A join never takes a room past its limit (a room's limit may later be set below the players it
// holds), no two players of a room share a number, and no property table passes the wire limits.
// The counts of seats after the request.
SeatCounts checkRooms(const relay::Core& core, const SeatCounts& before)
{
    SeatCounts after;
    for (const relay::Room& room : core.rooms()) {
        checkProperties("room \"" + room.name + "\"", room.properties);
        for (const relay::Player& player : room.players)
            checkProperties("player " + std::to_string(player.number), player.properties);
        const size_t seats = room.players.size();
        const auto earlier = before.find(room.name);
        const bool grew = earlier == before.end() || seats > earlier->second;
        if (grew && room.maxPlayers != 0 && seats > room.maxPlayers)
            fuzz::fail("room \"%s\" took %zu players past its limit of %d", room.name.c_str(), seats, room.maxPlayers);
        std::set<int32_t> numbers;
        for (const relay::Player& player : room.players)
            if (!numbers.insert(player.number).second)
                fuzz::fail("room \"%s\" has two players numbered %d", room.name.c_str(), player.number);
        after[room.name] = seats;
    }
    return after;
}

// The game's client and its peer's on one relay core; every request they make is written down
// as the part of an input that sends it on the client's connection.
struct RecordedRelay {
    relay::Core core{[] { return int64_t{0}; },
                     [this](SessionId session, const relay::Message& message) {
                         if (const auto found = clients.find(session); found != clients.end())
                             found->second->receive(message);
                     }};
    std::map<SessionId, relay::MessageClient*> clients;
    std::vector<std::string> parts;
};

class RecordingClient : public relay::MessageClient {
public:
    RecordingClient(relay::Listener& listener, const relay::ClientOptions& options, RecordedRelay& relay,
                    char connection)
        : MessageClient(listener, options), relay_(relay), connection_(connection)
    {
    }
    ~RecordingClient() override { RecordingClient::closeTransport(); }

private:
    bool openTransport() override
    {
        session_ = relay_.core.openSession();
        relay_.clients[session_] = this;
        return true;
    }
    bool transmit(const relay::Message& message) override
    {
        relay_.parts.push_back(connection_ + relay::encodeMessage(message).value_or(""));
        relay_.core.receive(session_, message);
        return true;
    }
    void closeTransport() override
    {
        if (session_ == 0) return;
        relay_.clients.erase(session_);
        relay_.core.closeSession(std::exchange(session_, 0));
    }

    RecordedRelay& relay_;
    char connection_;
    SessionId session_ = 0;
};

}  // namespace

// The requests of a match as the game's client and its peer's make them: connecting, the failed
// random join, the game's own room, the peer's random join, the game's record, the room's flags,
// events, the room's limit and closing, the peer leaving and the game's stop.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    RecordedRelay recorded;
    char connection = 0;
    relay::setClientFactory([&](relay::Listener& listener, const relay::ClientOptions& options) {
        return std::make_unique<RecordingClient>(listener, options, recorded, connection++);
    });
    NetworkLogic& logic = *NetworkLogic::getInstance();
    relay::ScriptedPeer peer("peer-device");
    if (!fuzz::makeOwnRoom(logic)) fuzz::fail("the game made no room");
    logic.setPlayerInformation(fuzz::fighterOf(1, 5));
    if (!peer.connectNow() || !peer.joinRandomNow(fuzz::boardProperties(), 2)) fuzz::fail("the peer found no room");
    logic.run();
    logic.setCurrentRoomInfo();
    logic.changeSpiderPosition(540, 350);
    logic.punchAction(1, 45, 3, 0);
    logic.setMaxPlayerOfCurrentRoom(2);
    logic.opStopAllowedJoinRoom();
    peer.client().opLeaveRoom(true);
    NetworkLogic::shutdown();
    relay::resetForTests();
    std::vector<std::string> seeds(recorded.parts.begin(), recorded.parts.end());
    seeds.push_back(fuzz::joinParts(recorded.parts));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClockedCore relay;
    std::array<SessionId, kConnections> sessions{};
    for (SessionId& session : sessions) session = relay.core.openSession();
    const relay::WireLimits serverLimits;
    SeatCounts seats;
    for (const std::string& part : fuzz::splitParts(data, size)) {
        if (part.empty()) continue;
        const auto control = static_cast<uint8_t>(part[0]);
        SessionId& session = sessions[(control & kPickMask) % kConnections];
        if (const int seconds = control >> kClockShift; seconds > 0) {
            relay.nowMs += seconds * int64_t{1000};
            relay.core.expire();
        }
        if (control & kReconnectBit) {
            relay.core.closeSession(session);
            session = relay.core.openSession();
        }
        std::string error;
        if (const auto request = relay::decodeMessage(std::string_view(part).substr(1), error, serverLimits))
            relay.core.receive(session, *request);
        seats = checkRooms(relay.core, seats);
    }
    return 0;
}
