#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/RequestLimits.h"
#include "tools/game-server/lib/RequestLog.h"

namespace gameserver {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 takes a free port; port() tells which
    std::string databasePath = "game-server.db";
    size_t leaderboardSize = 100;
    // How long a connection may take to send one request, from the moment it is awaited.
    std::chrono::milliseconds requestTimeout{10000};
    size_t leaderboardPhotoBytes = kLeaderboardPhotoBytes;
};

// How an endpoint misbehaves until its fault is cleared. A faulted request is logged but not carried out,
// except a held one, which is carried out once released.
struct Fault {
    enum class Kind { Status, RawBody, Hold, Drop };
    Kind kind = Kind::Status;
    int status = 200;
    std::string body;

    static Fault withStatus(int status, std::string body = {});
    static Fault withRawBody(std::string body);  // status 200
    static Fault hold();
    static Fault drop();  // the connection closes without any response
};

// The local game server: the endpoints the game calls, kept in SQLite, served on its own threads.
class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database and starts serving; false (reason in lastError()) when either fails.
    bool start();
    // Releases held replies, stops serving and closes the database. Safe to call twice.
    void stop();
    int port() const;
    std::string baseUrl() const;
    const std::string& lastError() const;

    // The most recent requests, bodies cut (RequestLog).
    std::vector<ReceivedRequest> requests() const;
    void clearRequests();
    // The record kept under the identity (empty when none), read without creating it.
    Record accountOf(const std::string& identity) const;
    // True once at least `count` requests have been logged since the last clearRequests().
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    void setFault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);
    // Ends the hold on the path: the held requests are carried out and answered.
    void releaseHeld(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gameserver
