/*
 * Plays a second client for tests by turning each callback into a line of text. Connecting or
 * joining issues one request, services the client once and judges the outcome from what is known
 * by then, so an answer that needs a further service is not yet seen. The callbacks append to
 * heard_, and custom events also go to events_.
 */
#include "platform/relay/ScriptedPeer.h"

#include "platform/engine/Settings.h"
#include "platform/relay/Factory.h"

namespace relay {
namespace {

std::string withCode(const char* name, int code) { return std::string(name) + " " + std::to_string(code); }

}  // namespace

// Members are built in declaration order, so the client receives *this before events_ and heard_
// exist; no callback may run while it is being created.
ScriptedPeer::ScriptedPeer(std::shared_ptr<Hub> hub, std::string userId, std::string userName)
    : userId_(std::move(userId)), userName_(std::move(userName)),
      client_(hub->createClient(*this, ClientOptions{engine::Settings::get().relayAppId, "1.0"})) {}

ScriptedPeer::ScriptedPeer(std::string userId, std::string userName)
    : userId_(std::move(userId)), userName_(std::move(userName)),
      client_(createClient(*this, ClientOptions{engine::Settings::get().relayAppId, "1.0"})) {}

bool ScriptedPeer::connectNow() {
    client_->connect(ConnectOptions{userId_, userName_});
    client_->service();
    // Just the newest line is compared: a refusal such as "connectReturn 5", or another callback
    // after the answer, gives false.
    return client_->currentRoom() == nullptr && !heard_.empty() && heard_.back() == "connectReturn 0";
}

bool ScriptedPeer::joinRandomNow(const Table& expected, uint8_t maxPlayers) {
    client_->opJoinRandomRoom(expected, maxPlayers);
    client_->service();
    // The room tells the outcome; the error code itself is found in heard_.
    return client_->currentRoom() != nullptr;
}

bool ScriptedPeer::joinOrCreateNow(const std::string& name, const RoomOptions& options) {
    client_->opJoinOrCreateRoom(name, options);
    client_->service();
    return client_->currentRoom() != nullptr;
}

bool ScriptedPeer::rejoinNow(const std::string& name) {
    client_->opJoinRoom(name, true);
    client_->service();
    return client_->currentRoom() != nullptr;
}

void ScriptedPeer::connectReturn(int errorCode, const std::string&, const std::string&) { note(withCode("connectReturn", errorCode)); }
void ScriptedPeer::connectionErrorReturn(int errorCode) { note(withCode("connectionErrorReturn", errorCode)); }
void ScriptedPeer::disconnectReturn() { note("disconnectReturn"); }
void ScriptedPeer::joinRandomRoomReturn(int nr, int errorCode, const std::string&) {
    // Player 2 with error code 0 gives "joinRandomRoomReturn 2 0": the number first, then the
    // code.
    note(withCode("joinRandomRoomReturn", nr) + " " + std::to_string(errorCode));
}
void ScriptedPeer::joinOrCreateRoomReturn(int nr, int errorCode, const std::string&) {
    note(withCode("joinOrCreateRoomReturn", nr) + " " + std::to_string(errorCode));
}
void ScriptedPeer::joinRoomReturn(int nr, int errorCode, const std::string&) {
    note(withCode("joinRoomReturn", nr) + " " + std::to_string(errorCode));
}
void ScriptedPeer::leaveRoomReturn(int errorCode, const std::string&) { note(withCode("leaveRoomReturn", errorCode)); }
void ScriptedPeer::joinRoomEventAction(const Player& player) { note(withCode("joinRoomEventAction", player.number)); }
void ScriptedPeer::leaveRoomEventAction(int playerNr, bool isInactive) {
    note(withCode("leaveRoomEventAction", playerNr) + (isInactive ? " inactive" : " gone"));
}
void ScriptedPeer::customEventAction(int playerNr, uint8_t eventCode, const Value& payload) {
    note(withCode("customEventAction", eventCode));
    // The text line holds the event code alone, so the sender and a copy of the payload are kept
    // here, in the same order as the lines.
    events_.push_back({playerNr, eventCode, payload});
}
void ScriptedPeer::onRoomPropertiesChange(const Table&) { note("onRoomPropertiesChange"); }
void ScriptedPeer::onPlayerPropertiesChange(int playerNr, const Table&) { note(withCode("onPlayerPropertiesChange", playerNr)); }

}  // namespace relay
