/*
 * Keeps a client's connection phase and its copy of the joined room in step with the relay,
 * whatever transport carries the messages. Room requests are sent only in the phase they need; a
 * join or leave then moves to a waiting phase that refuses further ones. Answers queue in inbox_
 * until service dispatches them, updating phase and room before the listener is called. The
 * client's own changes enter the room copy once sent, those of others as room messages.
 */
#include "platform/relay/MessageClient.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"

namespace relay {
namespace {

Message withBody(Kind kind, std::initializer_list<std::pair<Field, Value>> fields) {
    Message message{kind, {}};
    for (const auto& [field, value] : fields) message.body.set(field, value);
    return message;
}

}  // namespace

MessageClient::MessageClient(Listener& listener, ClientOptions options)
    : listener_(listener), options_(std::move(options)) {}

bool MessageClient::connect(const ConnectOptions& options) {
    if (phase_ == Phase::Connecting) return false;
    if (phase_ != Phase::Disconnected) {
        // Already connected: nothing new is opened, and the answer still comes inside service.
        receive(Message{Kind::LocalConnected, {}});
        return true;
    }
    if (!openTransport()) return false;
    const Message hello = withBody(Kind::Connect, {{kAppId, Value::text(options_.appId)},
                                                   {kAppVersion, Value::text(options_.appVersion)},
                                                   {kUserId, Value::text(options.userId)},
                                                   {kUserName, Value::text(options.userName)}});
    if (!transmit(hello)) {
        closeTransport();
        return false;
    }
    // Stored only once the hello is sent, so a refused connect leaves userId() as it was. An
    // answer that comes during transmit waits in the inbox until the phase is set.
    connectOptions_ = options;
    phase_ = Phase::Connecting;
    return true;
}

void MessageClient::disconnect() {
    if (phase_ == Phase::Disconnected) return;
    transmit(Message{Kind::Disconnect, {}});
    closeTransport();
    phase_ = Phase::Disconnected;
    // Room messages still in the inbox will find no room and be dropped in dispatch; the
    // disconnect notice is queued behind them.
    room_.reset();
    receive(Message{Kind::LocalDisconnected, {}});
}

void MessageClient::service() {
    poll();
    // What callbacks cause is answered in a later service, never inside this one.
    std::deque<Message> batch;
    // Swapping also keeps the loop below valid: a callback that calls disconnect or opLeaveLobby
    // pushes to inbox_, not to the deque being walked.
    batch.swap(inbox_);
    for (const Message& message : batch) dispatch(message);
}

void MessageClient::receive(Message message) { inbox_.push_back(std::move(message)); }

bool MessageClient::request(Phase needed, const Message& message) { return phase_ == needed && transmit(message); }

bool MessageClient::join(const Message& message) {
    if (!request(Phase::Connected, message)) return false;
    phase_ = Phase::Joining;
    return true;
}

bool MessageClient::opJoinRandomRoom(const Table& expectedProperties, uint8_t maxPlayers) {
    return join(withBody(Kind::JoinRandom,
                         {{kExpected, Value::table(expectedProperties)}, {kMaxPlayers, Value::byte(maxPlayers)}}));
}

bool MessageClient::opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    return join(withBody(Kind::JoinOrCreate, {{kRoomName, Value::text(name)}, {kOptions, encodeRoomOptions(options)}}));
}

bool MessageClient::opJoinRoom(const std::string& name, bool rejoin) {
    return join(withBody(Kind::JoinByName, {{kRoomName, Value::text(name)}, {kRejoin, Value::boolean(rejoin)}}));
}

bool MessageClient::opLeaveRoom(bool willComeBack) {
    if (!request(Phase::Joined, withBody(Kind::Leave, {{kWillComeBack, Value::boolean(willComeBack)}}))) return false;
    // room_ stays until the answer comes, so changes by others are still applied and reported
    // while Leaving, but requests that need Joined are refused.
    phase_ = Phase::Leaving;
    return true;
}

bool MessageClient::opLeaveLobby() {
    // Rooms are found without a lobby; leaving it is only allowed where a lobby would be.
    if (phase_ != Phase::Connected) return false;
    receive(Message{Kind::LocalLeftLobby, {}});
    return true;
}

bool MessageClient::opRaiseEvent(uint8_t code, const Value& payload) {
    return request(Phase::Joined, withBody(Kind::RaiseEvent, {{kCode, Value::byte(code)}, {kPayload, payload}}));
}

bool MessageClient::setRoomProperties(const Table& changes) {
    return room_ && changeProperties(Kind::SetRoomProperties, room_->properties, roomPropertySize_, changes);
}

bool MessageClient::setLocalPlayerProperties(const Table& changes) {
    Player* self = room_ ? room_->player(localPlayerNr_) : nullptr;
    return self && changeProperties(Kind::SetPlayerProperties, self->properties, playerPropertySize(*self), changes);
}

// The relay refuses a change that would take a table past the limits; so does the client, before sending.
bool MessageClient::changeProperties(Kind kind, Table& properties, PropertySize& size, const Table& changes) {
    if (!size.allows(properties, changes, limits_)) {
        engine::log("relay: a change of %zu properties would pass the message limits; not sent", changes.size());
        return false;
    }
    if (!request(Phase::Joined, withBody(kind, {{kProperties, Value::table(changes)}}))) return false;
    // The copy changes only after transmit has accepted the message, so a refused request leaves
    // table and size as they were.
    size.merge(properties, changes, limits_);
    return true;
}

// try_emplace measures the table only if the number has no entry yet; later calls return the
// stored size without looking at the table. So an entry must be erased when its player's table is
// replaced, as PlayerJoined and joinResult do, and changes to the table must go through merge.
PropertySize& MessageClient::playerPropertySize(const Player& player) {
    return playerPropertySizes_.try_emplace(player.number, player.properties).first->second;
}

bool MessageClient::setRoomMaxPlayers(uint8_t maxPlayers) {
    if (!request(Phase::Joined, withBody(Kind::SetRoomSettings, {{kMaxPlayers, Value::byte(maxPlayers)}})))
        return false;
    // Needs no check for a room: joinResult fills room_ on entering Joined, and it is cleared only
    // after the phase has moved on.
    room_->maxPlayers = maxPlayers;
    return true;
}

bool MessageClient::setRoomVisible(bool visible) {
    if (!request(Phase::Joined, withBody(Kind::SetRoomSettings, {{kVisible, Value::boolean(visible)}}))) return false;
    room_->isVisible = visible;
    return true;
}

bool MessageClient::setRoomOpen(bool open) {
    if (!request(Phase::Joined, withBody(Kind::SetRoomSettings, {{kOpen, Value::boolean(open)}}))) return false;
    room_->isOpen = open;
    return true;
}

// The pointer leads into this client's own copy and ends when room_ is reset by a leave answer, a
// disconnect or a lost connection.
const Room* MessageClient::currentRoom() const { return room_ ? &*room_ : nullptr; }

void MessageClient::debug(int level, const std::string& text) {
    // At the default level of 3, a level 2 message is heard and a level 4 one is not.
    if (level <= debugLevel_) listener_.debugReturn(level, text);
}

// A result is always heard; it moves the client on only when the client was waiting for it.
void MessageClient::dispatch(const Message& message) {
    const Table& body = message.body;
    const int32_t error = body.getInt(kError).value_or(kOk);
    const std::string* text = body.getText(kErrorText);
    const std::string errorText = text ? *text : "";
    switch (message.kind) {
    case Kind::ConnectResult: {
        if (phase_ == Phase::Connecting) phase_ = error == kOk ? Phase::Connected : Phase::Disconnected;
        // Runs for a refused connect, and also for a result heard after disconnect has already
        // closed the transport, so closeTransport must bear being called twice.
        if (phase_ == Phase::Disconnected) closeTransport();
        const std::string* cluster = body.getText(kCluster);
        return listener_.connectReturn(error, errorText, cluster ? *cluster : "");
    }
    case Kind::JoinResult:
        return joinResult(body, error, errorText);
    case Kind::LeaveResult:
        if (phase_ == Phase::Leaving) {
            // The error is not looked at: whatever the answer to a leave says, the stay in the
            // room ends.
            phase_ = Phase::Connected;
            room_.reset();
        }
        return listener_.leaveRoomReturn(error, errorText);
    case Kind::ConnectionLost:
        if (phase_ == Phase::Disconnected) return;
        // State is settled before the callback, so the listener may call connect from inside it.
        phase_ = Phase::Disconnected;
        room_.reset();
        closeTransport();
        return listener_.connectionErrorReturn(error);
    case Kind::LocalConnected:
        if (phase_ == Phase::Disconnected || phase_ == Phase::Connecting) return;  // lost meanwhile
        return listener_.connectReturn(kOk, "", "local");
    case Kind::LocalDisconnected:
        return listener_.disconnectReturn();
    case Kind::LocalLeftLobby:
        return listener_.leaveLobbyReturn();
    default:
        if (room_) return roomMessage(message);
        return debug(2, "dropped a room message that arrived outside a room");
    }
}

void MessageClient::joinResult(const Table& body, int32_t error, const std::string& errorText) {
    const int32_t number = body.getInt(kPlayerNr).value_or(0);
    const Table* room = body.getTable(kRoom);
    if (phase_ == Phase::Joining) {
        const bool joined = error == kOk && room;
        phase_ = joined ? Phase::Joined : Phase::Connected;
        if (joined) {
            room_ = decodeRoom(*room);
            localPlayerNr_ = number;
            roomPropertySize_ = PropertySize(room_->properties);
            playerPropertySizes_.clear();
        }
    }
    // The answer names the kind of join it belongs to; JoinByName and unrecognised kinds take the
    // default.
    switch (static_cast<Kind>(body.getByte(kJoinKind).value_or(0))) {
    case Kind::JoinRandom:
        return listener_.joinRandomRoomReturn(number, error, errorText);
    case Kind::JoinOrCreate:
        return listener_.joinOrCreateRoomReturn(number, error, errorText);
    default:
        return listener_.joinRoomReturn(number, error, errorText);
    }
}

// Changes inside the joined room made by the others, in the order they made them.
void MessageClient::roomMessage(const Message& message) {
    const Table& body = message.body;
    const int32_t number = body.getInt(kPlayerNr).value_or(0);
    const Table* properties = body.getTable(kProperties);
    switch (message.kind) {
    case Kind::PlayerJoined: {
        const Table* entry = body.getTable(kPlayer);
        if (!entry) return;
        Player player = decodePlayer(*entry);
        playerPropertySizes_.erase(player.number);
        // A returning player may still be listed as inactive, so the old entry makes way for the
        // new one.
        std::erase_if(room_->players, [&player](const Player& p) { return p.number == player.number; });
        // Keeps an ascending list in order: with 1, 2 and 4 present, 3 goes before 4, while 5
        // finds nothing greater and goes to the end.
        auto after = std::find_if(room_->players.begin(), room_->players.end(),
                                  [&player](const Player& p) { return p.number > player.number; });
        // The listener gets the entry inside the room copy, so the reference lasts only until the
        // player list or room_ changes.
        return listener_.joinRoomEventAction(*room_->players.insert(after, std::move(player)));
    }
    case Kind::PlayerLeft: {
        const bool inactive = body.getBool(kInactive).value_or(false);
        if (Player* player = room_->player(number); player && inactive) player->isInactive = true;
        // An inactive player stays listed with the flag set, so property changes for that number
        // still apply.
        if (!inactive) std::erase_if(room_->players, [number](const Player& p) { return p.number == number; });
        return listener_.leaveRoomEventAction(number, inactive);
    }
    case Kind::PlayerProperties: {
        Player* player = room_->player(number);
        if (!player || !properties) return;
        // When merge refuses the change, the listener is not told. Otherwise it gets just the
        // changes, while currentRoom already shows the merged table.
        if (!playerPropertySize(*player).merge(player->properties, *properties, limits_))
            return engine::log("relay: ignored player %d's property change: it would pass the message limits", number);
        return listener_.onPlayerPropertiesChange(number, *properties);
    }
    case Kind::RoomProperties:
        if (!properties) return;
        if (!roomPropertySize_.merge(room_->properties, *properties, limits_))
            return engine::log("relay: ignored a room property change: it would pass the message limits");
        return listener_.onRoomPropertiesChange(*properties);
    case Kind::RoomSettings:
        // A field the message lacks keeps its value: one with only kOpen leaves the player limit
        // and visibility alone. The listener is not called.
        room_->maxPlayers = body.getByte(kMaxPlayers).value_or(room_->maxPlayers);
        room_->isOpen = body.getBool(kOpen).value_or(room_->isOpen);
        room_->isVisible = body.getBool(kVisible).value_or(room_->isVisible);
        return;
    case Kind::Event: {
        const Value* payload = body.find(kPayload);
        const std::optional<uint8_t> code = body.getByte(kCode);
        // An event without a code is dropped, while one without a payload is delivered with a
        // default Value.
        if (!code) return;
        return listener_.customEventAction(number, *code, payload ? *payload : Value());
    }
    default:
        return;
    }
}

}  // namespace relay
