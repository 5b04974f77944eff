/*
 * Serves a connection on a worker thread through a stream that refuses further reads once a
 * request has used up its time or its bytes. process_and_close_socket renews both limits before a
 * request, waits for its first byte and lets the library parse and answer it through the stream.
 * Reads come from a buffer refilled only when empty, and the waits behind them watch the listening
 * socket, which the library invalidates on stop, so idle connections end soon after.
 */
#include "tools/game-server/lib/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace gameserver {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting worker looks whether the server is stopping.
constexpr std::chrono::milliseconds kStopCheck{50};

// A worker serves one connection at a time, so one slot per thread is enough; -1 means the thread
// serves none.
thread_local int connectionSocket = -1;

struct CurrentSocket {
    explicit CurrentSocket(int sock) { connectionSocket = sock; }
    ~CurrentSocket() { connectionSocket = -1; }
    CurrentSocket(const CurrentSocket&) = delete;
    CurrentSocket& operator=(const CurrentSocket&) = delete;
};

void addressOf(int sock, int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (query(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
        port = ntohs(v6.sin6_port);
    }
    ip = text.data();
}

// A connection whose reads end at the request's deadline or budget, whichever comes first.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int sock, const std::atomic<socket_t>& listening, std::chrono::seconds writeTimeout)
        : sock_(sock), listening_(listening), writeTimeout_(writeTimeout) {}

    // Bytes left in the buffer stay: they may be the start of the next request, sent early, and
    // count against the new budget once read.
    void startRequest(Clock::time_point deadline, size_t budget) {
        deadline_ = deadline;
        budget_ = budget;
    }

    // Whether a request begins before `until` (never later than the deadline) and the server still runs.
    bool awaitRequest(Clock::time_point until) const {
        return start_ < end_ || waitReadable(std::min(until, deadline_));
    }

    bool is_readable() const override { return start_ < end_ || waitReadable(deadline_); }

    bool is_writable() const override {
        pollfd entry{sock_, POLLOUT, 0};
        int timeout = static_cast<int>(std::chrono::milliseconds(writeTimeout_).count());
        // poll reports POLLERR and POLLHUP unasked, and they count as not writable.
        return poll(&entry, 1, timeout) > 0 && (entry.revents & (POLLERR | POLLHUP)) == 0;
    }

    ssize_t read(char* ptr, size_t size) override {
        if (start_ == end_) {
            ssize_t filled = fill();
            if (filled <= 0) return filled;
        }
        size_t count = std::min(size, end_ - start_);
        // The budget is charged for bytes handed out, not received. With 40 left, a read that
        // would return 50 fails and delivers nothing.
        if (count > budget_) {
            cutOff_ = true;
            return -1;
        }
        budget_ -= count;
        std::copy_n(buffer_.data() + start_, count, ptr);
        start_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; the default SIGPIPE
        // would end the process.
        return send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(sock_, getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    // Whether a read ended the request early (deadline, budget, or the peer gone): the library answers
    // such a request and would keep the connection, whose next bytes can no longer be trusted.
    bool cutOff() const { return cutOff_; }

private:
    bool waitReadable(Clock::time_point until) const {
        for (;;) {
            if (listening_ == INVALID_SOCKET) return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd entry{sock_, POLLIN, 0};
            // Waits in steps of about 50 ms so that a stop is noticed. The added 1 makes up for
            // the cast rounding down: with 7.4 ms left, the cast gives 7 and poll waits up to 8.
            int ready = poll(&entry, 1, static_cast<int>(std::min(left, kStopCheck).count()) + 1);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    ssize_t fill() {
        ssize_t received = waitReadable(deadline_) ? recv(sock_, buffer_.data(), buffer_.size(), 0) : -1;
        start_ = 0;
        // Zero from recv means the peer closed; that and an error leave the buffer empty.
        end_ = received > 0 ? static_cast<size_t>(received) : 0;
        cutOff_ = received <= 0;
        return received;
    }

    int sock_;
    const std::atomic<socket_t>& listening_;
    std::chrono::seconds writeTimeout_;
    Clock::time_point deadline_{};
    size_t budget_ = 0;
    std::array<char, 16 * 1024> buffer_{};
    // Unread bytes are those from start_ up to end_; equal values mean an empty buffer.
    size_t start_ = 0;
    size_t end_ = 0;
    bool cutOff_ = false;
};

}  // namespace

BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits) : limits_(limits) {
    // The library owns and deletes the pool. A worker stays with its connection between requests,
    // so `workers` caps the connections served at once.
    new_task_queue = [workers = limits.workers] { return new httplib::ThreadPool(workers); };
}

int BoundedHttpServer::bindTo(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of five: a burst of connections would wait for SYN retries.
    if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
    return bound;
}

int BoundedHttpServer::currentSocket() { return connectionSocket; }

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    CurrentSocket current(sock);
    // A reply goes out as headers and body in two writes; without this the second waits for the first's ack.
    int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    bool served = false;
    {
        DeadlineStream stream(sock, svr_sock_, std::chrono::seconds(write_timeout_sec_));
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            auto now = Clock::now();
            // The deadline counts from the start of the wait: with 10 s allowed, a request that
            // begins after 4 s has 6 s left to arrive.
            stream.startRequest(now + limits_.requestTimeout, limits_.maxRequestBytes);
            if (!stream.awaitRequest(now + std::chrono::seconds(keep_alive_timeout_sec_))) break;
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || stream.cutOff()) break;
        }
    }
    // The stream's scope has ended, so nothing uses the descriptor after close frees its number.
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}

}  // namespace gameserver
