#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/relay/Client.h"
#include "platform/relay/Hub.h"

namespace relay {

// The other device, played by a test: a client of the hub that records everything it hears.
class ScriptedPeer : public Listener {
public:
    // The peer connects with the application id of the Settings, as the game does.
    ScriptedPeer(std::shared_ptr<Hub> hub, std::string userId, std::string userName = "Android");
    // A client of whatever back end createClient gives (the network one in integration tests).
    explicit ScriptedPeer(std::string userId, std::string userName = "Android");

    Client& client() { return *client_; }
    // Connects and services once; true when the connection stands.
    bool connectNow();
    // Services once after each join; true when the peer is in a room.
    bool joinRandomNow(const Table& expected, uint8_t maxPlayers);
    bool joinOrCreateNow(const std::string& name, const RoomOptions& options);
    bool rejoinNow(const std::string& name);
    void service() { client_->service(); }

    struct HeardEvent {
        int32_t sender;
        uint8_t code;
        Value payload;
    };
    const std::vector<HeardEvent>& events() const { return events_; }
    // Callback names in the order they ran, e.g. "connectReturn 0", "leaveRoomEventAction 1 inactive".
    const std::vector<std::string>& heard() const { return heard_; }
    void clearHeard() { heard_.clear(); events_.clear(); }

    void connectReturn(int errorCode, const std::string& errorText, const std::string& cluster) override;
    void connectionErrorReturn(int errorCode) override;
    void disconnectReturn() override;
    void joinRandomRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void joinOrCreateRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void joinRoomReturn(int localPlayerNr, int errorCode, const std::string& errorText) override;
    void leaveRoomReturn(int errorCode, const std::string& errorText) override;
    void joinRoomEventAction(const Player& player) override;
    void leaveRoomEventAction(int playerNr, bool isInactive) override;
    void customEventAction(int playerNr, uint8_t eventCode, const Value& payload) override;
    void onRoomPropertiesChange(const Table& changes) override;
    void onPlayerPropertiesChange(int playerNr, const Table& changes) override;

private:
    void note(const std::string& line) { heard_.push_back(line); }

    std::string userId_;
    std::string userName_;
    std::unique_ptr<Client> client_;
    std::vector<HeardEvent> events_;
    std::vector<std::string> heard_;
};

}  // namespace relay
