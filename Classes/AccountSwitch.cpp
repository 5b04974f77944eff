/*
 * Swaps the game's record for another one under a stored mark that outlives a kill of the process.
 * enterDeviceRecord asks for the device's record; commitDeviceRecord commits it or, when the reply
 * holds none, posts the device's state and leaves the commit to commitNewDeviceRecord. Both
 * successful paths end in commit, which clears the mark together with the new state. A failed
 * request reports done(false) and leaves the mark as it was.
 */
#include "AccountSwitch.h"

#include <utility>

#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameApplication.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kPendingKey = "accountSwitchPending";
constexpr const char* kSocialIdKey = "FBUserId";
constexpr const char* kAccountPath = "/users/list";

using Intake = ServerRequests::RecordIntake;
using Done = std::function<void(bool)>;
using Owner = engine::WeakRef<engine::Ref>;

// Flushed at once, because the mark is of use only if it is on disk before the next step of the
// switch begins.
void storePending(bool pending)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setBool(kPendingKey, pending);
    store.flush();
}

void socialLoginLeft()
{
    FacebookBridge::getInstance()->logout();
    engine::KeyValueStore::get().setString(kSocialIdKey, "");
}

// The reply's "user" committed; done(false) when there is none.
void commitNewDeviceRecord(const Owner& owner, const engine::HttpResponse& response, const Done& done)
{
    // With the owner gone, done is not called either, since what it captured may have gone with
    // it.
    if (!owner) return;
    // Declared out here because the user pointer refers into this document and must stay valid
    // through the commit.
    rapidjson::Document reply;
    const rapidjson::Value* user = ServerRequests::userOf(response, reply);
    if (!user) {
        engine::log("Account switch: the device's new record was not made");
        done(false);
        return;
    }
    AccountSwitch::commit(*user, Intake::AfterLogout);
    done(true);
}

void commitDeviceRecord(const Owner& owner, const engine::HttpResponse& response, const Done& done)
{
    if (!owner) return;
    // A failed request is kept apart from a reply without a user: only the latter may create a new
    // record, or a lost connection would do so too.
    if (!ServerRequests::counts(response)) {
        engine::log("Account switch: the device record did not arrive: status %ld", response.status);
        done(false);
        return;
    }
    rapidjson::Document reply = ServerRequests::readReply(response);
    if (const rapidjson::Value* user = ServerRequests::objectMember(reply, "user")) {
        AccountSwitch::commit(*user, Intake::AfterLogout);
        done(true);
        return;
    }
    engine::log("Account switch: the server keeps no device record, the device's state goes up as one");
    ServerRequests::post(
        kAccountPath, ServerRequests::recordWithoutFriendCode(CommanBridge::getDeviceID()),
        [owner, done](const engine::HttpResponse& answer) { commitNewDeviceRecord(owner, answer, done); });
}

}  // namespace

void AccountSwitch::markPending() { storePending(true); }

bool AccountSwitch::isPending() { return engine::KeyValueStore::get().getBool(kPendingKey); }

void AccountSwitch::abandon() { storePending(false); }

void AccountSwitch::leaveSocialLogin()
{
    socialLoginLeft();
    engine::KeyValueStore::get().flush();
}

void AccountSwitch::commit(const rapidjson::Value& user, Intake intake)
{
    // The plugin keeps its login on its own: it is left while the mark still stands, so a kill
    // before the flush below is undone at the next start.
    if (intake == Intake::AfterLogout) socialLoginLeft();
    ServerRequests::adoptAccountRecord(user, intake);
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->getPlistData();
    bridge->seedEmptyCollections();
    // Cleared last: a seeding that flushes on its own leaves the mark standing.
    engine::KeyValueStore::get().setBool(kPendingKey, false);
    GameApplication::updateUserData();
}

void AccountSwitch::enterDeviceRecord(engine::Ref* owner, Done done)
{
    // The callbacks hold this weak reference instead of the raw pointer, so a late reply can tell
    // that the owner has gone.
    Owner alive(owner);
    ServerRequests::post(kAccountPath, FormBody().add("device_id=%s", CommanBridge::getDeviceID()),
                         [alive, done = std::move(done)](const engine::HttpResponse& response) {
                             commitDeviceRecord(alive, response, done);
                         });
}
