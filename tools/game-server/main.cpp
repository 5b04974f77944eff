// Local game server: `game-server [--port N] [--db FILE]`, serving on loopback until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/game-server/lib/GameServer.h"

namespace {

constexpr int kDefaultPort = 8765;
constexpr const char* kDefaultDatabase = "game-server.db";

void printUsage() { std::fprintf(stderr, "usage: game-server [--port N] [--db FILE]\n"); }

// Leaves port untouched on failure. The end pointer catches empty text and trailing characters
// such as "80x"; a number too long for strtol comes back as the largest or smallest long and falls
// to the range check.
bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// Takes flags in pairs with their values, so a last flag without one fails, as does an unknown
// flag. A repeated flag overrides the earlier one.
bool parseArguments(int argc, char** argv, gameserver::ServerOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (flag == "--port") {
            if (!parsePort(value, options.port)) return false;
        } else if (flag == "--db") {
            options.databasePath = value;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    options.port = kDefaultPort;
    options.databasePath = kDefaultDatabase;
    if (!parseArguments(argc, argv, options)) {
        printUsage();
        // Exit status 2 means a bad command line, 1 a server that could not start.
        return 2;
    }

    // Blocked before the server's threads start, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    gameserver::GameServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "game-server: %s\n", server.lastError().c_str());
        return 1;
    }
    std::printf("game-server listening on %s (database %s)\n", server.baseUrl().c_str(), options.databasePath.c_str());
    // Output to a pipe or file is buffered, so without this a reader would not see the address
    // while the server runs.
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here while the server's threads work. stop() then runs as ordinary
    // code, free of the restrictions on a signal handler.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
