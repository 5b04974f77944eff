/*
 * Runs the relay's rooms: it takes one decoded request at a time, changes sessions, rooms and
 * seats, and hands the resulting messages to the deliver callback. A session is opened first, must
 * connect before its other requests count, and then points to at most one room. The room in turn
 * holds seats that carry the session id, and both sides have to change together. A dropped
 * player's seat can outlive the session, and time limits are applied when a request arrives, not
 * by a timer.
 */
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

// The answer names the kind of join it belongs to, since the three join requests share one result
// message.
Message joinAnswer(Kind joinKind, int32_t error) {
    Message message = result(Kind::JoinResult, error);
    message.body.set(kJoinKind, Value::byte(static_cast<uint8_t>(joinKind)));
    return message;
}

// False for a room without seats as well as for one whose seats are all held for absent players.
template <typename Seats>
bool anyActive(const Seats& seats) {
    return std::any_of(seats.begin(), seats.end(), [](const auto& seat) { return !seat.player.isInactive; });
}

std::string overLimits(const char* table, const WireLimits& limits) {
    return "a change that would take its " + std::string(table) + " properties past " +
           std::to_string(limits.maxTableEntries) + " entries or " + std::to_string(limits.maxBytes) + " bytes";
}

}  // namespace

Core::Core(Now now, Deliver deliver, CoreLimits limits)
    : now_(std::move(now)), deliver_(std::move(deliver)), limits_(std::move(limits)) {}

Core::SessionId Core::openSession() {
    const SessionId id = nextSession_++;
    sessions_[id].id = id;
    return id;
}

// The returned text is empty unless a property change was refused for its size; other failures are
// either answered by message or dropped silently.
std::string Core::receive(SessionId id, const Message& request) {
    auto found = sessions_.find(id);
    if (found == sessions_.end()) return {};
    // Overdue seats and rooms go before the request is handled, so a join cannot return to an
    // expired seat. This erases rooms but no sessions, so the iterator found above stays valid.
    expire();
    Session& session = found->second;
    if (request.kind == Kind::Connect) {
        connect(session, request.body);
        return {};
    }
    if (request.kind == Kind::Disconnect) {
        // This erases the session that the local reference names, so nothing may touch it
        // afterwards.
        closeSession(id);
        return {};
    }
    if (!session.connected) return {};
    switch (request.kind) {
    case Kind::JoinRandom:
        joinRandom(session, request.body);
        break;
    case Kind::JoinOrCreate:
        joinOrCreate(session, request.body);
        break;
    case Kind::JoinByName:
        joinByName(session, request.body);
        break;
    case Kind::Leave:
        leave(session, request.body);
        break;
    case Kind::RaiseEvent:
        raiseEvent(session, request.body);
        break;
    case Kind::SetRoomProperties:
        return setRoomProperties(session, request.body);
    case Kind::SetPlayerProperties:
        return setPlayerProperties(session, request.body);
    case Kind::SetRoomSettings:
        setRoomSettings(session, request.body);
        break;
    default:
        break;  // a kind only the relay sends
    }
    return {};
}

// The seat is given up before the session is erased, because that step needs the session's room
// and id. The seat is kept for a return if the room's options allow it.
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
    // The version is part of the key that separates rooms: application "demo" with versions "1"
    // and "2" gives "demo/1" and "demo/2", whose players never meet.
    session.app = appId + "/" + textOf(body, kAppVersion);
    session.userId = userId;
    session.userName = textOf(body, kUserName);
    Message message = result(Kind::ConnectResult, kOk);
    message.body.set(kCluster, Value::text("local"));
    reply(session.id, std::move(message));
}

// Held seats of absent players count towards the limit, but at least one player must be active. A
// requested size must equal the room's own, so asking for 4 passes over a room for 8 and also one
// without a limit. Each expected property must be present and equal; an empty table matches any.
bool Core::matches(const HeldRoom& held, const Table& expected, uint8_t maxPlayers) const {
    const Room& room = held.room;
    if (!room.isOpen || !room.isVisible || !anyActive(held.seats)) return false;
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
    // The oldest room that fits, so that the player who waits longest is matched first. A room
    // too large to describe in one answer is passed over: it must not swallow every random join.
    for (const auto& held : rooms_) {
        if (held->app != session.app || !matches(*held, expected ? *expected : Table(), maxPlayers)) continue;
        const int32_t error = seatIn(*held, session, Kind::JoinRandom);
        if (error == kOk) return;
        // Any other refusal ends the search, for instance when the user already holds an active
        // seat in the matching room.
        if (error != kOverLimits) return answerJoin(session, Kind::JoinRandom, error);
    }
    answerJoin(session, Kind::JoinRandom, kNoMatchFound);
}

void Core::joinOrCreate(Session& session, const Table& body) {
    const std::string name = textOf(body, kRoomName);
    if (session.room || name.empty()) return answerJoin(session, Kind::JoinOrCreate, kInvalidRequest);
    HeldRoom* held = findRoom(session.app, name);
    const bool create = !held;
    // Room is made before creating, so the limit also holds while the new room is being filled.
    // Joining an existing room skips this check.
    if (create && rooms_.size() >= limits_.maxRooms && !evictIdleRoom())
        return answerJoin(session, Kind::JoinOrCreate, kRelayFull);
    if (create) held = &createRoom(session.app, name, body.getTable(kOptions));
    const int32_t error = seatIn(*held, session, Kind::JoinOrCreate);
    if (error == kOk) return;
    // The new room was appended last and seating adds no rooms, so this removes exactly the one
    // that could not seat its creator.
    if (create) rooms_.pop_back();
    answerJoin(session, Kind::JoinOrCreate, error);
}

Core::HeldRoom& Core::createRoom(const std::string& app, const std::string& name, const Table* options) {
    auto created = std::make_unique<HeldRoom>();
    created->app = app;
    created->options = decodeRoomOptions(options ? *options : Table());
    // The client chooses how long an empty room lives, but only up to the relay's own maximum.
    created->options.emptyRoomTtlMs = std::min(created->options.emptyRoomTtlMs, limits_.maxEmptyRoomTtlMs);
    created->room.name = name;
    created->room.maxPlayers = created->options.maxPlayers;
    created->room.isOpen = created->options.isOpen;
    created->room.isVisible = created->options.isVisible;
    created->room.properties = created->options.customRoomProperties;
    // Measured after the properties are in place, since later changes are checked against this
    // running size.
    created->propertySize = PropertySize(created->room.properties);
    rooms_.push_back(std::move(created));
    // The vector holds pointers, so the room's address survives growth and removals of other
    // rooms. Sessions rely on this, as they keep a plain pointer to their room.
    return *rooms_.back();
}

// Rooms no one is in (their seats all held for players who may come back, or none left) give way
// to a new room, the one left longest first; nobody connected sees a change.
bool Core::evictIdleRoom() {
    // A room counts as idle from its latest departure. With seats inactive since 300 and 700 it is
    // idle since 700, so a room empty since 500 goes first.
    const auto idleSince = [](const HeldRoom& held) {
        int64_t since = held.emptySince;
        for (const Seat& seat : held.seats) since = std::max(since, seat.inactiveSince);
        return since;
    };
    auto oldest = rooms_.end();
    for (auto held = rooms_.begin(); held != rooms_.end(); ++held) {
        // Rooms with an active player are skipped, which also means no session still points to the
        // room that is erased.
        if (anyActive((*held)->seats)) continue;
        if (oldest == rooms_.end() || idleSince(**held) < idleSince(**oldest)) oldest = held;
    }
    if (oldest == rooms_.end()) return false;
    rooms_.erase(oldest);
    return true;
}

void Core::joinByName(Session& session, const Table& body) {
    if (session.room) return answerJoin(session, Kind::JoinByName, kInvalidRequest);
    HeldRoom* held = findRoom(session.app, textOf(body, kRoomName));
    if (!held) return answerJoin(session, Kind::JoinByName, kRoomDoesNotExist);
    const int32_t error = seatIn(*held, session, Kind::JoinByName);
    if (error != kOk) answerJoin(session, Kind::JoinByName, error);
}

Core::HeldRoom* Core::findRoom(const std::string& app, const std::string& name) {
    for (const auto& held : rooms_) {
        if (held->app == app && held->room.name == name) return held.get();
    }
    return nullptr;
}

// The seat is taken only together with the answer that tells the joiner about it.
int32_t Core::seatIn(HeldRoom& held, Session& session, Kind joinKind) {
    auto seat = std::find_if(held.seats.begin(), held.seats.end(),
                             [&session](const Seat& s) { return s.player.userId == session.userId; });
    const bool returning = seat != held.seats.end();
    if (returning) {
        if (!seat->player.isInactive) return kUserAlreadyInRoom;
        // A held seat comes back with its number, even into a closed or full room.
        seat->player.isInactive = false;
        seat->session = session.id;
    } else {
        if (!held.room.isOpen) return kRoomClosed;
        if (held.room.maxPlayers != 0 && held.seats.size() >= held.room.maxPlayers) return kRoomFull;
        int32_t number = 1;
        // The seats must stay sorted by number for this single pass to work. With 1, 2 and 4
        // taken, the candidate moves to 2, then 3, and stays there because 4 does not match.
        for (const Seat& taken : held.seats) {
            if (taken.player.number == number) ++number;  // seats are sorted: the lowest free number
        }
        Seat added;
        added.player.number = number;
        added.player.name = session.userName;
        added.player.userId = session.userId;
        added.session = session.id;
        // Inserting before the first higher number keeps the order; in the example above, 3 goes
        // in front of 4.
        auto after = std::find_if(held.seats.begin(), held.seats.end(),
                                  [number](const Seat& s) { return s.player.number > number; });
        seat = held.seats.insert(after, std::move(added));
    }
    // The seat has to be in place first, because the answer describes the room with the joiner in
    // it. It is encoded here only to test its size, and the seat is rolled back if that fails.
    const Message answer = joinResult(held, *seat, joinKind);
    if (!encodeMessage(answer, limits_.wire)) {
        if (returning) {
            // The time of departure was not touched, so a failed return does not extend how long
            // the seat is held.
            seat->player.isInactive = true;
            seat->session = 0;
        } else {
            held.seats.erase(seat);
        }
        return kOverLimits;
    }
    session.room = &held;
    Player shown = seat->player;
    // Only this copy loses the user id. The seat keeps it, as a later return is recognised by it.
    if (!held.options.publishUserId) shown.userId.clear();
    Message joined{Kind::PlayerJoined, {}};
    joined.body.set(kPlayer, encodePlayer(shown));
    toOthers(held, session.id, joined);
    reply(session.id, answer);
    return kOk;
}

void Core::answerJoin(Session& session, Kind joinKind, int32_t error) {
    reply(session.id, joinAnswer(joinKind, error));
}

Message Core::joinResult(const HeldRoom& held, const Seat& seat, Kind joinKind) const {
    Message message = joinAnswer(joinKind, kOk);
    message.body.set(kPlayerNr, Value::int32(seat.player.number));
    message.body.set(kRoom, encodeRoom(snapshot(held, seat.session)));
    return message;
}

// Without published ids, the viewer still sees their own. This works because the seat already
// carries the viewer's session id when the snapshot is taken.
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

// Null when the session has no active seat, which is how the property, settings and event requests
// refuse a player outside a room. The pointer aims into the seat vector and is invalid once seats
// are added or removed.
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
    // Cleared only after the seat was looked up, since the lookup goes through this pointer.
    session.room = nullptr;
    if (!seat) return;
    // Copied now, because removing the seat leaves the pointer dangling before the number is
    // announced.
    const int32_t number = seat->player.number;
    // Both the wish to come back and a positive holding time are needed; with a time of 0 the seat
    // is removed at once.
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
    // The empty room's lifetime starts here, when the last seat goes, not when its player dropped
    // out.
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
        // Numbers are collected first because removing seats inside the loop over them would
        // invalidate it. A seat inactive since 1000 with a holding time of 5000 expires at 6000
        // exactly.
        std::vector<int32_t> expired;
        for (const Seat& seat : held->seats) {
            if (seat.player.isInactive && now - seat.inactiveSince >= held->options.playerTtlMs)
                expired.push_back(seat.player.number);
        }
        for (int32_t number : expired) {
            removeSeat(*held, number);
            // Players who saw the seat turn inactive now get a second notice, this time with the
            // inactive flag false, meaning the seat is gone.
            announceLeft(*held, 0, number, false);
        }
    }
    // Runs after the seats, so a room that has just lost its last one is already judged by its
    // empty lifetime.
    std::erase_if(rooms_, [now](const auto& held) {
        return held->seats.empty() && now - held->emptySince >= held->options.emptyRoomTtlMs;
    });
}

void Core::raiseEvent(Session& session, const Table& body) {
    const Seat* seat = seatOf(session);
    const std::optional<uint8_t> code = body.getByte(kCode);
    // Without an active seat or an event code the request is dropped, and the sender gets no
    // answer.
    if (!seat || !code) return;
    Message event{Kind::Event, {}};
    event.body.set(kPlayerNr, Value::int32(seat->player.number));
    event.body.set(kCode, Value::byte(*code));
    const Value* payload = body.find(kPayload);
    // An event without a payload still goes out, carrying a default value.
    event.body.set(kPayload, payload ? *payload : Value());
    toOthers(*session.room, session.id, event);
}

std::string Core::setRoomProperties(Session& session, const Table& body) {
    const Table* changes = body.getTable(kProperties);
    if (!seatOf(session) || !changes) return {};
    HeldRoom& held = *session.room;
    // A refused merge ends here with the reason as the return value, so the other players are
    // never told of a change the relay did not accept.
    if (!held.propertySize.merge(held.room.properties, *changes, limits_.wire)) return overLimits("room", limits_.wire);
    Message message{Kind::RoomProperties, {}};
    message.body.set(kProperties, Value::table(*changes));
    toOthers(held, session.id, message);
    return {};
}

std::string Core::setPlayerProperties(Session& session, const Table& body) {
    Seat* seat = seatOf(session);
    const Table* changes = body.getTable(kProperties);
    if (!seat || !changes) return {};
    if (!seat->propertySize.merge(seat->player.properties, *changes, limits_.wire))
        return overLimits("player", limits_.wire);
    Message message{Kind::PlayerProperties, {}};
    message.body.set(kPlayerNr, Value::int32(seat->player.number));
    message.body.set(kProperties, Value::table(*changes));
    toOthers(*session.room, session.id, message);
    return {};
}

void Core::setRoomSettings(Session& session, const Table& body) {
    if (!seatOf(session)) return;
    Room& room = session.room->room;
    // A setting absent from the request keeps its value. The request body is then passed on
    // unchanged, so the others receive just the fields that were sent.
    room.maxPlayers = body.getByte(kMaxPlayers).value_or(room.maxPlayers);
    room.isOpen = body.getBool(kOpen).value_or(room.isOpen);
    room.isVisible = body.getBool(kVisible).value_or(room.isVisible);
    toOthers(*session.room, session.id, Message{Kind::RoomSettings, body});
}

void Core::toOthers(const HeldRoom& held, SessionId except, const Message& message) {
    for (const Seat& seat : held.seats) {
        // Inactive seats have no session to deliver to. The sender is left out of room, property
        // and event messages and gets no echo.
        if (!seat.player.isInactive && seat.session != except) deliver_(seat.session, message);
    }
}

void Core::reply(SessionId id, Message message) { deliver_(id, message); }

// Unlike the snapshot sent to players, these copies keep every user id, whatever the room
// publishes.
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
