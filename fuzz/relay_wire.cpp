// One relay message as it arrives from the network, at the relay server from a client or at a
// client from the relay: decoded, then its room, player and room options read as each side does.
// A message that decodes writes back to the same bytes.
// fuzz-options: -max_len=70000 -dict=relay.dict
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/relay/Protocol.h"
#include "platform/relay/Wire.h"
#include "support/FuzzSupport.h"

using relay::Kind;
using relay::Table;
using relay::Value;

namespace {

std::string wire(Kind kind, Table body)
{
    const auto bytes = relay::encodeMessage(relay::Message{kind, std::move(body)});
    if (!bytes) fuzz::fail("a seed message could not be encoded");
    return *bytes;
}

Table body(std::initializer_list<std::pair<relay::Key, Value>> entries)
{
    Table table;
    for (const auto& [key, value] : entries) table.set(key, value);
    return table;
}

relay::RoomOptions roomOptions()
{
    relay::RoomOptions options;
    options.maxPlayers = 2;
    options.customRoomProperties =
        body({{std::string("boardsize"), Value::int32(3)}, {std::string("winsequence"), Value::int32(3)}});
    options.propsListedInLobby = {"boardsize"};
    options.playerTtlMs = 10000;
    options.publishUserId = true;
    return options;
}

relay::Player player()
{
    relay::Player seat;
    seat.number = 2;
    seat.name = "Guest4711";
    seat.userId = "device-0123456789";
    seat.properties = body({{std::string("PlayerInfo"), Value::text(fuzz::fighterOf(1, 5).toJson())}});
    return seat;
}

// Reads the body's parts the way the client and the server take them; none of this may fail hard.
void readParts(const Table& messageBody)
{
    if (const Table* room = messageBody.getTable(relay::kRoom)) relay::decodeRoom(*room);
    if (const Table* seat = messageBody.getTable(relay::kPlayer)) relay::decodePlayer(*seat);
    if (const Table* options = messageBody.getTable(relay::kOptions)) relay::decodeRoomOptions(*options);
}

}  // namespace

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    relay::Room room;
    room.name = "room-device-0123456789";
    room.maxPlayers = 2;
    room.players = {player()};
    relay::Array positions = {
        Value::table(body({{int32_t{1}, Value::float32(540.0f)}, {int32_t{2}, Value::float32(-1.5f)}})),
        Value::table(body({{int32_t{1}, Value::float32(350.0f)}, {int32_t{2}, Value::boolean(true)}}))};
    return {
        wire(Kind::Connect, body({{relay::kAppId, Value::text("spider-app")},
                                  {relay::kAppVersion, Value::text("1.0")},
                                  {relay::kUserId, Value::text("device-0123456789")},
                                  {relay::kUserName, Value::text("Guest4711")}})),
        wire(Kind::JoinOrCreate,
             body({{relay::kRoomName, Value::text("")}, {relay::kOptions, relay::encodeRoomOptions(roomOptions())}})),
        wire(Kind::RaiseEvent, body({{relay::kCode, Value::byte(3)}, {relay::kPayload, Value::array(positions)}})),
        wire(Kind::JoinResult, body({{relay::kError, Value::int32(0)},
                                     {relay::kPlayerNr, Value::int32(2)},
                                     {relay::kRoom, relay::encodeRoom(room)}})),
        wire(Kind::PlayerJoined, body({{relay::kPlayer, relay::encodePlayer(player())}})),
        // The README's example: event 7 without a payload.
        std::string("\x01\x07\x06\x01\x00\x00\x00\x03\x0d\x00\x00\x00\x02\x07", 14),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto message = relay::decodeMessage(bytes, error);
    if (!message) return 0;
    readParts(message->body);
    const auto again = relay::encodeMessage(*message);
    if (!again || *again != bytes)
        fuzz::fail("a message that decoded does not write back to its bytes (%zu bytes)", size);
    return 0;
}
