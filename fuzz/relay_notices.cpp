// The game's relay client as a hostile relay talks to it: every part of the input that decodes is
// one message the relay sends (connect and join results with their rooms and players, players
// joining and leaving, property merges, room settings, events), received by the client the game's
// match runs on and served as the match's frames serve it. Between parts the game asks for what
// its matchmaking would: a random join once connected, a room of its own when that fails.
// Whatever the relay says, nothing breaks and the roster lists exactly the room's players.
// fuzz-options: -max_len=70000 -dict=relay.dict
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NetworkLogic.h"
#include "platform/relay/Factory.h"
#include "platform/relay/MessageClient.h"
#include "platform/relay/Protocol.h"
#include "platform/relay/Wire.h"
#include "support/FuzzMatch.h"
#include "support/FuzzSupport.h"

using relay::Kind;
using relay::Table;
using relay::Value;

namespace {

// A client whose relay is the fuzz input: what it sends goes nowhere, what it hears is queued by hand.
class HostileRelayClient : public relay::MessageClient {
public:
    using MessageClient::MessageClient;

protected:
    bool openTransport() override { return true; }
    bool transmit(const relay::Message&) override { return true; }
    void closeTransport() override {}
};

HostileRelayClient* installedClient = nullptr;

void useHostileRelay()
{
    installedClient = nullptr;
    relay::setClientFactory([](relay::Listener& listener, const relay::ClientOptions& options) {
        auto client = std::make_unique<HostileRelayClient>(listener, options);
        installedClient = client.get();
        return std::unique_ptr<relay::Client>(std::move(client));
    });
}

std::string wire(Kind kind, std::initializer_list<std::pair<relay::Key, Value>> entries)
{
    relay::Message message{kind, {}};
    for (const auto& [key, value] : entries) message.body.set(key, value);
    const auto bytes = relay::encodeMessage(message);
    if (!bytes) fuzz::fail("a seed message could not be encoded");
    return *bytes;
}

relay::Player seat(int32_t number, const std::string& name, const PlayerInfo& record)
{
    relay::Player player;
    player.number = number;
    player.name = name;
    player.properties.set(std::string("PlayerInfo"), Value::text(record.toJson()));
    return player;
}

// What the game asks of the relay next, as its matchmaking overlay would.
void askAsTheOverlay(NetworkLogic& logic)
{
    if (logic.getState() == STATE_CONNECTED) logic.opJoinRandomRoom(2, 3, 3);
    if (logic.getState() == STATE_JOIN_FAILED) logic.opJoinOrCreateRoom("", 2, 3, 3);
}

void checkTheRoom(NetworkLogic& logic)
{
    const relay::Room* room = installedClient ? installedClient->currentRoom() : nullptr;
    const std::vector<PlayerInfo> listed = logic.listAllPlayer();
    if (!room) {
        if (!listed.empty()) fuzz::fail("%zu players listed outside a room", listed.size());
        return;
    }
    if (listed.size() != room->players.size())
        fuzz::fail("%zu players listed for a room of %zu", listed.size(), room->players.size());
}

}  // namespace

// A match as the relay plays it to the game: connected, no room to join, its own room made, the
// other player arriving with its record, the flags of the fight, the room closed, an event, the
// other player dropping out and leaving.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    const PlayerInfo own = fuzz::fighterOf(1, 5);
    const PlayerInfo other = fuzz::fighterOf(4, 2);
    relay::Room room;
    room.name = "1767225600";
    room.maxPlayers = 2;
    room.properties = fuzz::boardProperties();
    room.players = {seat(1, "Android", own)};
    Table flags;
    flags.set(std::string("isPlayerMeetEachOther"), Value::boolean(true));
    flags.set(std::string("isPunchActionCompelted"), Value::boolean(false));
    Table record;
    record.set(std::string("PlayerInfo"), Value::text(other.toJson()));
    return {fuzz::joinParts({
        wire(Kind::ConnectResult, {{relay::kError, Value::int32(relay::kOk)}, {relay::kCluster, Value::text("eu")}}),
        wire(Kind::JoinResult, {{relay::kError, Value::int32(relay::kNoMatchFound)},
                                {relay::kJoinKind, Value::byte(static_cast<uint8_t>(Kind::JoinRandom))}}),
        wire(Kind::JoinResult, {{relay::kError, Value::int32(relay::kOk)},
                                {relay::kPlayerNr, Value::int32(1)},
                                {relay::kRoom, relay::encodeRoom(room)},
                                {relay::kJoinKind, Value::byte(static_cast<uint8_t>(Kind::JoinOrCreate))}}),
        wire(Kind::PlayerJoined, {{relay::kPlayer, relay::encodePlayer(seat(2, "Android", other))}}),
        wire(Kind::PlayerProperties, {{relay::kPlayerNr, Value::int32(2)}, {relay::kProperties, Value::table(record)}}),
        wire(Kind::RoomProperties, {{relay::kPlayerNr, Value::int32(2)}, {relay::kProperties, Value::table(flags)}}),
        wire(Kind::RoomSettings, {{relay::kMaxPlayers, Value::byte(2)},
                                  {relay::kOpen, Value::boolean(false)},
                                  {relay::kVisible, Value::boolean(false)}}),
        wire(Kind::Event, {{relay::kPlayerNr, Value::int32(2)}, {relay::kCode, Value::byte(0)}}),
        wire(Kind::PlayerLeft, {{relay::kPlayerNr, Value::int32(2)}, {relay::kInactive, Value::boolean(true)}}),
        wire(Kind::PlayerLeft, {{relay::kPlayerNr, Value::int32(2)}, {relay::kInactive, Value::boolean(false)}}),
    })};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    useHostileRelay();
    NetworkLogic& logic = *NetworkLogic::getInstance();
    logic.connect();
    if (!installedClient) fuzz::fail("the game's match made no client");
    for (const std::string& part : fuzz::splitParts(data, size)) {
        std::string error;
        if (auto message = relay::decodeMessage(part, error)) installedClient->receive(std::move(*message));
        logic.run();
        checkTheRoom(logic);
        askAsTheOverlay(logic);
    }
    NetworkLogic::shutdown();
    return 0;
}
