#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "RoomInfo.h"
#include "platform/relay/Client.h"

// The online match's connection state; the overlay and the fight compare the numbers.
enum State {
    STATE_INITIALIZED = 0,
    STATE_CONNECTING = 1,
    STATE_CONNECTED = 2,
    STATE_JOINING = 3,
    STATE_JOINED = 4,
    STATE_LEAVING = 5,
    STATE_LEFT = 6,
    STATE_DISCONNECTING = 7,
    STATE_DISCONNECTED = 8,
    STATE_JOIN_FAILED = 9,
};

// The request the next `run` applies.
enum Input {
    INPUT_NONE = 0,
    INPUT_2 = 2,  // rejoin the last room
};

// The exchange events carry, beyond the payload keys the other device has always read, the
// number of the exchange they belong to (key 3) and, with a potion, how many of the drinker's
// opponent's hits the drinker had taken (key 4). A device that does not know a key never reads it;
// a sender that leaves one out gives kUnstamped, which counts as "now".
constexpr int32_t kUnstamped = -1;

struct MeetingEvent {
    float sender = 0;
    float x = 0;
    float y = 0;
    float flag = 0;
    int32_t exchange = kUnstamped;
    bool operator==(const MeetingEvent&) const = default;
};

struct PunchEvent {
    int32_t attacker = 0;
    int32_t angle = 0;
    int32_t spins = 0;
    int32_t exchange = kUnstamped;
    bool operator==(const PunchEvent&) const = default;
};

struct DialStopEvent {
    int32_t angle = 0;
    int32_t exchange = kUnstamped;
    bool operator==(const DialStopEvent&) const = default;
};

struct PotionEvent {
    int32_t playerNumber = 0;
    int32_t exchange = kUnstamped;
    int32_t hitsTaken = kUnstamped;
    bool operator==(const PotionEvent&) const = default;
};

class StateAccessor {
public:
    State getState() const { return state; }
    void setState(State newState) { state = newState; }

private:
    State state = STATE_INITIALIZED;
};

// The one way the game talks to the realtime relay: connection, rooms, roster and fight events.
// Its state is polled every frame; every callback runs inside `run`.
class NetworkLogic : public relay::Listener {
public:
    static NetworkLogic* getInstance();
    // Tests start every match from a fresh object and a fresh client.
    static void resetForTests();
    // Two devices in one test process: each has an online match of its own, swapped in as it acts.
    static void swapForTests(std::unique_ptr<NetworkLogic>& other);
    // The process is ending: leaves the room for good and disconnects while the relay and the
    // clock still stand, then lets the object go. Nothing is connected at exit.
    static void shutdown();

    // A setting of the deployment (Settings::relayAppId).
    static const std::string& multiplayerAppId();
    static const std::string& multiplayerAppVersion();
    static const std::string& multiplayerUserName();
    // The decimal text of the 32-bit clock reading taken once per run.
    static const std::string& multiplayerUserId();

    State getState() const { return accessor.getState(); }
    void setLastInput(Input input) { lastInput = input; }
    void run();
    void connect();
    void opJoinRandomRoom(int maxPlayers, int boardsize, int winsequence);
    void opJoinOrCreateRoom(const std::string& name, int maxPlayers, int boardsize, int winsequence);
    bool opLeaveRoom();
    bool opLeaveLobby();
    void disconnect();

    // The roster and the room.
    void setPlayerInformation(const PlayerInfo& info);
    std::vector<PlayerInfo> listAllPlayer() const;
    void setCurrentRoomInfo();
    void getCurrentRoomInfo();
    void setMaxPlayerOfCurrentRoom(int maxPlayers);
    void opStopAllowedJoinRoom();
    bool isPlayerInActive(int playerNumber) const;
    // The roster entry of a player number, or null for a number the roster has no entry for.
    PlayerInfo* rosterEntry(int playerNumber);

    // The fight events, to the other player.
    void changeSpiderPosition(float x, float y);
    void changeSpiderVelocity(float x, float y);
    void playerMeetEachOther(float x, float y, float flag, int exchange);
    void punchAction(int attacker, int angle, int spins, int exchange);
    void usePotionsAction(int playerNumber, int exchange, int hitsTaken);
    void hitDialCompleteAction(int angle, int exchange);
    void startPlayArea();
    // A new match begins: nothing left from an earlier one may be applied to it.
    void clearMatchEvents();

    // relay::Listener
    void debugReturn(int level, const std::string& text) override;
    void connectionErrorReturn(int errorCode) override;
    void clientErrorReturn(int errorCode) override;
    void warningReturn(int warningCode) override;
    void serverErrorReturn(int errorCode) override;
    void joinRoomEventAction(const relay::Player& player) override;
    void leaveRoomEventAction(int playerNr, bool isInactive) override;
    void customEventAction(int playerNr, uint8_t eventCode, const relay::Value& payload) override;
    void connectReturn(int errorCode, const std::string& errorText, const std::string& cluster) override;
    void disconnectReturn() override;
    void joinOrCreateRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void joinRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void joinRandomRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void leaveRoomReturn(int errorCode, const std::string& errorText) override;
    void leaveLobbyReturn() override;

    bool playerInfoChanged = false;
    std::array<PlayerInfo, 10> players;
    RoomInfo currentRoomInfo;

    bool startPlayAreaReceived = false;
    std::deque<std::array<float, 3>> positionQueue;  // sender, x, y
    std::deque<MeetingEvent> meetQueue;
    std::deque<std::array<float, 3>> velocityQueue;  // sender, x, y
    std::deque<PunchEvent> punchQueue;
    std::deque<DialStopEvent> hitDialQueue;
    std::deque<PotionEvent> potionQueue;

    int32_t localPlayerNr = 0;

private:
    NetworkLogic();
    void joined(int playerNr);
    void raise(uint8_t code, relay::Table payload);
    void diagnostic(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void logRoomInfo() const;

    std::unique_ptr<relay::Client> client;
    std::string lastJoinedRoom;
    StateAccessor accessor;
    Input lastInput = INPUT_NONE;
};
