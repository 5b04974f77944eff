#include "FacebookBridge.h"

#include <picojson.h>

#include <cmath>
#include <memory>

#include "GameData.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

const char* const kProfileFields = "id,name,email,first_name,installed,last_name,gender,picture.type(large){url}";
const char* const kOwnProfileTag = "me_more";
const size_t kProfileNameBytes = 10;

std::unique_ptr<FacebookBridge>& instanceSlot() {
    static std::unique_ptr<FacebookBridge> instance;
    return instance;
}

// Missing members and JSON null read as "null", as the profile has always been copied.
std::string memberText(const picojson::object& object, const char* key) {
    auto member = object.find(key);
    return member == object.end() ? "null" : member->second.to_str();
}

const picojson::object* memberObject(const picojson::object& object, const char* key) {
    auto member = object.find(key);
    if (member == object.end() || !member->second.is<picojson::object>()) return nullptr;
    return &member->second.get<picojson::object>();
}

// The account key: a non-empty text, or a whole number.
bool hasUsableId(const picojson::object& profile) {
    auto member = profile.find("id");
    if (member == profile.end()) return false;
    const picojson::value& id = member->second;
    if (id.is<std::string>()) return !id.get<std::string>().empty() && id.get<std::string>() != "null";
    if (!id.is<double>()) return false;
    // Beyond 2^53 a number no longer names one account.
    double number = id.get<double>();
    double whole = 0;
    return std::fabs(number) < 9007199254740992.0 && std::modf(number, &whole) == 0.0;
}

// "picture" -> "data" -> "url"; empty when the reply has no such chain.
std::string pictureUrl(const picojson::object& profile) {
    const picojson::object* picture = memberObject(profile, "picture");
    const picojson::object* data = picture ? memberObject(*picture, "data") : nullptr;
    if (!data) return "";
    auto url = data->find("url");
    return url != data->end() && url->second.is<std::string>() ? url->second.get<std::string>() : "";
}

// At most `limit` bytes, never ending inside a UTF-8 character.
std::string utf8Prefix(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace

FacebookBridge* FacebookBridge::getInstance() {
    std::unique_ptr<FacebookBridge>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new FacebookBridge());
        slot->init();
    }
    return slot.get();
}

void FacebookBridge::reset() { instanceSlot().reset(); }

void FacebookBridge::initPlugins() { social::Plugin::get().init(); }

void FacebookBridge::loadPlugins() { social::Plugin::get().setListener(this); }

void FacebookBridge::login() {
    loginFailed = false;
    social::Plugin::get().login({"email", "public_profile"});
}

bool FacebookBridge::isLogin() { return social::Plugin::get().isLoggedIn(); }

void FacebookBridge::logout() { social::Plugin::get().logout(); }

void FacebookBridge::updateUserInformation() { getUserInformation("me"); }

void FacebookBridge::getUserInformation(const std::string& path) {
    social::Plugin::get().api(path, social::GraphMethod::Get, {{"fields", kProfileFields}},
                              path == "me" ? kOwnProfileTag : "other_more");
}

void FacebookBridge::getUserPhoto(const std::string& url) {
    engine::HttpRequest request;
    request.url = url;
    request.method = engine::HttpMethod::Get;
    request.onComplete = [](const engine::HttpResponse& response) {
        if (!response.exists || !response.succeeded || response.status != 200) {
            engine::log("Profile picture download failed : %ld %s", response.status, response.error.c_str());
            return;
        }
        std::string picture = engine::base64Encode(response.body);
        getInstance()->photo = picture;
        my_info.photo = picture;
    };
    engine::HttpClient::get().send(std::move(request));
}

void FacebookBridge::afterLoginDoneUpdateInfo(PlayerFBInfo info) {
    engine::KeyValueStore::get().setString("FBUserId", info.id);
    my_info.name = utf8Prefix(info.name, kProfileNameBytes);
    my_info.photo = info.picture;
    my_info.online_id = info.email;
}

void FacebookBridge::markLoginFailed(const char* reason) {
    loginFailed = true;
    engine::log("Failed Login");
    engine::log("Login failure : %s", reason);
}

void FacebookBridge::onLogin(bool success, const std::string& message) {
    if (success) getUserInformation("me");
    else markLoginFailed("login not granted");
    engine::log("onLogin : %d : %s", success ? 1 : 0, message.c_str());
}

void FacebookBridge::onAPI(const std::string& tag, const std::string& jsonReply) {
    if (tag != kOwnProfileTag) return;
    picojson::value reply;
    std::string error = picojson::parse(reply, jsonReply);
    // Without an object holding a real id there is no account to switch to.
    if (!error.empty() || !reply.is<picojson::object>()) {
        markLoginFailed("profile reply is not an object");
        return;
    }
    const picojson::object& profile = reply.get<picojson::object>();
    if (!hasUsableId(profile)) {
        markLoginFailed("profile reply has no id");
        return;
    }
    std::string url = pictureUrl(profile);
    if (!url.empty()) getUserPhoto(url);
    id = memberText(profile, "id");
    name = memberText(profile, "name");
    first_name = memberText(profile, "first_name");
    last_name = memberText(profile, "last_name");
    email = memberText(profile, "email");
    afterLoginDoneUpdateInfo(PlayerFBInfo{id, name, first_name, last_name, email, photo});
}

void FacebookBridge::onSharedSuccess(const std::string&) { engine::log("onSharedSuccess"); }

void FacebookBridge::onSharedFailed(const std::string&) { engine::log("onSharedFailed"); }

void FacebookBridge::onSharedCancel() { engine::log("onSharedCancel"); }

void FacebookBridge::onPermission(bool, const std::string&) { engine::log("onPermission"); }

void FacebookBridge::onInviteFriendsResult(bool, const std::string&) { engine::log("onInviteFriendsResult"); }

void FacebookBridge::onGetUserInfo(const std::string&) { engine::log("onGetUserInfo"); }

void FacebookBridge::onRequestGiftResult(bool, const std::string&) { engine::log("onRequestGiftResult"); }

void FacebookBridge::onSendGiftResult(bool, const std::string&) { engine::log("onSendGiftResult"); }
