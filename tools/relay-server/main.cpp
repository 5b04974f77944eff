// Local relay server: `relay-server [--port N] [--host ADDR] [limits]`, serving until SIGINT or SIGTERM.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/relay-server/RelayServer.h"

namespace {

std::atomic<bool> stopRequested{false};

// Does nothing but set the flag, because very little else is permitted inside a signal handler;
// `run` watches the flag and does the actual closing on the main thread.
void requestStop(int) { stopRequested = true; }

void printUsage() {
    std::fprintf(stderr,
                 "usage: relay-server [--port N] [--host ADDR] [--max-clients N] [--max-rooms N] "
                 "[--max-message-bytes N] [--max-queued N] [--max-queued-bytes N] "
                 "[--max-empty-room-ttl-ms N] [--timeout-ms N]\n");
}

// Accepts `text` only if all of it is one decimal number within `low` to `high`. "80x" leaves
// `end` on the x and an empty string leaves `end` at `text`, so both fail. A number too big for
// long is clamped by strtol to its largest value, which the range check refuses as long as `high`
// is below that. `out` is written only on success.
bool parseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// The range is checked as a long before the cast, so the limits passed in must fit T or the cast
// could change the value. On failure the field keeps its default.
template <typename T>
bool setNumber(const char* text, long low, long high, T& field) {
    long value = 0;
    if (!parseNumber(text, low, high, value)) return false;
    field = static_cast<T>(value);
    return true;
}

// Arguments are taken in pairs, so a flag at the end without a value fails. A repeated flag
// overwrites the earlier value.
bool parseArguments(int argc, char** argv, relayserver::ServerOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        // Stays false when no flag below matches, so an unknown flag is refused by the same check
        // as a bad value.
        bool ok = false;
        if (flag == "--port")
            ok = setNumber(value, 0, 65535, options.port);
        else if (flag == "--host")
            ok = (options.host = value, !options.host.empty());
        else if (flag == "--max-clients")
            ok = setNumber(value, 1, 4000, options.maxClients);
        else if (flag == "--max-rooms")
            ok = setNumber(value, 1, 100000, options.maxRooms);
        else if (flag == "--max-message-bytes")
            ok = setNumber(value, 64, 16 * 1024 * 1024, options.maxMessageBytes);
        else if (flag == "--max-queued")
            ok = setNumber(value, 1, 1000000, options.maxQueuedMessages);
        else if (flag == "--max-queued-bytes")
            ok = setNumber(value, 64, 1024L * 1024 * 1024, options.maxQueuedBytes);
        else if (flag == "--max-empty-room-ttl-ms")
            ok = setNumber(value, 0, 86400000, options.maxEmptyRoomTtlMs);
        else if (flag == "--timeout-ms")
            ok = setNumber(value, 100, 600000, options.peerTimeoutMs);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    relayserver::ServerOptions options;
    if (!parseArguments(argc, argv, options)) {
        printUsage();
        return 2;
    }
    // Line buffering lets a program reading stdout through a pipe see the listening line at once,
    // not when a buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    relayserver::RelayServer server(options);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "relay-server: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // Printed only after `start` succeeded, since the address is known from then on; with `--port
    // 0` this line tells the caller which port was chosen.
    std::printf("relay-server listening on %s\n", server.address().c_str());
    server.run(stopRequested);
    return 0;
}
