#pragma once
#include <deque>
#include <map>
#include <optional>

#include "platform/relay/Client.h"
#include "platform/relay/Protocol.h"
#include "platform/relay/Wire.h"

namespace relay {

// What every back end shares: the client's state, its copy of the joined room and the dispatch of
// received messages to the listener. A back end only carries messages: `transmit` sends one to
// the relay, and `receive` queues what came back for the next `service`.
class MessageClient : public Client {
public:
    MessageClient(Listener& listener, ClientOptions options);

    bool connect(const ConnectOptions& options) override;
    void disconnect() override;
    void service() override;
    bool opJoinRandomRoom(const Table& expectedProperties, uint8_t maxPlayers) override;
    bool opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool opJoinRoom(const std::string& name, bool rejoin) override;
    bool opLeaveRoom(bool willComeBack) override;
    bool opLeaveLobby() override;
    bool opRaiseEvent(uint8_t code, const Value& payload) override;
    bool setRoomProperties(const Table& changes) override;
    bool setLocalPlayerProperties(const Table& changes) override;
    bool setRoomMaxPlayers(uint8_t maxPlayers) override;
    bool setRoomVisible(bool visible) override;
    bool setRoomOpen(bool open) override;
    const Room* currentRoom() const override;
    int32_t localPlayerNr() const override { return localPlayerNr_; }
    const std::string& userId() const override { return connectOptions_.userId; }
    void setDebugOutputLevel(int level) override { debugLevel_ = level; }

    // A message from the relay, or the transport's report that the connection broke.
    void receive(Message message);

protected:
    enum class Phase { Disconnected, Connecting, Connected, Joining, Joined, Leaving };

    // The transport: open a connection, carry one message (false: refused, nothing sent), close.
    virtual bool openTransport() = 0;
    virtual bool transmit(const Message& message) = 0;
    virtual void closeTransport() = 0;
    // Called first in every service: a transport reads what has arrived.
    virtual void poll() {}

    Phase phase() const { return phase_; }
    const ClientOptions& options() const { return options_; }
    const WireLimits& limits() const { return limits_; }

private:
    bool request(Phase needed, const Message& message);
    bool changeProperties(Kind kind, Table& properties, PropertySize& size, const Table& changes);
    PropertySize& playerPropertySize(const Player& player);
    bool join(const Message& message);
    void dispatch(const Message& message);
    void joinResult(const Table& body, int32_t error, const std::string& errorText);
    void roomMessage(const Message& message);
    void debug(int level, const std::string& text);

    Listener& listener_;
    ClientOptions options_;
    ConnectOptions connectOptions_;
    WireLimits limits_;
    Phase phase_ = Phase::Disconnected;
    std::optional<Room> room_;
    // The joined room's property tables, kept within what one message carries as the relay does.
    PropertySize roomPropertySize_;
    std::map<int32_t, PropertySize> playerPropertySizes_;  // by number, measured when first changed
    int32_t localPlayerNr_ = 0;
    int debugLevel_ = 3;
    std::deque<Message> inbox_;
};

}  // namespace relay
