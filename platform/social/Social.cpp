/*
 * Routes the game's social calls through one shared plugin to a replaceable back end, and
 * implements the scripted one, whose answers go straight to the plugin's current listener.
 */
#include "platform/social/Social.h"

#include <stdexcept>
#include <utility>

namespace social {

Plugin& Plugin::get() {
    static Plugin plugin;
    return plugin;
}

void Plugin::init() { initialised_ = true; }

void Plugin::login(const Permissions& readPermissions) { backend().login(readPermissions); }

bool Plugin::isLoggedIn() { return backend().isLoggedIn(); }

void Plugin::logout() { backend().logout(); }

void Plugin::api(const std::string& path, GraphMethod method, const GraphParams& params, const std::string& tag) {
    backend().api(GraphRequest{path, method, params, tag});
}

Backend& Plugin::backend() {
    // Created on first use, and again after a reset.
    if (!backend_) backend_ = std::make_shared<LocalProfileSocial>();
    return *backend_;
}

// Drops the listener, back end and initialised flag, while references from get() stay valid.
void Plugin::reset() { *this = Plugin(); }

void ScriptedSocial::logout() {
    loggedIn_ = false;
    ++logouts_;
}

void ScriptedSocial::answerLogin(bool success, const std::string& message) {
    if (success) loggedIn_ = true;
    if (Listener* listener = Plugin::get().listener()) listener->onLogin(success, message);
}

void ScriptedSocial::answerApi(size_t i, const std::string& reply) {
    if (i >= requests_.size()) throw std::out_of_range("no pending Graph request at that index");
    // Copied and removed before the listener runs, so it can issue new requests from the callback.
    // Later requests move down one index.
    std::string tag = requests_[i].tag;
    requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
    if (Listener* listener = Plugin::get().listener()) listener->onAPI(tag, reply);
}

}  // namespace social
