#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/relay/MessageClient.h"

struct _ENetHost;
struct _ENetPeer;

namespace relay {

struct NetworkOptions {
    std::string address;         // "HOST:PORT" of a relay server
    uint32_t timeoutMs = 10000;  // the server silent this long counts as lost
};

// "HOST:PORT" with a port in 1..65535.
bool parseRelayAddress(const std::string& text, std::string& host, uint16_t& port);

// A client of `tools/relay-server` over ENet. `service` never waits: it reads what has arrived.
// Requests made before the connection stands wait and go out, in order, once it does.
class NetworkClient : public MessageClient {
public:
    NetworkClient(Listener& listener, const ClientOptions& options, NetworkOptions network);
    ~NetworkClient() override;

private:
    bool openTransport() override;
    bool transmit(const Message& message) override;
    void closeTransport() override;
    void poll() override;
    void lost(const std::string& why);
    void send(const std::string& wire);

    NetworkOptions network_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::vector<std::string> waiting_;
};

// From now on createClient gives network clients of the relay at `options.address`.
void useNetworkRelay(NetworkOptions options);

}  // namespace relay
