/*
 * Carries messages between ENet clients and the relay core in one loop. run() services the host,
 * handle() turns connects, packets and disconnects into calls on the core, and the core answers
 * through deliver(), which queues reliable packets. Each ENet peer has a Slot at the same index in
 * slots_, with its session and queue counts, and peers_ leads from a session back to its peer.
 * intercept() and deliver() run inside calls of ENet or the core, so they just mark a client;
 * closeOversize() and closeRefused() close it afterwards. start() must succeed before run() or
 * address() is called.
 */
#include "tools/relay-server/RelayServer.h"

#include <enet/protocol.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace relayserver {
namespace {

// Slots beyond the client cap, so that a client over it hears why it is refused.
constexpr size_t kRefusalSlots = 4;
// Without traffic the loop still comes round after this wait, to look at the stop flag and let the
// core expire what is due.
constexpr uint32_t kServiceWaitMs = 50;

// A steady clock, so that setting the system time cannot shift the core's deadlines.
int64_t steadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

template <typename T>
T readAt(const enet_uint8* data) {
    // Copied rather than cast, since the bytes of a datagram need not be aligned for T.
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The length of what a send command carries, and of the whole message when it is a fragment's.
struct Carried {
    size_t data = 0;
    size_t message = 0;
};

Carried carriedBy(const ENetProtocol& command) {
    switch (command.header.command & ENET_PROTOCOL_COMMAND_MASK) {
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: {
        const size_t length = ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
        return {length, length};
    }
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: {
        const size_t length = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
        return {length, length};
    }
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: {
        const size_t length = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
        return {length, length};
    }
    // A fragment names the total as well as its own piece: 1200 bytes of a 100000-byte message
    // give {1200, 100000}, so the first fragment to arrive already shows the full size.
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
        return {ENET_NET_TO_HOST_16(command.sendFragment.dataLength),
                ENET_NET_TO_HOST_32(command.sendFragment.totalLength)};
    // Other commands have nothing after their fixed part, so the walk in oversizeMessage() moves
    // on by the command size alone.
    default:
        return {};
    }
}

// The connected peer a datagram comes from, as ENet itself would take it, or null.
ENetPeer* senderOf(ENetHost& host, size_t& headerSize) {
    if (host.receivedDataLength < sizeof(enet_uint16)) return nullptr;
    const enet_uint16 field = ENET_NET_TO_HOST_16(readAt<enet_uint16>(host.receivedData));
    // The first two bytes pack flags, session and peer number: 0x9003 is the sent-time flag,
    // session 1 and peer 3. A datagram asking for a new connection has a number beyond the peers
    // and so yields null below.
    const size_t flags = field & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const size_t session = (field & ENET_PROTOCOL_HEADER_SESSION_MASK) >> ENET_PROTOCOL_HEADER_SESSION_SHIFT;
    const size_t id = field & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // A compressed datagram is dropped by ENet itself: the host has no compressor.
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) || id >= host.peerCount) return nullptr;
    ENetPeer* peer = &host.peers[id];
    // Slots are reused, so the address and session number must match too, or a late datagram of an
    // earlier connection would be charged to the present client.
    if (peer->state != ENET_PEER_STATE_CONNECTED || peer->address.host != host.receivedAddress.host ||
        peer->address.port != host.receivedAddress.port || session != peer->incomingSessionID)
        return nullptr;
    headerSize = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : sizeof(enet_uint16);
    return peer;
}

// The size of a message over the host's packet limit that the datagram begins or carries, or 0.
// ENet drops such a message without a word and stalls the channel, so it is caught here first.
size_t oversizeMessage(const ENetHost& host, size_t at) {
    const size_t length = host.receivedDataLength;
    while (at + sizeof(ENetProtocolCommandHeader) <= length) {
        const enet_uint8 number = host.receivedData[at] & ENET_PROTOCOL_COMMAND_MASK;
        const size_t size = number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
        // An unknown or truncated command ends the walk, because the place of the next one can no
        // longer be told; ENet then deals with the datagram.
        if (size == 0 || at + size > length) return 0;
        ENetProtocol command{};
        // Copies just this command's bytes, as the union is larger than most commands and could
        // reach past the data received.
        std::memcpy(&command, host.receivedData + at, size);
        const Carried carried = carriedBy(command);
        // A message of exactly the limit passes.
        if (carried.message > host.maximumPacketSize) return carried.message;
        // After a 4-byte header, a reliable send of 6 bytes carrying 100 puts the next command at
        // 110. A length running past the end stops the loop.
        at += size + carried.data;
    }
    return 0;
}

std::string describe(const ENetPeer* peer) {
    char host[64] = "?";
    enet_address_get_host_ip(&peer->address, host, sizeof host);
    return std::string(host) + ":" + std::to_string(peer->address.port);
}

// Relies on the order of relay::Kind: a request kind placed outside this range would get its
// sender closed by read().
bool isRequest(relay::Kind kind) { return kind >= relay::Kind::Connect && kind <= relay::Kind::SetRoomSettings; }

}  // namespace

// A datagram carrying a message over the limit marks its sender for closing and goes no further.
int RelayServer::intercept(ENetHost* host, ENetEvent*) {
    size_t headerSize = 0;
    ENetPeer* peer = senderOf(*host, headerSize);
    // Refused and forgotten peers have null data, so they are not marked.
    auto* slot = peer ? static_cast<Slot*>(peer->data) : nullptr;
    const size_t oversize = slot ? oversizeMessage(*host, headerSize) : 0;
    if (oversize == 0) return 0;
    slot->oversizeBytes = oversize;
    // Returning 1 tells ENet the datagram is dealt with; 0 lets it be handled as usual.
    return 1;
}

// ENet calls this when it frees a packet, whether delivered or discarded with its peer. The guards
// keep the counts from wrapping below zero if welcome() has reset the slot in between.
void RelayServer::countDown(ENetPacket* packet) {
    auto* slot = static_cast<Slot*>(packet->userData);
    if (!slot || slot->queuedMessages == 0) return;
    --slot->queuedMessages;
    slot->queuedBytes -= std::min(slot->queuedBytes, packet->dataLength);
}

// Members are initialised in the order of their declaration, so options_ and limits_ must be
// declared before core_. The callback captures this, so the object must stay where it was built.
RelayServer::RelayServer(ServerOptions options)
    : options_(std::move(options)),
      limits_{options_.maxMessageBytes},
      core_(steadyMillis, [this](SessionId session, const relay::Message& message) { deliver(session, message); },
            {options_.maxRooms, options_.maxEmptyRoomTtlMs, limits_}) {}

RelayServer::~RelayServer() {
    // Destroying the host frees the queued packets, which calls countDown() on their slots, so
    // slots_ must still exist here.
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
    // One channel, with no bandwidth limit either way.
    host_ = enet_host_create(&address, slots, 1, 0, 0);
    if (!host_) {
        error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
        return false;
    }
    // No message over the limit is buffered: the intercept refuses it as its first datagram comes.
    host_->maximumPacketSize = options_.maxMessageBytes;
    // Received data waiting for one peer is held to eight messages of the largest size.
    host_->maximumWaitingData = options_.maxMessageBytes * 8;
    host_->intercept = intercept;
    // Must have one entry per ENet peer and must not be resized while the host lives: peers and
    // queued packets hold pointers into it.
    slots_.assign(slots, Slot{});
    return true;
}

std::string RelayServer::address() const {
    ENetAddress bound{};
    // With port 0 the system picks the port on binding, so the socket is asked first and the
    // host's own address is the fallback.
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
            // Handling one event can overrun the queues of other clients, so they are closed
            // before the next event is read.
            closeRefused();
            got = enet_host_service(host_, &event, 0);
        }
        closeOversize();
        core_.expire();
        // Both steps above can make the core send messages, and so mark more clients.
        closeRefused();
        enet_host_flush(host_);
    }
    // This raises no disconnect event, so peers_ stays unchanged while it is walked.
    for (const auto& [session, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    std::printf("relay-server: stopped\n");
}

void RelayServer::handle(const ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        return welcome(event.peer);
    case ENET_EVENT_TYPE_RECEIVE:
        read(event.peer, *event.packet);
        // A received packet belongs to the receiver; read() just views its bytes and must not keep
        // them.
        enet_packet_destroy(event.packet);
        return;
    case ENET_EVENT_TYPE_DISCONNECT: {
        const SessionId session = sessionOf(event.peer);
        // A refused client has no session in the core, so there is nothing to undo.
        if (session == 0) return;
        std::printf("relay-server: client %u (%s) left\n", session, describe(event.peer).c_str());
        // Forgotten first, so that whatever the core sends this session while closing it finds no
        // peer.
        forget(event.peer);
        core_.closeSession(session);
        return;
    }
    case ENET_EVENT_TYPE_NONE:
        return;
    }
}

void RelayServer::welcome(ENetPeer* peer) {
    // Clears the counts and the oversize mark left by the slot's former client.
    slotOf(peer) = Slot{};
    // 0 keeps ENet's default retry limit. With equal minimum and maximum, a client that leaves a
    // reliable packet unacknowledged for peerTimeoutMs is dropped.
    enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
    if (peers_.size() >= options_.maxClients) {
        std::printf("relay-server: refusing %s: already %zu clients\n", describe(peer).c_str(), peers_.size());
        relay::Message full{relay::Kind::ConnectResult, {}};
        full.body.set(relay::kError, relay::Value::int32(relay::kRelayFull));
        full.body.set(relay::kErrorText, relay::Value::text(relay::errorText(relay::kRelayFull)));
        if (auto wire = relay::encodeMessage(full, limits_))
            enet_peer_send(peer, 0, enet_packet_create(wire->data(), wire->size(), ENET_PACKET_FLAG_RELIABLE));
        // Waits until the refusal has been sent; disconnecting at once would discard it. The
        // peer's data stays null, so read() ignores what it sends meanwhile.
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    const SessionId session = core_.openSession();
    slotOf(peer).session = session;
    peer->data = &slotOf(peer);
    peers_[session] = peer;
    std::printf("relay-server: client %u connected from %s\n", session, describe(peer).c_str());
}

void RelayServer::read(ENetPeer* peer, const ENetPacket& packet) {
    const SessionId session = sessionOf(peer);
    if (session == 0) return;
    std::string error;
    const std::string_view bytes(reinterpret_cast<const char*>(packet.data), packet.dataLength);
    std::optional<relay::Message> message = relay::decodeMessage(bytes, error, limits_);
    if (message && !isRequest(message->kind))
        error = "a message of kind " + std::to_string(static_cast<int>(message->kind)) + " that only the relay sends";
    if (!message || !error.empty()) return close(peer, error);
    const std::string refused = core_.receive(session, *message);
    if (!refused.empty()) close(peer, refused);
}

void RelayServer::deliver(SessionId session, const relay::Message& message) {
    auto found = peers_.find(session);
    if (found == peers_.end()) return;
    ENetPeer* peer = found->second;
    const std::optional<std::string> wire = relay::encodeMessage(message, limits_);
    if (!wire) {
        std::printf("relay-server: dropped a message of kind %d for client %u: over the message limits\n",
                    static_cast<int>(message.kind), session);
        return;
    }
    Slot& slot = slotOf(peer);
    // Reaching the byte limit exactly is allowed: with a limit of 1000 and 900 waiting, 100 more
    // are queued and 101 close the client.
    if (slot.queuedMessages >= options_.maxQueuedMessages ||
        slot.queuedBytes + wire->size() > options_.maxQueuedBytes) {
        // Closing here would call back into the core in the middle of its own call. A session may
        // be listed several times; closeRefused() skips it once it is gone.
        toClose_.emplace_back(session, std::to_string(slot.queuedMessages) + " messages of " +
                                           std::to_string(slot.queuedBytes) + " bytes wait for it: it does not read");
        return;
    }
    ENetPacket* packet = enet_packet_create(wire->data(), wire->size(), ENET_PACKET_FLAG_RELIABLE);
    packet->userData = &slot;
    packet->freeCallback = countDown;
    // Counted before sending, because destroying the packet after a failed send runs countDown(),
    // which takes the same amounts back.
    ++slot.queuedMessages;
    slot.queuedBytes += wire->size();
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

// Reads the session before forget() detaches it. No disconnect event follows
// enet_peer_disconnect_now(), so the core is told here, last, when messages to this session no
// longer find a peer.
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
        // Copied and removed before closing, since close() can add entries and move the list's
        // storage.
        auto [session, reason] = toClose_.back();
        toClose_.pop_back();
        auto found = peers_.find(session);
        if (found != peers_.end()) close(found->second, reason);
    }
}

void RelayServer::closeOversize() {
    for (size_t index = 0; index < slots_.size(); ++index) {
        Slot& slot = slots_[index];
        // The mark outlives the close until welcome() resets the slot, so the lookup in peers_
        // prevents closing the same client twice.
        if (slot.oversizeBytes == 0 || slot.session == 0 || !peers_.count(slot.session)) continue;
        close(&host_->peers[index], "a message of " + std::to_string(slot.oversizeBytes) +
                                        " bytes, over the limit of " + std::to_string(options_.maxMessageBytes));
    }
}

void RelayServer::forget(ENetPeer* peer) {
    // Must come before the data is cleared, as the session is read through it. The slot itself is
    // left alone, because queued packets still point to it.
    peers_.erase(sessionOf(peer));
    peer->data = nullptr;
}

// 0 stands for no session, so the core must not hand it out as one.
RelayServer::SessionId RelayServer::sessionOf(const ENetPeer* peer) const {
    const auto* slot = static_cast<const Slot*>(peer->data);
    return slot ? slot->session : 0;
}

RelayServer::Slot& RelayServer::slotOf(const ENetPeer* peer) {
    // ENet keeps its peers in one array, so the distance from its start is the index: &peers[3]
    // gives slots_[3].
    return slots_[static_cast<size_t>(peer - host_->peers)];
}

}  // namespace relayserver
