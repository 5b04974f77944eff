#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/relay/Value.h"

namespace relay {

// The relay's own result codes; 0 is success. Every callback that carries a code uses these.
enum ErrorCode : int32_t {
    kOk = 0,
    kInvalidRequest = 1,      // a request the relay cannot read, or one not allowed in this state
    kInvalidApplication = 2,  // connect without an application id or a user id
    kNoMatchFound = 3,        // random join: no open, visible, non-full room with those properties
    kRoomFull = 4,
    kRoomClosed = 5,
    kRoomDoesNotExist = 6,
    kUserAlreadyInRoom = 7,  // the user id holds an active seat in that room already
    kConnectionLost = 8,
    kRelayFull = 9,    // the relay holds as many clients or rooms as it may
    kOverLimits = 10,  // the answer would not fit in one message
};

struct Player {
    int32_t number = 0;  // per room, from 1; a seat keeps its number while it is held
    std::string name;
    std::string userId;  // empty for other players unless the room publishes user ids
    Table properties;
    bool isInactive = false;  // holds a seat without being connected
};

// A client's copy of a room, or the relay's own view of it in tests.
struct Room {
    std::string name;
    uint8_t maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    Table properties;
    std::vector<Player> players;  // by number

    const Player* player(int32_t number) const;
    Player* player(int32_t number);
    int32_t playerCount() const { return static_cast<int32_t>(players.size()); }
    int32_t activeCount() const;
};

struct ClientOptions {
    std::string appId;
    std::string appVersion;
};

struct ConnectOptions {
    std::string userId;
    std::string userName;
};

struct RoomOptions {
    bool isVisible = true;
    bool isOpen = true;
    uint8_t maxPlayers = 0;
    Table customRoomProperties;
    std::vector<std::string> propsListedInLobby;
    int32_t playerTtlMs = 0;     // how long a dropped player keeps the seat, inactive
    int32_t emptyRoomTtlMs = 0;  // how long a room without seats lives on
    bool publishUserId = false;
};

// What a client hears. Every callback runs inside Client::service, never inside an operation.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void debugReturn(int /*level*/, const std::string& /*text*/) {}
    virtual void connectionErrorReturn(int /*errorCode*/) {}
    virtual void clientErrorReturn(int /*errorCode*/) {}
    virtual void warningReturn(int /*warningCode*/) {}
    virtual void serverErrorReturn(int /*errorCode*/) {}
    virtual void connectReturn(int /*errorCode*/, const std::string& /*errorText*/, const std::string& /*cluster*/) {}
    virtual void disconnectReturn() {}
    virtual void joinRandomRoomReturn(int /*localPlayerNr*/, int /*errorCode*/, const std::string& /*errorText*/) {}
    virtual void joinOrCreateRoomReturn(int /*localPlayerNr*/, int /*errorCode*/, const std::string& /*errorText*/) {}
    virtual void joinRoomReturn(int /*localPlayerNr*/, int /*errorCode*/, const std::string& /*errorText*/) {}
    virtual void leaveRoomReturn(int /*errorCode*/, const std::string& /*errorText*/) {}
    virtual void leaveLobbyReturn() {}
    virtual void joinRoomEventAction(const Player& /*player*/) {}
    virtual void leaveRoomEventAction(int /*playerNr*/, bool /*isInactive*/) {}
    virtual void customEventAction(int /*playerNr*/, uint8_t /*eventCode*/, const Value& /*payload*/) {}
    virtual void onRoomPropertiesChange(const Table& /*changes*/) {}
    virtual void onPlayerPropertiesChange(int /*playerNr*/, const Table& /*changes*/) {}
};

// The realtime client the match code uses. Operations answer whether the request was accepted;
// their outcome arrives later through the listener, inside `service`. Room operations outside
// a room are refused (false) and harmless.
class Client {
public:
    virtual ~Client() = default;

    // While connected, a second connect opens nothing new and is answered with success again.
    virtual bool connect(const ConnectOptions& options) = 0;
    virtual void disconnect() = 0;
    // Sends what is pending and runs the callbacks of everything received.
    virtual void service() = 0;

    // `maxPlayers` 0 matches any size.
    virtual bool opJoinRandomRoom(const Table& expectedProperties, uint8_t maxPlayers) = 0;
    virtual bool opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool opJoinRoom(const std::string& name, bool rejoin) = 0;
    virtual bool opLeaveRoom(bool willComeBack) = 0;
    virtual bool opLeaveLobby() = 0;
    // Reliable, to the other active players of the room only.
    virtual bool opRaiseEvent(uint8_t code, const Value& payload) = 0;

    // Each change is in the local room copy at once and reaches the others in order.
    virtual bool setRoomProperties(const Table& changes) = 0;
    virtual bool setLocalPlayerProperties(const Table& changes) = 0;
    virtual bool setRoomMaxPlayers(uint8_t maxPlayers) = 0;
    virtual bool setRoomVisible(bool visible) = 0;
    virtual bool setRoomOpen(bool open) = 0;

    // The joined room, or null outside a room.
    virtual const Room* currentRoom() const = 0;
    virtual int32_t localPlayerNr() const = 0;
    virtual const std::string& userId() const = 0;
    // Diagnostics up to this level reach debugReturn (1 errors, 2 warnings, 3 information).
    virtual void setDebugOutputLevel(int level) = 0;
};

}  // namespace relay
