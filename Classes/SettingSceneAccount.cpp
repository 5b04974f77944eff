// SettingScene's account switch: the social login moves the game onto the record kept under the
// social identity, the logout back onto the one kept under the device identity. A failure at any
// step leaves both records and the local state as they were; a process killed between the social
// login (or the logout's fetch) and the commit is taken back onto the device's record at the next
// start (AccountSwitch).
#include "AccountSwitch.h"
#include "CommanBridge.h"
#include "ConnectivityCheck.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "ServerRequests.h"
#include "SettingScene.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kOfflineText = "Please Check Your\nInternet Connection.";
constexpr const char* kAccountPath = "/users/list";
constexpr const char* kSocialIdKey = "FBUserId";
constexpr float kPollSeconds = 1.0f;
// A social login that neither completes nor fails is given up after this many polls (one a second).
constexpr int kPollLimit = 60;

std::string storedSocialId() { return CommanBridge::getInstance()->getStringForKey(kSocialIdKey, ""); }

}  // namespace

void SettingScene::startWait(ReplyHandler probeReply)
{
    loadingSprite.show();
    enableDisableCloseMenu_TopBotomPanel(false);
    ConnectivityCheck::sendFor(this, probeReply);
}

bool SettingScene::probeAnswered(const engine::HttpResponse& response)
{
    if (ConnectivityCheck::isOnline(response)) return true;
    displayAlertPopup(kOfflineText);
    if (socialCheckBox) socialCheckBox->setSelected(switchState(kSocialTag));
    loadingSprite.hide();
    // The boxes stay inert under the alert; the host's close button works.
    enableDisableCloseMenu_TopBotomPanel(true);
    return false;
}

void SettingScene::login() { startWait(&SettingScene::onLoginProbeResponse); }

void SettingScene::onLoginProbeResponse(const engine::HttpResponse& response)
{
    if (probeAnswered(response)) startUpdateBeforeLoginData();
}

void SettingScene::startUpdateBeforeLoginData()
{
    ServerRequests::postFor(this, kAccountPath, ServerRequests::accountRecordUpload(CommanBridge::getDeviceID()),
                            &SettingScene::onStartUpdateBeforeLoginDataFetchCompleted);
}

void SettingScene::onStartUpdateBeforeLoginDataFetchCompleted(const engine::HttpResponse& response)
{
    rapidjson::Document reply;
    if (!ServerRequests::userOf(response, reply)) {
        engine::log("SettingScene: the device account was not saved, no login");
        loginFailed();
        return;
    }
    beforeLogin = {my_info.name, my_info.photo, my_info.online_id};
    AccountSwitch::markPending();
    FacebookBridge::getInstance()->login();
    loginPollRuns = 0;
    unschedule(kLoginPollKey);
    schedule([this](float) { loginLogoutScheduler(); }, kPollSeconds, kLoginPollKey);
}

void SettingScene::loginLogoutScheduler()
{
    FacebookBridge* social = FacebookBridge::getInstance();
    if (social->isLogin() && !storedSocialId().empty()) {
        unschedule(kLoginPollKey);
        startGetAfterLoginData();
    } else if (social->isLoginFailed()) {
        abandonLogin("the social login failed");
    } else if (++loginPollRuns >= kPollLimit) {
        abandonLogin("the social login did not finish in time");
    }
}

void SettingScene::startGetAfterLoginData()
{
    ServerRequests::postFor(this, kAccountPath, ServerRequests::recordWithoutFriendCode(CommanBridge::getUniqueID()),
                            &SettingScene::onStartGetAfterLoginDataFetchCompleted);
}

void SettingScene::onStartGetAfterLoginDataFetchCompleted(const engine::HttpResponse& response)
{
    rapidjson::Document reply;
    const rapidjson::Value* user = ServerRequests::userOf(response, reply);
    if (!user) {
        abandonLogin("the social account did not arrive");
        return;
    }
    AccountSwitch::commit(*user, ServerRequests::RecordIntake::AfterLogin);
    loginDone();
}

// Back to the device account as it was: no later request may send the device's progress under the
// social identity.
void SettingScene::abandonLogin(const char* reason)
{
    engine::log("SettingScene: login abandoned, %s", reason);
    unschedule(kLoginPollKey);
    AccountSwitch::leaveSocialLogin();
    AccountSwitch::abandon();
    my_info.name = beforeLogin.name;
    my_info.photo = beforeLogin.photo;
    my_info.online_id = beforeLogin.online_id;
    loginFailed();
}

void SettingScene::logout() { startWait(&SettingScene::onLogoutProbeResponse); }

void SettingScene::onLogoutProbeResponse(const engine::HttpResponse& response)
{
    if (probeAnswered(response)) startUpdateBeforeLogoutData();
}

// Still logged in: the upload goes out under the social identity, and nothing changes here until
// both accounts have answered.
void SettingScene::startUpdateBeforeLogoutData()
{
    const std::string socialId = storedSocialId();
    if (socialId.empty()) {
        engine::log("SettingScene: no social identity stored, no logout");
        loginFailed();
        return;
    }
    ServerRequests::postFor(this, kAccountPath, ServerRequests::accountRecordUpload(socialId),
                            &SettingScene::onStartUpdateBeforeLogoutDataFetchCompleted);
}

void SettingScene::onStartUpdateBeforeLogoutDataFetchCompleted(const engine::HttpResponse& response)
{
    rapidjson::Document reply;
    if (ServerRequests::userOf(response, reply)) {
        startGetAfterLogoutData();
        return;
    }
    engine::log("SettingScene: the social account was not saved, no logout");
    loginFailed();
}

void SettingScene::startGetAfterLogoutData()
{
    AccountSwitch::markPending();
    AccountSwitch::enterDeviceRecord(this, [this](bool entered) { onStartGetAfterLogoutDataFetchCompleted(entered); });
}

void SettingScene::onStartGetAfterLogoutDataFetchCompleted(bool entered)
{
    if (entered) {
        loginDone();
        return;
    }
    engine::log("SettingScene: the device account did not arrive, no logout");
    AccountSwitch::abandon();
    loginFailed();
}
