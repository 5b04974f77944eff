/*
 * Runs the game's HTTP endpoints on a background thread and lets a caller watch requests and set
 * faults per path. A POST has its body read and size-checked, is logged and meets the path's
 * fault; unless that answers it, the body is parsed as a form and passed to GameEndpoints, which
 * works on the account store. Workers and callers share the log, the faults and the stop flag
 * under one mutex, with a condition variable announcing changes. start() builds store, endpoints
 * and HTTP server in that order, and stop() takes them down in reverse.
 */
#include "tools/game-server/lib/GameServer.h"

#include <sys/socket.h>

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/BoundedHttpServer.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace gameserver {

namespace {

constexpr const char* kJsonType = "application/json";
// Room for the request line, the headers and chunk framing around a body of the largest size.
constexpr size_t kRequestFramingBytes = 256 * 1024;
constexpr int kPayloadTooLarge = 413;
constexpr int kBadRequest = 400;

// The body whole, or the HTTP status that refuses it: too long, however it arrives, or cut short.
struct ReadBody {
    std::string text;
    int refusal = 0;
};

ReadBody readBody(const httplib::ContentReader& reader, const httplib::Response& response) {
    ReadBody body;
    bool tooLong = false;
    bool complete = reader([&](const char* data, size_t length) {
        // Checked before appending, so `text` stays within kMaxBodyBytes; returning false makes
        // the reader stop.
        tooLong = body.text.size() + length > kMaxBodyBytes;
        if (!tooLong) body.text.append(data, length);
        return !tooLong;
    });
    if (!complete) {
        body.text.clear();
        // The library sets 413 itself when the declared length is over the limit, before the
        // callback sees a byte.
        body.refusal = tooLong || response.status == kPayloadTooLarge ? kPayloadTooLarge : kBadRequest;
    }
    return body;
}

// The library's default also sets SO_REUSEPORT, which would let a second server share the port unnoticed.
void reuseAddressOnly(socket_t sock) {
    int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}

}  // namespace

Fault Fault::withStatus(int status, std::string body) { return {Kind::Status, status, std::move(body)}; }
Fault Fault::withRawBody(std::string body) { return {Kind::RawBody, 200, std::move(body)}; }
Fault Fault::hold() { return {Kind::Hold, 200, {}}; }
Fault Fault::drop() { return {Kind::Drop, 0, {}}; }

struct GameServer::Impl {
    using FormHandler = std::string (GameEndpoints::*)(const FormFields&);

    explicit Impl(ServerOptions opts) : options(std::move(opts)) {}

    bool start();
    void stop();
    void registerRoutes();
    void post(const std::string& path, FormHandler handler);
    void get(const std::string& path, std::string reply);
    // Logs the request and applies the path's fault; true when the fault has answered it.
    bool receive(const std::string& path, const httplib::Request& request, const std::string& body,
                 httplib::Response& response);
    void waitWhileHeld(const std::string& path);

    ServerOptions options;
    std::string lastError;
    int boundPort = 0;
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<GameEndpoints> endpoints;
    std::unique_ptr<BoundedHttpServer> http;
    std::thread listener;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    RequestLog received;
    std::map<std::string, Fault> faults;
    bool stopping = false;
};

bool GameServer::Impl::start() {
    try {
        store = std::make_unique<AccountStore>(options.databasePath);
    } catch (const std::exception& error) {
        lastError = error.what();
        return false;
    }
    endpoints = std::make_unique<GameEndpoints>(*store, options.leaderboardSize, options.leaderboardPhotoBytes);
    http = std::make_unique<BoundedHttpServer>(
        ConnectionLimits{options.requestTimeout, kMaxBodyBytes + kRequestFramingBytes});
    http->set_payload_max_length(kMaxBodyBytes);
    // Must be set before bindTo(), as the library applies it while creating the socket.
    http->set_socket_options(reuseAddressOnly);
    registerRoutes();
    boundPort = http->bindTo(options.host, options.port);
    if (boundPort <= 0) {
        lastError = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        // A null http marks the server as stopped, so a later start() tries again.
        http.reset();
        return false;
    }
    {
        std::lock_guard lock(mutex);
        // A restart after stop() would otherwise find the flag still set, and Hold faults would
        // let requests through.
        stopping = false;
    }
    listener = std::thread([server = http.get()] { server->listen_after_bind(); });
    // stop() only ends a loop that is already running, so wait for it to run.
    while (!http->is_running()) std::this_thread::yield();
    return true;
}

void GameServer::Impl::stop() {
    // Makes a second stop() do nothing, such as the destructor's after an explicit one.
    if (!http) return;
    {
        std::lock_guard lock(mutex);
        // Set before the join: the listener waits for its workers to finish, and one held by a
        // Hold fault would keep it waiting. Setting it under the mutex keeps a worker from
        // checking the flag just before and then missing the notification.
        stopping = true;
    }
    changed.notify_all();
    http->stop();
    listener.join();
    // Handlers call the endpoints, which refer to the store, so users go before what they use.
    http.reset();
    endpoints.reset();
    store.reset();
}

void GameServer::Impl::registerRoutes() {
    post("/users/list", &GameEndpoints::list);
    post("/users/getGift", &GameEndpoints::getGift);
    post("/users/deleteGift", &GameEndpoints::deleteGift);
    post("/users/getUser", &GameEndpoints::getUser);
    post("/users/sendGift", &GameEndpoints::sendGift);
    post("/users/getLeaderboard", &GameEndpoints::getLeaderboard);
    post("/users/getLeaderboardRank", &GameEndpoints::getLeaderboardRank);
    get("/connectivity", "ok");
    get("/store", "store page");
}

void GameServer::Impl::post(const std::string& path, FormHandler handler) {
    // Read the body ourselves: the library refuses form bodies over 8 KiB, and an account record
    // with its photo and collections is far larger.
    http->Post(path, [this, path, handler](const httplib::Request& request, httplib::Response& response,
                                           const httplib::ContentReader& reader) {
        ReadBody body = readBody(reader, response);
        if (body.refusal != 0) {
            response.status = body.refusal;
            // Part of the body may still be unread, so the client is told not to reuse the
            // connection.
            response.set_header("Connection", "close");
            return;
        }
        // Logged before parsing, so a form that is then refused for its fields still reaches the
        // log.
        if (receive(path, request, body.text, response)) return;
        auto form = FormFields::parse(body.text, kMaxFormFields);
        try {
            response.set_content(withinFieldLimits(form) ? (endpoints.get()->*handler)(form) : GameEndpoints::refused(),
                                 kJsonType);
        } catch (const std::exception& error) {
            response.status = 500;
            response.set_content(error.what(), "text/plain");
        }
    });
}

void GameServer::Impl::get(const std::string& path, std::string reply) {
    http->Get(path, [this, path, reply](const httplib::Request& request, httplib::Response& response) {
        if (!receive(path, request, request.body, response)) response.set_content(reply, "text/plain");
    });
}

bool GameServer::Impl::receive(const std::string& path, const httplib::Request& request, const std::string& body,
                               httplib::Response& response) {
    std::optional<Fault> fault;
    {
        std::lock_guard lock(mutex);
        received.add(request.method, path, body);
        // Copied so that the reply is built without the mutex, while setFault() may replace the
        // entry.
        if (auto found = faults.find(path); found != faults.end()) fault = found->second;
    }
    changed.notify_all();
    if (!fault) return false;
    switch (fault->kind) {
        case Fault::Kind::Status:
            response.status = fault->status;
            response.set_content(fault->body, kJsonType);
            return true;
        case Fault::Kind::RawBody:
            response.set_content(fault->body, kJsonType);
            return true;
        case Fault::Kind::Drop:
            // Only shut down, not closed: process_and_close_socket still owns the descriptor and
            // closes it later. The reply the library then tries to write fails, and the client
            // sees the connection end without an answer.
            shutdown(BoundedHttpServer::currentSocket(), SHUT_RDWR);
            return true;
        case Fault::Kind::Hold:
            // Once released, the request is handled normally, even if the Hold was replaced by
            // another kind of fault: that one applies to requests received after it was set.
            waitWhileHeld(path);
            return false;
    }
    return false;
}

void GameServer::Impl::waitWhileHeld(const std::string& path) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] {
        auto found = faults.find(path);
        return stopping || found == faults.end() || found->second.kind != Fault::Kind::Hold;
    });
}

GameServer::GameServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer() { stop(); }

bool GameServer::start() {
    if (impl_->http) return true;
    return impl_->start();
}

void GameServer::stop() { impl_->stop(); }

// Keeps its last value after stop(); with option port 0 a restart may bring another.
int GameServer::port() const { return impl_->boundPort; }

std::string GameServer::baseUrl() const {
    return "http://" + impl_->options.host + ":" + std::to_string(impl_->boundPort);
}

const std::string& GameServer::lastError() const { return impl_->lastError; }

std::vector<ReceivedRequest> GameServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.recent();
}

Record GameServer::accountOf(const std::string& identity) const {
    // The store pointer is not under the mutex, so this must not overlap start() or stop().
    // Without a store, as before start() or after stop(), the record is empty.
    return impl_->store ? impl_->store->peekAccount(identity) : Record{};
}

void GameServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
}

bool GameServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // Requests already logged count too, so this may return at once; false means the time ran out
    // first.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->received.added() >= count; });
}

void GameServer::setFault(const std::string& path, Fault fault) {
    {
        std::lock_guard lock(impl_->mutex);
        // Replaces the path's earlier fault and stays until removed. A request held there goes on
        // unless the new fault is a Hold as well.
        impl_->faults[path] = std::move(fault);
    }
    impl_->changed.notify_all();
}

void GameServer::clearFault(const std::string& path) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->faults.erase(path);
    }
    impl_->changed.notify_all();
}

void GameServer::releaseHeld(const std::string& path) {
    std::lock_guard lock(impl_->mutex);
    // Other kinds of fault stay in place, unlike with clearFault(). Erasing the Hold also lets
    // later requests through.
    if (auto found = impl_->faults.find(path); found != impl_->faults.end() && found->second.kind == Fault::Kind::Hold) {
        impl_->faults.erase(found);
    }
    impl_->changed.notify_all();
}

}  // namespace gameserver
