/*
 * Chooses which relay client the game gets: an installed factory wins, otherwise one hub kept in a
 * function-local static makes the client.
 */
#include "platform/relay/Factory.h"

#include "platform/relay/Hub.h"

namespace relay {
namespace {

struct FactoryState {
    ClientFactory factory;
    std::shared_ptr<Hub> hub;
};

FactoryState& state() {
    static FactoryState instance;
    return instance;
}

}  // namespace

std::unique_ptr<Client> createClient(Listener& listener, const ClientOptions& options) {
    if (state().factory) return state().factory(listener, options);
    return sharedHub()->createClient(listener, options);
}

void setClientFactory(ClientFactory factory) { state().factory = std::move(factory); }

std::shared_ptr<Hub> sharedHub() {
    if (!state().hub) state().hub = std::make_shared<Hub>();
    return state().hub;
}

// Hub clients made earlier hold their own reference, so their old hub outlives this reset.
void resetForTests() { state() = FactoryState{}; }

}  // namespace relay
