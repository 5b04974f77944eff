#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace gameserver {

struct ConnectionLimits {
    // From the moment a connection waits for a request until that request (headers and body) is read.
    std::chrono::milliseconds requestTimeout{10000};
    // Bytes one request may send, its headers and any chunk framing included.
    size_t maxRequestBytes = 0;
    size_t workers = 64;
};

// An HTTP server that gives every request a deadline and a byte budget, so that a slow or endless
// sender frees its worker instead of holding it, and has workers enough for a few such senders.
class BoundedHttpServer : public httplib::Server {
public:
    explicit BoundedHttpServer(ConnectionLimits limits);

    // Listens on the port (0 takes a free one) with room for many connections at once; the port, or -1.
    int bindTo(const std::string& host, int port);

    // The socket of the connection the calling handler answers; -1 outside a handler.
    static int currentSocket();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits limits_;
};

}  // namespace gameserver
