#pragma once
#include <functional>
#include <memory>

#include "platform/relay/Client.h"

namespace relay {

class Hub;

using ClientFactory = std::function<std::unique_ptr<Client>(Listener&, const ClientOptions&)>;

// The client the game uses. Until a network back end is installed, clients meet in the shared
// in-process hub.
std::unique_ptr<Client> createClient(Listener& listener, const ClientOptions& options);
void setClientFactory(ClientFactory factory);

// The hub that the default factory uses (created on first use).
std::shared_ptr<Hub> sharedHub();
// Back to a fresh hub and the default factory.
void resetForTests();

}  // namespace relay
