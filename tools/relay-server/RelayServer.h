#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>

#include "platform/relay/Core.h"
#include "platform/relay/Wire.h"

namespace relayserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8766;  // 0: any free port
    size_t maxClients = 64;
    size_t maxRooms = 32;
    size_t maxMessageBytes = 64 * 1024;
    size_t maxQueuedMessages = 256;       // sent to one client and not yet acknowledged
    size_t maxQueuedBytes = 1024 * 1024;  // the same, in bytes
    int32_t maxEmptyRoomTtlMs = 60000;    // how long a room without seats may be asked to live on
    uint32_t peerTimeoutMs = 10000;       // a client silent this long is gone
};

// The relay core served over ENet: one session per connected client, one message per reliable
// packet on one channel, so each client's messages arrive in the order they were sent.
class RelayServer {
public:
    explicit RelayServer(ServerOptions options);
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    bool start(std::string& error);
    // "HOST:PORT" it listens on, once started.
    std::string address() const;
    // Serves until `stop` turns true, then tells every client it is closing.
    void run(const std::atomic<bool>& stop);

private:
    using SessionId = relay::Core::SessionId;
    // What the server keeps for one of the host's peer slots; the peer's data points at it.
    struct Slot {
        SessionId session = 0;
        size_t queuedMessages = 0;  // sent and not yet acknowledged; ENet's packet free callback counts down
        size_t queuedBytes = 0;
        size_t oversizeBytes = 0;  // a message over the limit on its way in: the client is closed
    };

    static int intercept(ENetHost* host, ENetEvent* event);
    static void countDown(ENetPacket* packet);
    void handle(const ENetEvent& event);
    void welcome(ENetPeer* peer);
    void read(ENetPeer* peer, const ENetPacket& packet);
    void deliver(SessionId session, const relay::Message& message);
    void close(ENetPeer* peer, const std::string& reason);
    void closeRefused();
    void closeOversize();
    void forget(ENetPeer* peer);
    SessionId sessionOf(const ENetPeer* peer) const;
    Slot& slotOf(const ENetPeer* peer);

    ServerOptions options_;
    relay::WireLimits limits_;
    relay::Core core_;
    // Declared before the host, which frees its packets (and counts them down) when it is destroyed.
    std::vector<Slot> slots_;
    ENetHost* host_ = nullptr;
    std::unordered_map<SessionId, ENetPeer*> peers_;
    // Clients to close once the core is done with the message it is handling.
    std::vector<std::pair<SessionId, std::string>> toClose_;
};

}  // namespace relayserver
