#include "tools/relay-server/RelayServer.h"

#include <chrono>
#include <cstdio>

namespace relayserver {
namespace {

// Slots beyond the client cap, so that a client over it hears why it is refused.
constexpr size_t kRefusalSlots = 4;
constexpr uint32_t kServiceWaitMs = 50;

int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void countDown(ENetPacket* packet) {
    auto* count = static_cast<size_t*>(packet->userData);
    if (count && *count > 0) --*count;
}

std::string describe(const ENetPeer* peer) {
    char host[64] = "?";
    enet_address_get_host_ip(&peer->address, host, sizeof host);
    return std::string(host) + ":" + std::to_string(peer->address.port);
}

bool isRequest(relay::Kind kind) { return kind >= relay::Kind::Connect && kind <= relay::Kind::SetRoomSettings; }

}  // namespace

RelayServer::RelayServer(ServerOptions options)
    : options_(std::move(options)),
      limits_{options_.maxMessageBytes},
      core_(steadyMillis, [this](SessionId session, const relay::Message& message) { deliver(session, message); },
            options_.maxRooms) {}

RelayServer::~RelayServer() {
    if (host_) enet_host_destroy(host_);
    enet_deinitialize();
}

bool RelayServer::start(std::string& error) {
    if (enet_initialize() != 0) {
        error = "cannot initialise the network library";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, options_.host.c_str()) != 0) {
        error = "cannot resolve " + options_.host;
        return false;
    }
    address.port = static_cast<enet_uint16>(options_.port);
    const size_t slots = options_.maxClients + kRefusalSlots;
    host_ = enet_host_create(&address, slots, 1, 0, 0);
    if (!host_) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    // ENet drops far larger packets before buffering them; ours up to there are read and refused.
    host_->maximumPacketSize = options_.maxMessageBytes * 4;
    host_->maximumWaitingData = options_.maxMessageBytes * 8;
    queued_.assign(slots, 0);
    return true;
}

std::string RelayServer::address() const {
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) != 0) bound = host_->address;
    char ip[64] = "?";
    enet_address_get_host_ip(&bound, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(bound.port);
}

void RelayServer::run(const std::atomic<bool>& stop) {
    while (!stop) {
        ENetEvent event;
        int got = enet_host_service(host_, &event, kServiceWaitMs);
        while (got > 0) {
            handle(event);
            closeRefused();
            got = enet_host_service(host_, &event, 0);
        }
        core_.expire();
        closeRefused();
        enet_host_flush(host_);
    }
    for (const auto& [session, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    std::printf("relay-server: stopped\n");
}

void RelayServer::handle(const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: return welcome(event.peer);
        case ENET_EVENT_TYPE_RECEIVE:
            read(event.peer, *event.packet);
            enet_packet_destroy(event.packet);
            return;
        case ENET_EVENT_TYPE_DISCONNECT: {
            const SessionId session = sessionOf(event.peer);
            if (session == 0) return;
            std::printf("relay-server: client %u (%s) left\n", session, describe(event.peer).c_str());
            forget(event.peer);
            core_.closeSession(session);
            return;
        }
        case ENET_EVENT_TYPE_NONE: return;
    }
}

void RelayServer::welcome(ENetPeer* peer) {
    queued(peer) = 0;
    enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
    if (peers_.size() >= options_.maxClients) {
        std::printf("relay-server: refusing %s: already %zu clients\n", describe(peer).c_str(), peers_.size());
        relay::Message full{relay::Kind::ConnectResult, {}};
        full.body.set(relay::kError, relay::Value::int32(relay::kRelayFull));
        full.body.set(relay::kErrorText, relay::Value::text(relay::errorText(relay::kRelayFull)));
        if (auto wire = relay::encodeMessage(full, limits_))
            enet_peer_send(peer, 0, enet_packet_create(wire->data(), wire->size(), ENET_PACKET_FLAG_RELIABLE));
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    const SessionId session = core_.openSession();
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(session));
    peers_[session] = peer;
    std::printf("relay-server: client %u connected from %s\n", session, describe(peer).c_str());
}

void RelayServer::read(ENetPeer* peer, const ENetPacket& packet) {
    const SessionId session = sessionOf(peer);
    if (session == 0) return;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(packet.data), packet.dataLength);
    std::optional<relay::Message> message = relay::decodeMessage(bytes, error, limits_);
    if (message && !isRequest(message->kind)) error = "a message of kind " + std::to_string(static_cast<int>(message->kind)) + " that only the relay sends";
    if (!message || !error.empty()) return close(peer, error);
    core_.receive(session, *message);
}

void RelayServer::deliver(SessionId session, const relay::Message& message) {
    auto found = peers_.find(session);
    if (found == peers_.end()) return;
    ENetPeer* peer = found->second;
    size_t& inFlight = queued(peer);
    if (inFlight >= options_.maxQueuedMessages) {
        toClose_.emplace_back(session, std::to_string(inFlight) + " messages wait for it: it does not read");
        return;
    }
    const std::optional<std::string> wire = relay::encodeMessage(message, limits_);
    if (!wire) {
        std::printf("relay-server: dropped a message of kind %d for client %u: over the message limits\n",
                    static_cast<int>(message.kind), session);
        return;
    }
    ENetPacket* packet = enet_packet_create(wire->data(), wire->size(), ENET_PACKET_FLAG_RELIABLE);
    packet->userData = &inFlight;
    packet->freeCallback = countDown;
    ++inFlight;
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void RelayServer::close(ENetPeer* peer, const std::string& reason) {
    const SessionId session = sessionOf(peer);
    std::printf("relay-server: closing client %u (%s): %s\n", session, describe(peer).c_str(), reason.c_str());
    forget(peer);
    enet_peer_disconnect_now(peer, 0);
    core_.closeSession(session);
}

// Closing a client tells the others of its room, which may in turn overrun another's queue.
void RelayServer::closeRefused() {
    while (!toClose_.empty()) {
        auto [session, reason] = toClose_.back();
        toClose_.pop_back();
        auto found = peers_.find(session);
        if (found != peers_.end()) close(found->second, reason);
    }
}

void RelayServer::forget(ENetPeer* peer) {
    peers_.erase(sessionOf(peer));
    peer->data = nullptr;
}

RelayServer::SessionId RelayServer::sessionOf(const ENetPeer* peer) const {
    return static_cast<SessionId>(reinterpret_cast<uintptr_t>(peer->data));
}

size_t& RelayServer::queued(const ENetPeer* peer) { return queued_[static_cast<size_t>(peer - host_->peers)]; }

}  // namespace relayserver
