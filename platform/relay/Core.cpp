#include "platform/relay/Core.h"

#include <algorithm>

namespace relay {
namespace {

Message result(Kind kind, int32_t error) {
    Message message{kind, {}};
    message.body.set(kError, Value::int32(error));
    message.body.set(kErrorText, Value::text(errorText(error)));
    return message;
}

std::string textOf(const Table& body, Field field) {
    const std::string* text = body.getText(field);
    return text ? *text : std::string();
}

}  // namespace

Core::Core(Now now, Deliver deliver, size_t maxRooms)
    : now_(std::move(now)), deliver_(std::move(deliver)), maxRooms_(maxRooms) {}

Core::SessionId Core::openSession() {
    const SessionId id = nextSession_++;
    sessions_[id].id = id;
    return id;
}

void Core::receive(SessionId id, const Message& request) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    expire();
    Session& session = found->second;
    if (request.kind == Kind::Connect) return connect(session, request.body);
    if (request.kind == Kind::Disconnect) return closeSession(id);
    if (!session.connected) return;
    switch (request.kind) {
        case Kind::JoinRandom: return joinRandom(session, request.body);
        case Kind::JoinOrCreate: return joinOrCreate(session, request.body);
        case Kind::JoinByName: return joinByName(session, request.body);
        case Kind::Leave: return leave(session, request.body);
        case Kind::RaiseEvent: return raiseEvent(session, request.body);
        case Kind::SetRoomProperties: return setRoomProperties(session, request.body);
        case Kind::SetPlayerProperties: return setPlayerProperties(session, request.body);
        case Kind::SetRoomSettings: return setRoomSettings(session, request.body);
        default: return;  // a kind only the relay sends
    }
}

void Core::closeSession(SessionId id) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    vacate(found->second, true);
    sessions_.erase(found);
}

void Core::connect(Session& session, const Table& body) {
    const std::string appId = textOf(body, kAppId);
    const std::string userId = textOf(body, kUserId);
    if (appId.empty() || userId.empty()) return reply(session.id, result(Kind::ConnectResult, kInvalidApplication));
    session.connected = true;
    session.app = appId + "/" + textOf(body, kAppVersion);
    session.userId = userId;
    session.userName = textOf(body, kUserName);
    Message message = result(Kind::ConnectResult, kOk);
    message.body.set(kCluster, Value::text("local"));
    reply(session.id, std::move(message));
}

bool Core::matches(const HeldRoom& held, const Table& expected, uint8_t maxPlayers) const {
    const Room& room = held.room;
    const bool someoneThere = std::any_of(held.seats.begin(), held.seats.end(), [](const Seat& s) { return !s.player.isInactive; });
    if (!room.isOpen || !room.isVisible || !someoneThere) return false;
    if (room.maxPlayers != 0 && held.seats.size() >= room.maxPlayers) return false;
    if (maxPlayers != 0 && room.maxPlayers != maxPlayers) return false;
    return std::all_of(expected.begin(), expected.end(), [&room](const auto& entry) {
        const Value* theirs = room.properties.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

void Core::joinRandom(Session& session, const Table& body) {
    if (session.room) return answerJoin(session, Kind::JoinRandom, kInvalidRequest);
    const Table* expected = body.getTable(kExpected);
    const uint8_t maxPlayers = body.getByte(kMaxPlayers).value_or(0);
    // The oldest room that fits, so that the player who waits longest is matched first.
    for (const auto& held : rooms_) {
        if (held->app != session.app || !matches(*held, expected ? *expected : Table(), maxPlayers)) continue;
        return answerJoin(session, Kind::JoinRandom, seatIn(*held, session));
    }
    answerJoin(session, Kind::JoinRandom, kNoMatchFound);
}

void Core::joinOrCreate(Session& session, const Table& body) {
    const std::string name = textOf(body, kRoomName);
    if (session.room || name.empty()) return answerJoin(session, Kind::JoinOrCreate, kInvalidRequest);
    HeldRoom* held = findRoom(session.app, name);
    if (!held && rooms_.size() >= maxRooms_) return answerJoin(session, Kind::JoinOrCreate, kRelayFull);
    if (!held) {
        const Table* options = body.getTable(kOptions);
        auto created = std::make_unique<HeldRoom>();
        created->app = session.app;
        created->options = decodeRoomOptions(options ? *options : Table());
        created->room.name = name;
        created->room.maxPlayers = created->options.maxPlayers;
        created->room.isOpen = created->options.isOpen;
        created->room.isVisible = created->options.isVisible;
        created->room.properties = created->options.customRoomProperties;
        held = created.get();
        rooms_.push_back(std::move(created));
    }
    answerJoin(session, Kind::JoinOrCreate, seatIn(*held, session));
}

void Core::joinByName(Session& session, const Table& body) {
    if (session.room) return answerJoin(session, Kind::JoinByName, kInvalidRequest);
    HeldRoom* held = findRoom(session.app, textOf(body, kRoomName));
    if (!held) return answerJoin(session, Kind::JoinByName, kRoomDoesNotExist);
    answerJoin(session, Kind::JoinByName, seatIn(*held, session));
}

Core::HeldRoom* Core::findRoom(const std::string& app, const std::string& name) {
    for (const auto& held : rooms_) {
        if (held->app == app && held->room.name == name) return held.get();
    }
    return nullptr;
}

int32_t Core::seatIn(HeldRoom& held, Session& session) {
    auto same = std::find_if(held.seats.begin(), held.seats.end(), [&session](const Seat& s) { return s.player.userId == session.userId; });
    if (same != held.seats.end()) {
        if (!same->player.isInactive) return kUserAlreadyInRoom;
        // A held seat comes back with its number, even into a closed or full room.
        same->player.isInactive = false;
        same->session = session.id;
    } else {
        if (!held.room.isOpen) return kRoomClosed;
        if (held.room.maxPlayers != 0 && held.seats.size() >= held.room.maxPlayers) return kRoomFull;
        int32_t number = 1;
        for (const Seat& seat : held.seats) {
            if (seat.player.number == number) ++number;  // seats are sorted: the lowest free number
        }
        Seat seat;
        seat.player.number = number;
        seat.player.name = session.userName;
        seat.player.userId = session.userId;
        seat.session = session.id;
        auto after = std::find_if(held.seats.begin(), held.seats.end(), [number](const Seat& s) { return s.player.number > number; });
        same = held.seats.insert(after, std::move(seat));
    }
    session.room = &held;
    Player shown = same->player;
    if (!held.options.publishUserId) shown.userId.clear();
    Message joined{Kind::PlayerJoined, {}};
    joined.body.set(kPlayer, encodePlayer(shown));
    toOthers(held, session.id, joined);
    return kOk;
}

void Core::answerJoin(Session& session, Kind joinKind, int32_t error) {
    Message message = result(Kind::JoinResult, error);
    message.body.set(kJoinKind, Value::byte(static_cast<uint8_t>(joinKind)));
    const Seat* seat = error == kOk ? seatOf(session) : nullptr;
    if (seat) {
        message.body.set(kPlayerNr, Value::int32(seat->player.number));
        message.body.set(kRoom, encodeRoom(snapshot(*session.room, session.id)));
    }
    reply(session.id, std::move(message));
}

Room Core::snapshot(const HeldRoom& held, SessionId viewer) const {
    Room room = held.room;
    for (const Seat& seat : held.seats) {
        Player player = seat.player;
        if (!held.options.publishUserId && seat.session != viewer) player.userId.clear();
        room.players.push_back(std::move(player));
    }
    return room;
}

void Core::leave(Session& session, const Table& body) {
    if (!session.room) return reply(session.id, result(Kind::LeaveResult, kInvalidRequest));
    vacate(session, body.getBool(kWillComeBack).value_or(false));
    reply(session.id, result(Kind::LeaveResult, kOk));
}

Core::Seat* Core::seatOf(const Session& session) {
    if (!session.room) return nullptr;
    for (Seat& seat : session.room->seats) {
        if (seat.session == session.id && !seat.player.isInactive) return &seat;
    }
    return nullptr;
}

void Core::vacate(Session& session, bool keepSeat) {
    Seat* seat = seatOf(session);
    HeldRoom* held = session.room;
    session.room = nullptr;
    if (!seat) return;
    const int32_t number = seat->player.number;
    const bool inactive = keepSeat && held->options.playerTtlMs > 0;
    if (inactive) {
        seat->player.isInactive = true;
        seat->session = 0;
        seat->inactiveSince = now_();
    } else {
        removeSeat(*held, number);
    }
    announceLeft(*held, session.id, number, inactive);
}

void Core::removeSeat(HeldRoom& held, int32_t number) {
    std::erase_if(held.seats, [number](const Seat& s) { return s.player.number == number; });
    if (held.seats.empty()) held.emptySince = now_();
}

void Core::announceLeft(const HeldRoom& held, SessionId except, int32_t number, bool inactive) {
    Message left{Kind::PlayerLeft, {}};
    left.body.set(kPlayerNr, Value::int32(number));
    left.body.set(kInactive, Value::boolean(inactive));
    toOthers(held, except, left);
}

void Core::expire() {
    const int64_t now = now_();
    for (auto& held : rooms_) {
        std::vector<int32_t> expired;
        for (const Seat& seat : held->seats) {
            if (seat.player.isInactive && now - seat.inactiveSince >= held->options.playerTtlMs)
                expired.push_back(seat.player.number);
        }
        for (int32_t number : expired) {
            removeSeat(*held, number);
            announceLeft(*held, 0, number, false);
        }
    }
    std::erase_if(rooms_, [now](const auto& held) {
        return held->seats.empty() && now - held->emptySince >= held->options.emptyRoomTtlMs;
    });
}

void Core::raiseEvent(Session& session, const Table& body) {
    const Seat* seat = seatOf(session);
    const std::optional<uint8_t> code = body.getByte(kCode);
    if (!seat || !code) return;
    Message event{Kind::Event, {}};
    event.body.set(kPlayerNr, Value::int32(seat->player.number));
    event.body.set(kCode, Value::byte(*code));
    const Value* payload = body.find(kPayload);
    event.body.set(kPayload, payload ? *payload : Value());
    toOthers(*session.room, session.id, event);
}

void Core::setRoomProperties(Session& session, const Table& body) {
    const Table* changes = body.getTable(kProperties);
    if (!seatOf(session) || !changes) return;
    session.room->room.properties.merge(*changes);
    Message message{Kind::RoomProperties, {}};
    message.body.set(kProperties, Value::table(*changes));
    toOthers(*session.room, session.id, message);
}

void Core::setPlayerProperties(Session& session, const Table& body) {
    Seat* seat = seatOf(session);
    const Table* changes = body.getTable(kProperties);
    if (!seat || !changes) return;
    seat->player.properties.merge(*changes);
    Message message{Kind::PlayerProperties, {}};
    message.body.set(kPlayerNr, Value::int32(seat->player.number));
    message.body.set(kProperties, Value::table(*changes));
    toOthers(*session.room, session.id, message);
}

void Core::setRoomSettings(Session& session, const Table& body) {
    if (!seatOf(session)) return;
    Room& room = session.room->room;
    room.maxPlayers = body.getByte(kMaxPlayers).value_or(room.maxPlayers);
    room.isOpen = body.getBool(kOpen).value_or(room.isOpen);
    room.isVisible = body.getBool(kVisible).value_or(room.isVisible);
    toOthers(*session.room, session.id, Message{Kind::RoomSettings, body});
}

void Core::toOthers(const HeldRoom& held, SessionId except, const Message& message) {
    for (const Seat& seat : held.seats) {
        if (!seat.player.isInactive && seat.session != except) deliver_(seat.session, message);
    }
}

void Core::reply(SessionId id, Message message) { deliver_(id, message); }

std::vector<Room> Core::rooms() const {
    std::vector<Room> all;
    for (const auto& held : rooms_) {
        Room room = held->room;
        for (const Seat& seat : held->seats) room.players.push_back(seat.player);
        all.push_back(std::move(room));
    }
    return all;
}

}  // namespace relay
