/*
 * Drives one relay client through connecting, joining and leaving rooms, and turns its answers
 * into a state that other code polls. The connect and join requests go to the client and set a
 * transitional state at once; the matching callback settles it later. run has to be called again
 * and again, because it starts the first connection, applies the pending input and services the
 * client. The one object is made on first use and lives until shutdown or a test lets it go.
 */
#include "NetworkLogic.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/relay/Factory.h"

namespace {

// Diagnostics above this level (information) are dropped; errors and warnings are logged.
constexpr int kDebugOutputLevel = 2;
// About 5.8 days (500000000 / 86400000), so a player who drops out keeps the place that run's
// rejoin needs; a room with nobody in it is kept for ten seconds.
constexpr int32_t kPlayerTtlMs = 500000000;
constexpr int32_t kEmptyRoomTtlMs = 10000;

// The owner is a function-local static, built on the first call, so it does not depend on the
// order in which files initialise their globals. Returning a reference lets reset and swap act on
// the owner itself.
std::unique_ptr<NetworkLogic>& instance()
{
    static std::unique_ptr<NetworkLogic> logic;
    return logic;
}

// Wall-clock milliseconds kept to 32 bits and read as signed, so the text may be negative.
std::string clockReadingText()
{
    // The unsigned step keeps the low 32 bits: a reading of 4294967295 becomes -1 and 4294967296
    // becomes 0.
    const auto low = static_cast<uint32_t>(static_cast<uint64_t>(engine::Clock::get().nowMillis()));
    return std::to_string(static_cast<int32_t>(low));
}

// Serves both as the filter of a random join and as the properties of a new room, so a search and
// a created room agree on key names and value types.
relay::Table boardProperties(int boardsize, int winsequence)
{
    relay::Table properties;
    properties.set(std::string("boardsize"), relay::Value::int32(boardsize));
    properties.set(std::string("winsequence"), relay::Value::int32(winsequence));
    return properties;
}

// Saturates instead of wrapping: 300 becomes 255, where a bare cast would give 44, and -1 becomes
// 0.
uint8_t asByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// Ownership stays here. After shutdown or resetForTests the next call builds a new object in
// STATE_INITIALIZED, so a pointer must not be kept across those calls.
NetworkLogic* NetworkLogic::getInstance()
{
    if (!instance()) instance().reset(new NetworkLogic());
    return instance().get();
}

void NetworkLogic::resetForTests() { instance().reset(); }

void NetworkLogic::swapForTests(std::unique_ptr<NetworkLogic>& other) { instance().swap(other); }

void NetworkLogic::shutdown()
{
    // Asks the owner directly, since getInstance would create a client just to disconnect it.
    if (!instance()) return;
    instance()->disconnect();
    instance().reset();
}

const std::string& NetworkLogic::multiplayerAppId() { return engine::Settings::get().relayAppId; }

const std::string& NetworkLogic::multiplayerAppVersion()
{
    static const std::string version = "1.0";
    return version;
}

const std::string& NetworkLogic::multiplayerUserName()
{
    // connect sends this as the player name, and listAllPlayer copies a player's name into the
    // entry's platform.
    static const std::string name = "Android";
    return name;
}

const std::string& NetworkLogic::multiplayerUserId()
{
    // Read at the first call and then kept, so a later connect in the same process presents the
    // same id.
    static const std::string userId = clockReadingText();
    return userId;
}

NetworkLogic::NetworkLogic()
    : client(relay::createClient(*this, relay::ClientOptions{multiplayerAppId(), multiplayerAppVersion()}))
{
    client->setDebugOutputLevel(kDebugOutputLevel);
}

void NetworkLogic::run()
{
    // Both tests below use the state at entry, so one call takes at most one of the two steps.
    const State state = getState();
    const Input input = lastInput;
    if (state == STATE_INITIALIZED) connect();
    if (state == STATE_CONNECTED && input == INPUT_2 && !lastJoinedRoom.empty()) {
        client->opJoinRoom(lastJoinedRoom, true);
        accessor.setState(STATE_JOINING);
    }
    // Cleared whether or not it was applied: an INPUT_2 given before STATE_CONNECTED is lost and
    // must be set again. Clearing before service keeps an input that a callback sets for the next
    // run.
    lastInput = INPUT_NONE;
    client->service();
}

// run calls this from STATE_INITIALIZED only, so after a disconnect the connection comes back only
// if connect is called again.
void NetworkLogic::connect()
{
    client->connect(relay::ConnectOptions{multiplayerUserId(), multiplayerUserName()});
    accessor.setState(STATE_CONNECTING);
}

void NetworkLogic::opJoinRandomRoom(int maxPlayers, int boardsize, int winsequence)
{
    client->opJoinRandomRoom(boardProperties(boardsize, winsequence), asByte(maxPlayers));
    // Setting the state after the request is sound because answers arrive only during service; an
    // answer given inside the call would be overwritten here.
    accessor.setState(STATE_JOINING);
}

void NetworkLogic::opJoinOrCreateRoom(const std::string& name, int maxPlayers, int boardsize, int winsequence)
{
    relay::RoomOptions options;
    options.isVisible = true;
    options.isOpen = true;
    options.maxPlayers = asByte(maxPlayers);
    options.customRoomProperties = boardProperties(boardsize, winsequence);
    // Names the same keys boardProperties sets, which are the ones opJoinRandomRoom filters by.
    options.propsListedInLobby = {"boardsize", "winsequence"};
    options.playerTtlMs = kPlayerTtlMs;
    options.emptyRoomTtlMs = kEmptyRoomTtlMs;
    options.publishUserId = false;
    // An empty name is replaced by a fresh clock reading at each call, unlike the user id.
    client->opJoinOrCreateRoom(name.empty() ? clockReadingText() : name, options);
    accessor.setState(STATE_JOINING);
}

// Leaves the state alone; STATE_LEFT or STATE_DISCONNECTING is set when leaveRoomReturn brings the
// answer.
bool NetworkLogic::opLeaveRoom() { return client->opLeaveRoom(true); }

bool NetworkLogic::opLeaveLobby() { return client->opLeaveLobby(); }

// The room and the lobby are left first because both requests need the connection. The state
// changes only when disconnectReturn arrives.
void NetworkLogic::disconnect()
{
    client->opLeaveRoom(false);
    client->opLeaveLobby();
    client->disconnect();
}

// Text beyond 511 characters is cut, and vsnprintf still terminates it. The level is tested before
// any formatting; debugReturn does no such test of its own.
void NetworkLogic::diagnostic(int level, const char* format, ...)
{
    if (level > kDebugOutputLevel) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    debugReturn(level, text);
}

void NetworkLogic::debugReturn(int level, const std::string& text)
{
    engine::log("NetworkLogic [%d]: %s", level, text.c_str());
}

void NetworkLogic::connectReturn(int errorCode, const std::string& errorText, const std::string& cluster)
{
    if (errorCode != 0) {
        // The relay's text is passed as an argument, not as the format, so a percent sign in it is
        // printed and not interpreted.
        diagnostic(1, "%s", errorText.c_str());
        accessor.setState(STATE_DISCONNECTING);
        return;
    }
    // Level 3 is above kDebugOutputLevel, so this message is dropped unless that constant is
    // raised.
    diagnostic(3, "connected to cluster %s", cluster.c_str());
    accessor.setState(STATE_CONNECTED);
}

void NetworkLogic::connectionErrorReturn(int errorCode)
{
    diagnostic(1, "code: %d", errorCode);
    accessor.setState(STATE_DISCONNECTED);
}

void NetworkLogic::disconnectReturn() { accessor.setState(STATE_DISCONNECTED); }

// The shared success path of the three joins. It remembers the room's name for a later rejoin; if
// the client has no current room, the earlier name stays.
void NetworkLogic::joined(int playerNr)
{
    if (const relay::Room* room = client->currentRoom()) lastJoinedRoom = room->name;
    localPlayerNr = playerNr;
    diagnostic(3, "localPlayerNr: %d", playerNr);
    accessor.setState(STATE_JOINED);
}

void NetworkLogic::joinRandomRoomReturn(int playerNr, int errorCode, const std::string& errorText)
{
    if (errorCode == 0) return joined(playerNr);
    diagnostic(1, "%s", errorText.c_str());
    accessor.setState(STATE_JOIN_FAILED);
}

void NetworkLogic::joinOrCreateRoomReturn(int playerNr, int errorCode, const std::string& errorText)
{
    if (errorCode == 0) return joined(playerNr);
    diagnostic(1, "%s", errorText.c_str());
    // Goes back to STATE_CONNECTED, while the other two joins end in STATE_JOIN_FAILED, where run
    // would not apply an INPUT_2.
    accessor.setState(STATE_CONNECTED);
}

void NetworkLogic::joinRoomReturn(int playerNr, int errorCode, const std::string& errorText)
{
    if (errorCode == 0) return joined(playerNr);
    // The room is gone or will not take us back: it is not tried again.
    lastJoinedRoom.clear();
    diagnostic(1, "%s", errorText.c_str());
    accessor.setState(STATE_JOIN_FAILED);
}

void NetworkLogic::leaveRoomReturn(int errorCode, const std::string& errorText)
{
    if (errorCode != 0) {
        diagnostic(1, "%s", errorText.c_str());
        accessor.setState(STATE_DISCONNECTING);
        return;
    }
    // lastJoinedRoom is kept, so INPUT_2 can still return to the room once the state is
    // STATE_CONNECTED again.
    accessor.setState(STATE_LEFT);
}

// Client and server errors are only logged; the state changes through connectionErrorReturn and
// the request callbacks.
void NetworkLogic::clientErrorReturn(int errorCode) { diagnostic(1, "code: %d", errorCode); }

void NetworkLogic::serverErrorReturn(int errorCode) { diagnostic(1, "code: %d", errorCode); }

void NetworkLogic::warningReturn(int warningCode) { diagnostic(2, "code: %d", warningCode); }

void NetworkLogic::joinRoomEventAction(const relay::Player& player)
{
    diagnostic(3, "%s joined the game", player.name.c_str());
}

// Nothing is queued for a departure; isPlayerInActive finds it in the room's player list.
void NetworkLogic::leaveRoomEventAction(int, bool) { diagnostic(3, "leaveRoomEventAction"); }

void NetworkLogic::leaveLobbyReturn() { diagnostic(3, "leaveLobbyReturn"); }
