#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/relay/Core.h"
#include "platform/relay/MessageClient.h"

namespace relay {

class HubClient;

// The in-process relay: one Core whose sessions are clients of this process. Tests drive it
// through the hooks below; its clock is the platform's wall clock plus what a test advances.
class Hub : public std::enable_shared_from_this<Hub> {
public:
    explicit Hub(Core::Now clock = {});
    Hub(const Hub&) = delete;  // the core calls back into this object
    Hub& operator=(const Hub&) = delete;

    std::unique_ptr<Client> createClient(Listener& listener, const ClientOptions& options);

    // Test hooks.
    void failNextConnect(int32_t code) { failConnect_ = code; }
    void failNextJoin(int32_t code) { failJoin_ = code; }
    // The next request of any client is refused: its operation answers false and nothing is sent.
    void refuseNextRequest() { refuseNext_ = true; }
    // The client's connection breaks: it hears a connection error, the others see it inactive.
    void drop(const Client& client);
    void advanceClock(int64_t ms) { offsetMs_ += ms; }
    // A phone network between the relay and every client: each message to a client is held for
    // the delay plus a uniform draw of up to the jitter (ms, on the hub's clock), and never
    // overtakes the message before it, as on the reliable ordered channel.
    struct Latency {
        int64_t delayMs = 0;
        int64_t jitterMs = 0;
        uint32_t seed = 1;
    };
    void setLatency(const Latency& latency);
    int64_t now() const;
    std::vector<Room> rooms() const { return core_.rooms(); }
    std::optional<Room> room(const std::string& name) const;

    struct DeliveredEvent {
        int32_t sender;
        uint8_t code;
        Value payload;
        Core::SessionId receiver;
    };
    // Every event the relay has delivered, one entry per receiver, in order.
    const std::vector<DeliveredEvent>& events() const { return events_; }

private:
    friend class HubClient;
    Core::SessionId open(HubClient& client);
    bool carry(Core::SessionId session, const Message& message);
    void close(Core::SessionId session);
    void expire() { core_.expire(); }
    void deliver(Core::SessionId session, const Message& message);
    // What the latency has held for the client and is now due reaches it.
    void releaseDue(Core::SessionId session);
    void handOver(HubClient& client, Core::SessionId session, const Message& message);
    HubClient* clientOf(Core::SessionId session) const;

    Core::Now clock_;
    int64_t offsetMs_ = 0;
    Core core_;
    std::map<Core::SessionId, HubClient*> clients_;
    std::optional<int32_t> failConnect_;
    std::optional<int32_t> failJoin_;
    bool refuseNext_ = false;
    std::vector<DeliveredEvent> events_;
    struct Held {
        int64_t dueMs;
        Message message;
    };
    Latency latency_;
    std::mt19937 jitterDraws_;
    std::map<Core::SessionId, std::deque<Held>> held_;
};

class HubClient : public MessageClient {
public:
    HubClient(std::shared_ptr<Hub> hub, Listener& listener, const ClientOptions& options);
    ~HubClient() override;
    Core::SessionId session() const { return session_; }

private:
    friend class Hub;
    bool openTransport() override;
    bool transmit(const Message& message) override;
    void closeTransport() override;
    void poll() override {
        hub_->expire();
        hub_->releaseDue(session_);
    }

    std::shared_ptr<Hub> hub_;
    Core::SessionId session_ = 0;
};

}  // namespace relay
