/*
 * Carries relay messages over one ENet connection: openTransport starts connecting, transmit
 * encodes requests, and poll turns network events into messages for receive. Requests made before
 * the connect event are kept as encoded bytes in waiting_ and sent from poll. host_ tells whether
 * the transport exists, and connected_ whether requests may go straight to the peer. Failures seen
 * by poll end in lost, which closes the transport and then delivers a ConnectionLost message.
 */
#include "platform/relay/NetworkClient.h"

#include <enet/enet.h>

#include <cstdlib>

#include "platform/engine/Log.h"
#include "platform/relay/Factory.h"
#include "platform/relay/Wire.h"

namespace relay {
namespace {

// The static result is computed once, so a failed start is remembered and not tried again;
// enet_deinitialize is registered only after success.
bool initialiseOnce() {
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

}  // namespace

bool parseRelayAddress(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep the number within a long, and the digit test refuses the signs and
    // spaces strtol would accept. "box:70000" passes here but fails the range test below; host and
    // port stay untouched on failure.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long number = std::strtol(digits.c_str(), nullptr, 10);
    if (number < 1 || number > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(number);
    return true;
}

NetworkClient::NetworkClient(Listener& listener, const ClientOptions& options, NetworkOptions network)
    : MessageClient(listener, options), network_(std::move(network)) {}

// A virtual call from the base destructor would no longer reach this override, so the transport is
// closed here.
NetworkClient::~NetworkClient() { closeTransport(); }

bool NetworkClient::openTransport() {
    std::string hostName;
    uint16_t port = 0;
    ENetAddress address{};
    if (!parseRelayAddress(network_.address, hostName, port) || !initialiseOnce() ||
        enet_address_set_host(&address, hostName.c_str()) != 0) {
        engine::log("relay: cannot reach the relay at \"%s\"", network_.address.c_str());
        return false;
    }
    address.port = port;
    host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host_) return false;
    host_->maximumPacketSize = limits().maxBytes;
    peer_ = enet_host_connect(host_, &address, 1, 0);
    if (!peer_) {
        closeTransport();
        return false;
    }
    // With minimum and maximum equal, timeoutMs decides when an unanswering peer is dropped; the
    // zero leaves ENet's default retry limit in force.
    enet_peer_timeout(peer_, 0, network_.timeoutMs, network_.timeoutMs);
    return true;
}

bool NetworkClient::transmit(const Message& message) {
    if (!host_) return false;
    std::optional<std::string> wire = encodeMessage(message, limits());
    if (!wire) {
        engine::log("relay: a request of kind %d is over the message limits; not sent", static_cast<int>(message.kind));
        return false;
    }
    if (connected_)
        send(*wire);
    else
        waiting_.push_back(std::move(*wire));
    return true;
}

void NetworkClient::send(const std::string& wire) {
    ENetPacket* packet = enet_packet_create(wire.data(), wire.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet takes over the packet once it is queued; after a refusal it is still ours to free.
    if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
}

void NetworkClient::closeTransport() {
    if (!host_) return;
    if (connected_) {
        enet_host_flush(host_);  // a last request, such as a disconnect, still goes out
        enet_peer_disconnect_now(peer_, 0);
    }
    // Destroying the host frees its peer too, so both pointers are cleared; the null host_ makes a
    // second call return at once.
    enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    connected_ = false;
    waiting_.clear();
}

void NetworkClient::poll() {
    ENetEvent event;
    while (host_) {
        const int got = enet_host_service(host_, &event, 0);
        if (got < 0) return lost("the network failed");
        if (got == 0) break;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            connected_ = true;
            for (const std::string& wire : waiting_) send(wire);
            waiting_.clear();
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            return lost("the relay closed the connection or stopped answering");
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            std::string error;
            const std::string_view bytes(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
            std::optional<Message> message = decodeMessage(bytes, error, limits());
            // The decoded message owns copies of its texts, so the packet can go before the result
            // is used.
            enet_packet_destroy(event.packet);
            if (!message) return lost("a message from the relay that cannot be read: " + error);
            receive(std::move(*message));
        }
    }
    if (host_) enet_host_flush(host_);
}

void NetworkClient::lost(const std::string& why) {
    engine::log("relay: connection lost: %s", why.c_str());
    // Closing comes first, so whatever runs from receive finds no host and an empty waiting list.
    closeTransport();
    Message message{Kind::ConnectionLost, {}};
    message.body.set(kError, Value::int32(kConnectionLost));
    message.body.set(kErrorText, Value::text(errorText(kConnectionLost)));
    receive(std::move(message));
}

void useNetworkRelay(NetworkOptions options) {
    setClientFactory([options](Listener& listener, const ClientOptions& clientOptions) -> std::unique_ptr<Client> {
        return std::make_unique<NetworkClient>(listener, clientOptions, options);
    });
}

}  // namespace relay
