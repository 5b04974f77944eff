/*
 * Runs one relay core inside the process and carries messages between it and its clients by direct
 * calls. A request goes through carry, where a test hook may refuse or answer it, and on to the
 * core, whose messages come back through deliver. They reach the client's inbox at once, or wait
 * in a queue per session until that client's poll finds them due.
 */
#include "platform/relay/Hub.h"

#include <algorithm>

#include "platform/engine/Clock.h"

namespace relay {
namespace {

bool isJoin(Kind kind) { return kind == Kind::JoinRandom || kind == Kind::JoinOrCreate || kind == Kind::JoinByName; }

Message failure(Kind kind, int32_t code) {
    Message message{kind, {}};
    message.body.set(kError, Value::int32(code));
    message.body.set(kErrorText, Value::text(errorText(code)));
    return message;
}

}  // namespace

// The core calls back into this object, so clock_ and offsetMs_ are declared before core_ and are
// ready when it is built.
Hub::Hub(Core::Now clock)
    : clock_(clock ? std::move(clock) : [] { return engine::Clock::get().nowMillis(); }),
      core_([this] { return now(); },
            [this](Core::SessionId session, const Message& message) { deliver(session, message); }) {}

std::unique_ptr<Client> Hub::createClient(Listener& listener, const ClientOptions& options) {
    return std::make_unique<HubClient>(shared_from_this(), listener, options);
}

int64_t Hub::now() const { return clock_() + offsetMs_; }

std::optional<Room> Hub::room(const std::string& name) const {
    for (Room& room : core_.rooms()) {
        if (room.name == name) return room;
    }
    return std::nullopt;
}

void Hub::drop(const Client& client) {
    for (const auto& [session, hubClient] : clients_) {
        if (hubClient != &client) continue;
        // close erases the map entry being visited, so the pointer is copied out first and the
        // loop ends right after.
        HubClient* lost = hubClient;
        close(session);
        lost->receive(failure(Kind::ConnectionLost, kConnectionLost));
        return;
    }
}

Core::SessionId Hub::open(HubClient& client) {
    const Core::SessionId session = core_.openSession();
    clients_[session] = &client;
    return session;
}

bool Hub::carry(Core::SessionId session, const Message& message) {
    HubClient* client = clientOf(session);
    if (!client) return false;
    if (std::exchange(refuseNext_, false)) return false;
    if (message.kind == Kind::Connect && failConnect_) {
        client->receive(failure(Kind::ConnectResult, *std::exchange(failConnect_, std::nullopt)));
        return true;
    }
    if (isJoin(message.kind) && failJoin_) {
        Message failed = failure(Kind::JoinResult, *std::exchange(failJoin_, std::nullopt));
        // The client picks the listener callback from this field, so a made-up failure must carry
        // it too.
        failed.body.set(kJoinKind, Value::byte(static_cast<uint8_t>(message.kind)));
        client->receive(std::move(failed));
        return true;
    }
    core_.receive(session, message);
    return true;
}

void Hub::close(Core::SessionId session) {
    held_.erase(session);
    // The entry goes before the core hears of it, so whatever the core sends this session while
    // closing is dropped in deliver. A repeated close erases nothing and stops here.
    if (clients_.erase(session) != 0) core_.closeSession(session);
}

void Hub::setLatency(const Latency& latency) {
    latency_ = latency;
    jitterDraws_.seed(latency.seed);
}

void Hub::deliver(Core::SessionId session, const Message& message) {
    HubClient* client = clientOf(session);
    if (!client) return;
    std::deque<Held>& held = held_[session];
    // Messages still held keep the queue in use even after the latency is set to zero, or a new
    // one would overtake them.
    if (latency_.delayMs <= 0 && latency_.jitterMs <= 0 && held.empty()) {
        handOver(*client, session, message);
        return;
    }
    const int64_t jitter =
        latency_.jitterMs > 0 ? std::uniform_int_distribution<int64_t>(0, latency_.jitterMs)(jitterDraws_) : 0;
    int64_t due = now() + latency_.delayMs + jitter;
    // With a delay of 100 and jitter draws of 40 then 10 at time 1000, the second message's 1110
    // is raised to 1140.
    if (!held.empty()) due = std::max(due, held.back().dueMs);
    held.push_back({due, message});
}

void Hub::releaseDue(Core::SessionId session) {
    auto found = held_.find(session);
    HubClient* client = clientOf(session);
    if (found == held_.end() || !client) return;
    std::deque<Held>& held = found->second;
    while (!held.empty() && held.front().dueMs <= now()) {
        const Message message = std::move(held.front().message);
        held.pop_front();
        handOver(*client, session, message);
    }
}

void Hub::handOver(HubClient& client, Core::SessionId session, const Message& message) {
    // Events are recorded on hand-over, so one still held, or lost when its session closes, is not
    // in events().
    if (message.kind == Kind::Event) {
        const Value* payload = message.body.find(kPayload);
        events_.push_back({message.body.getInt(kPlayerNr).value_or(0), message.body.getByte(kCode).value_or(0),
                           payload ? *payload : Value(), session});
    }
    client.receive(message);
}

HubClient* Hub::clientOf(Core::SessionId session) const {
    auto found = clients_.find(session);
    return found == clients_.end() ? nullptr : found->second;
}

HubClient::HubClient(std::shared_ptr<Hub> hub, Listener& listener, const ClientOptions& options)
    : MessageClient(listener, options), hub_(std::move(hub)) {}

// Must happen here, since the base destructor can no longer reach this class's closeTransport. It
// takes the raw pointer out of the hub's clients_.
HubClient::~HubClient() { closeTransport(); }

bool HubClient::openTransport() {
    session_ = hub_->open(*this);
    return true;
}

bool HubClient::transmit(const Message& message) { return hub_->carry(session_, message); }

void HubClient::closeTransport() {
    hub_->close(session_);
    session_ = 0;
}

}  // namespace relay
