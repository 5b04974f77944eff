/*
 * Translates rooms, players and room options to and from the tables that messages carry. The
 * decoders read through typed getters, so a field that is missing or of another type falls back to
 * a default instead of failing. encodeRoom nests one table per player in an array, and decodeRoom
 * rebuilds the list in that order. The lookups on a room and the fixed error texts are here too.
 */
#include "platform/relay/Protocol.h"

#include <algorithm>

namespace relay {
namespace {

// A missing field and one of another type both read as an empty text.
std::string textAt(const Table& table, Field field) {
    const std::string* text = table.getText(field);
    return text ? *text : std::string();
}

// Returns a copy, so the result outlives the message body it was read from.
Table tableAt(const Table& table, Field field) {
    const Table* inner = table.getTable(field);
    return inner ? *inner : Table();
}

}  // namespace

// Searches in list order and gives null when nobody has the number. The pointer leads into
// players, so adding or removing players can invalidate it.
const Player* Room::player(int32_t number) const {
    auto found = std::find_if(players.begin(), players.end(), [number](const Player& p) { return p.number == number; });
    return found == players.end() ? nullptr : &*found;
}

// as_const picks the const overload, without which this would call itself; casting const away is
// valid because this room is not const.
Player* Room::player(int32_t number) { return const_cast<Player*>(std::as_const(*this).player(number)); }

int32_t Room::activeCount() const {
    return static_cast<int32_t>(
        std::count_if(players.begin(), players.end(), [](const Player& p) { return !p.isInactive; }));
}

// Each field's type must match its getter in decodePlayer: a player number stored as a byte would
// be read back as 0.
Value encodePlayer(const Player& player) {
    Table table;
    table.set(kPlayerNr, Value::int32(player.number));
    table.set(kUserName, Value::text(player.name));
    table.set(kUserId, Value::text(player.userId));
    table.set(kProperties, Value::table(player.properties));
    table.set(kInactive, Value::boolean(player.isInactive));
    return Value::table(std::move(table));
}

Player decodePlayer(const Table& table) {
    Player player;
    player.number = table.getInt(kPlayerNr).value_or(0);
    player.name = textAt(table, kUserName);
    player.userId = textAt(table, kUserId);
    player.properties = tableAt(table, kProperties);
    player.isInactive = table.getBool(kInactive).value_or(false);
    return player;
}

Value encodeRoom(const Room& room) {
    Table table;
    table.set(kRoomName, Value::text(room.name));
    table.set(kMaxPlayers, Value::byte(room.maxPlayers));
    table.set(kOpen, Value::boolean(room.isOpen));
    table.set(kVisible, Value::boolean(room.isVisible));
    // Player tables use the same key for their own properties, without a clash because each player
    // is a nested table.
    table.set(kProperties, Value::table(room.properties));
    Array players;
    for (const Player& player : room.players) players.push_back(encodePlayer(player));
    table.set(kPlayer, Value::array(std::move(players)));
    return Value::table(std::move(table));
}

// Without the flags a room reads as closed and hidden, while decodeRoomOptions assumes open and
// visible.
Room decodeRoom(const Table& table) {
    Room room;
    room.name = textAt(table, kRoomName);
    room.maxPlayers = table.getByte(kMaxPlayers).value_or(0);
    room.isOpen = table.getBool(kOpen).value_or(false);
    room.isVisible = table.getBool(kVisible).value_or(false);
    room.properties = tableAt(table, kProperties);
    if (const Array* players = table.getArray(kPlayer)) {
        for (const Value& entry : *players) {
            // Entries that are not tables are skipped, so the list can end up shorter than the
            // array.
            if (const Table* player = entry.asTable()) room.players.push_back(decodePlayer(*player));
        }
    }
    return room;
}

Value encodeRoomOptions(const RoomOptions& options) {
    Table table;
    table.set(kVisible, Value::boolean(options.isVisible));
    table.set(kOpen, Value::boolean(options.isOpen));
    table.set(kMaxPlayers, Value::byte(options.maxPlayers));
    table.set(kProperties, Value::table(options.customRoomProperties));
    Array listed;
    for (const std::string& key : options.propsListedInLobby) listed.push_back(Value::text(key));
    table.set(kListedInLobby, Value::array(std::move(listed)));
    table.set(kPlayerTtl, Value::int32(options.playerTtlMs));
    table.set(kEmptyRoomTtl, Value::int32(options.emptyRoomTtlMs));
    table.set(kPublishUserId, Value::boolean(options.publishUserId));
    return Value::table(std::move(table));
}

RoomOptions decodeRoomOptions(const Table& table) {
    RoomOptions options;
    options.isVisible = table.getBool(kVisible).value_or(true);
    options.isOpen = table.getBool(kOpen).value_or(true);
    options.maxPlayers = table.getByte(kMaxPlayers).value_or(0);
    options.customRoomProperties = tableAt(table, kProperties);
    if (const Array* listed = table.getArray(kListedInLobby)) {
        for (const Value& key : *listed) {
            if (const std::string* text = key.asText()) options.propsListedInLobby.push_back(*text);
        }
    }
    // Negative times become 0, so -5 and a missing value give the same result.
    options.playerTtlMs = std::max(0, table.getInt(kPlayerTtl).value_or(0));
    options.emptyRoomTtlMs = std::max(0, table.getInt(kEmptyRoomTtl).value_or(0));
    options.publishUserId = table.getBool(kPublishUserId).value_or(false);
    return options;
}

// Returns string literals, so the result stays valid and is not to be freed; codes without a case
// share the default text.
const char* errorText(int32_t code) {
    switch (code) {
    case kOk:
        return "";
    case kInvalidRequest:
        return "request not allowed";
    case kInvalidApplication:
        return "missing application id or user id";
    case kNoMatchFound:
        return "no match found";
    case kRoomFull:
        return "room full";
    case kRoomClosed:
        return "room closed";
    case kRoomDoesNotExist:
        return "room does not exist";
    case kUserAlreadyInRoom:
        return "user already in room";
    case kConnectionLost:
        return "connection lost";
    case kRelayFull:
        return "relay full";
    case kOverLimits:
        return "over the message limits";
    default:
        return "relay error";
    }
}

}  // namespace relay
