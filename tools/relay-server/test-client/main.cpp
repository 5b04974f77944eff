// A small relay client for tests and local runs: connects, finds a two-player room (random
// matchmaking, else a room of its own; or the named one), prints every callback it hears, and
// stops once the room holds two players (with --stay: when killed or stopped).
//   relay-test-client --relay HOST:PORT --user ID [--room NAME] [--stay] [--seconds N]
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/engine/Settings.h"
#include "platform/relay/NetworkClient.h"
#include "platform/relay/ScriptedPeer.h"

namespace {

std::atomic<bool> stopRequested{false};
void requestStop(int) { stopRequested = true; }

// `network.address` and `userId` have no usable default and must be given; an empty `room` selects
// random matchmaking.
struct Options {
    relay::NetworkOptions network;
    std::string userId;
    std::string room;
    bool stay = false;
    long seconds = 10;
};

// `--stay` is the one flag without a value, so it is handled before the check that a value
// follows. Text that is no number makes `seconds` 0, which the final test refuses along with a
// missing address or user.
bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--stay") {
            options.stay = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (flag == "--relay") options.network.address = value;
        else if (flag == "--user") options.userId = value;
        else if (flag == "--room") options.room = value;
        else if (flag == "--seconds") options.seconds = std::strtol(value, nullptr, 10);
        else return false;
    }
    return !options.network.address.empty() && !options.userId.empty() && options.seconds > 0;
}

// Used both for a named room and for the client's own. `maxPlayers` has to agree with the count of
// 2 that `main` compares against.
relay::RoomOptions twoPlayerRoom() {
    relay::RoomOptions room;
    room.maxPlayers = 2;
    room.customRoomProperties.set(std::string("boardsize"), relay::Value::int32(3));
    room.playerTtlMs = 60000;
    room.emptyRoomTtlMs = 10000;
    return room;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: relay-test-client --relay HOST:PORT --user ID [--room NAME] [--stay] [--seconds N]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    engine::Settings::applyEnvironment();
    relay::useNetworkRelay(options.network);
    relay::ScriptedPeer peer(options.userId);
    relay::Client& client = peer.client();
    client.connect({options.userId, "Android"});

    // A steady clock keeps the time limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    // Index of the first heard line not yet handled. It outlives each pass of the outer loop, so
    // no line is printed or acted on twice.
    size_t printed = 0;
    bool announced = false;
    bool met = false;  // another player is or was in the room
    while (!stopRequested && (options.stay || std::chrono::steady_clock::now() < deadline)) {
        peer.service();
        for (; printed < peer.heard().size(); ++printed) {
            const std::string& line = peer.heard()[printed];
            std::printf("%s\n", line.c_str());
            // `rfind` with position 0 tests for a prefix, so whatever follows the callback's name
            // does not matter.
            if (line.rfind("connectionErrorReturn", 0) == 0) return 1;
            if (line == "connectReturn 0" && options.room.empty()) client.opJoinRandomRoom({}, 2);
            if (line == "connectReturn 0" && !options.room.empty()) client.opJoinOrCreateRoom(options.room, twoPlayerRoom());
            // The fallback after random matchmaking found nothing to join: user "u1" then asks for
            // "room-u1". Only this exact line triggers it; other results are just printed.
            if (line == "joinRandomRoomReturn 0 3") client.opJoinOrCreateRoom("room-" + options.userId, twoPlayerRoom());
            if (line.rfind("joinRoomEventAction", 0) == 0) met = true;
        }
        const relay::Room* room = client.currentRoom();
        // Runs once, on the first pass that sees a room. A client that joins second counts 2
        // players and has met at once; the one that came first counts 1 and waits for a later
        // `joinRoomEventAction` line to set `met`.
        if (room && !announced) {
            std::printf("in room %s as player %d\n", room->name.c_str(), client.localPlayerNr());
            announced = true;
            met = room->playerCount() == 2;
        }
        // `met` is not cleared when the other player leaves, so a short meeting still counts,
        // provided this client is in a room itself.
        if (room && met && !options.stay) {
            std::printf("met in room %s\n", room->name.c_str());
            return 0;
        }
        // Keeps the loop from using a whole core while still servicing the peer often.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Without `--stay`, getting here means the time ran out or a signal came before a meeting,
    // hence 1. With it, a signal is the normal way to end.
    return options.stay ? 0 : 1;
}
