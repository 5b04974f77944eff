#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay/Protocol.h"
#include "platform/relay/Wire.h"

namespace relay {

struct CoreLimits {
    // A room beyond it is not created (its join answers kRelayFull), unless a room that no one is
    // in gives way.
    size_t maxRooms = SIZE_MAX;
    int32_t maxEmptyRoomTtlMs = 60000;  // whatever the room's creator asks for
    // What one message carries: every answer to a join, and every property table.
    WireLimits wire;
};

// The relay itself: sessions, rooms, matchmaking, seats and their time-to-live. It knows nothing
// of the transport: a back end opens a session for each connection, hands it the session's
// requests in order and carries what `deliver` is given back to that session.
class Core {
public:
    using SessionId = uint32_t;
    using Deliver = std::function<void(SessionId, const Message&)>;
    using Now = std::function<int64_t()>;

    Core(Now now, Deliver deliver, CoreLimits limits = {});

    SessionId openSession();
    // Empty, or why the request would take the relay past a limit: the transport closes the session.
    std::string receive(SessionId session, const Message& request);
    // The transport broke (or the client closed it): a held seat turns inactive.
    void closeSession(SessionId session);
    // Frees the seats and rooms whose time-to-live has run out.
    void expire();

    // What a test looks at: every room as the relay holds it.
    std::vector<Room> rooms() const;

private:
    struct Seat {
        Player player;
        PropertySize propertySize;
        SessionId session = 0;
        int64_t inactiveSince = 0;
    };
    struct HeldRoom {
        std::string app;
        Room room;  // its player list stays empty: the seats hold the players
        PropertySize propertySize;
        RoomOptions options;
        std::vector<Seat> seats;  // by number
        int64_t emptySince = 0;
    };
    struct Session {
        SessionId id = 0;
        bool connected = false;
        std::string app;
        std::string userId;
        std::string userName;
        HeldRoom* room = nullptr;
    };

    void connect(Session& session, const Table& body);
    void joinRandom(Session& session, const Table& body);
    void joinOrCreate(Session& session, const Table& body);
    void joinByName(Session& session, const Table& body);
    void leave(Session& session, const Table& body);
    void raiseEvent(Session& session, const Table& body);
    std::string setRoomProperties(Session& session, const Table& body);
    std::string setPlayerProperties(Session& session, const Table& body);
    void setRoomSettings(Session& session, const Table& body);

    HeldRoom* findRoom(const std::string& app, const std::string& name);
    HeldRoom& createRoom(const std::string& app, const std::string& name, const Table* options);
    bool evictIdleRoom();
    bool matches(const HeldRoom& held, const Table& expected, uint8_t maxPlayers) const;
    int32_t seatIn(HeldRoom& held, Session& session, Kind joinKind);  // an error code
    void answerJoin(Session& session, Kind joinKind, int32_t error);
    Message joinResult(const HeldRoom& held, const Seat& seat, Kind joinKind) const;
    Room snapshot(const HeldRoom& held, SessionId viewer) const;
    Seat* seatOf(const Session& session);
    void vacate(Session& session, bool keepSeat);
    void removeSeat(HeldRoom& held, int32_t number);
    void announceLeft(const HeldRoom& held, SessionId except, int32_t number, bool inactive);
    void toOthers(const HeldRoom& held, SessionId except, const Message& message);
    void reply(SessionId id, Message message);

    Now now_;
    Deliver deliver_;
    CoreLimits limits_;
    SessionId nextSession_ = 1;
    std::map<SessionId, Session> sessions_;
    std::vector<std::unique_ptr<HeldRoom>> rooms_;
};

}  // namespace relay
