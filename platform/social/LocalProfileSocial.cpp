/*
 * Answers social calls locally with one fixed profile. The logged-in flag lives in the key-value
 * store, not in the object, so every instance sees the same state. Login and Graph replies are
 * posted to the main queue and reach the listener after the call has returned; logout sends no
 * event.
 */
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/social/Social.h"

namespace social {

namespace {

const char* const kLoggedInKey = "localSocialLoggedIn";

// A real plugin answers later: so does the stand-in, at the next frame.
void tellListenerLater(std::function<void(Listener&)> event) {
    engine::MainQueue::post([event = std::move(event)] {
        // The listener is looked up when the task runs, so one replaced in the meantime is not
        // called, and with none set the event is dropped.
        if (Listener* listener = Plugin::get().listener()) event(*listener);
    });
}

void storeLoggedIn(bool loggedIn) {
    engine::KeyValueStore::get().setBool(kLoggedInKey, loggedIn);
    engine::KeyValueStore::get().flush();
}

// The message goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string graphError(const char* message) { return std::string(R"({"error":{"message":")") + message + "\"}}"; }

}  // namespace

std::string LocalProfileSocial::profileJson() {
    // No picture service runs locally: an empty URL leaves the player's photo as it is.
    return R"({"id":"100000000000001","name":"Local Test Player","email":"player@localhost",)"
           R"("first_name":"Local","installed":true,"last_name":"Test Player","gender":"",)"
           R"("picture":{"data":{"url":""}}})";
}

void LocalProfileSocial::login(const Permissions&) {
    // Stored before the reply is posted, so isLoggedIn is already true when login returns.
    storeLoggedIn(true);
    tellListenerLater([](Listener& listener) { listener.onLogin(true, "local test profile"); });
}

bool LocalProfileSocial::isLoggedIn() const { return engine::KeyValueStore::get().getBool(kLoggedInKey); }

void LocalProfileSocial::logout() { storeLoggedIn(false); }

void LocalProfileSocial::api(const GraphRequest& request) {
    std::string reply;
    if (!isLoggedIn()) {
        reply = graphError("not logged in");
    } else if (request.path == "me") {
        reply = profileJson();
    } else {
        engine::log("social: no local answer for %s", request.path.c_str());
        reply = graphError("unknown path on the local test profile");
    }
    // Tag and reply are captured by value because the request may be gone when the task runs.
    // Errors carry the tag too, so the caller can match them.
    tellListenerLater([tag = request.tag, reply](Listener& listener) { listener.onAPI(tag, reply); });
}

}  // namespace social
