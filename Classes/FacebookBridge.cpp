/*
 * Logs the player in through the social plugin and copies the profile into the game's own data. A
 * granted login makes onLogin request the profile; the reply reaches onAPI, which checks it,
 * starts the picture download and passes the texts to afterLoginDoneUpdateInfo. The picture
 * arrives separately and is written to the instance and my_info by the download's callback. A
 * refused login or an unusable profile reply sets loginFailed, which stays set until the next
 * login().
 */
#include "FacebookBridge.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "GameData.h"
#include "JsonReader.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

const char* const kProfileFields = "id,name,email,first_name,installed,last_name,gender,picture.type(large){url}";
const char* const kOwnProfileTag = "me_more";
const size_t kProfileNameBytes = 10;

std::unique_ptr<FacebookBridge>& instanceSlot()
{
    // The function-local static is built on first use, and reset() empties this same slot, so a
    // pointer obtained from getInstance must not be kept across a reset().
    static std::unique_ptr<FacebookBridge> instance;
    return instance;
}

using JsonValue = rapidjson::Value;

// Beyond 2^53 a double no longer holds one whole number exactly.
bool isExactWholeNumber(double number)
{
    // modf returns the fractional part, so 12.0 passes and 12.5 does not. NaN fails the range test
    // because comparisons with it are false.
    double whole = 0;
    return std::fabs(number) < 9007199254740992.0 && std::modf(number, &whole) == 0.0;
}

// RapidJSON's FindMember needs an object, so callers check the kind first. The returned pointer
// refers into the document and is valid only while that document lives unchanged.
const JsonValue* member(const JsonValue& object, const char* key)
{
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Missing members and JSON null read as "null", as the profile has always been copied; a number
// reads as its digits, other values as their kind.
std::string memberText(const JsonValue& object, const char* key)
{
    const JsonValue* value = member(object, key);
    if (!value || value->IsNull()) return "null";
    if (value->IsString()) return std::string(value->GetString(), value->GetStringLength());
    if (value->IsBool()) return value->GetBool() ? "true" : "false";
    if (value->IsObject()) return "object";
    if (value->IsArray()) return "array";
    const double number = value->GetDouble();
    char text[64];
    // A whole number is printed without decimals or exponent, so a numeric id keeps all its
    // digits. Others get 17 significant digits, enough to read the same double back.
    std::snprintf(text, sizeof text, isExactWholeNumber(number) ? "%.f" : "%.17g", number);
    return text;
}

// Null for a missing member as well as for one of another kind, so a non-null result can be passed
// straight to member().
const JsonValue* memberObject(const JsonValue& object, const char* key)
{
    const JsonValue* value = member(object, key);
    return value && value->IsObject() ? value : nullptr;
}

// The account key: a non-empty text, or a whole number.
bool hasUsableId(const JsonValue& profile)
{
    const JsonValue* id = member(profile, "id");
    if (!id) return false;
    // The text "null" is refused too, since memberText gives that same text for a missing value
    // and the two could not be told apart later.
    if (id->IsString()) return id->GetStringLength() > 0 && std::string(id->GetString()) != "null";
    // A number beyond exact whole numbers no longer names one account.
    return id->IsNumber() && isExactWholeNumber(id->GetDouble());
}

// "picture" -> "data" -> "url"; empty when the reply has no such chain.
std::string pictureUrl(const JsonValue& profile)
{
    const JsonValue* picture = memberObject(profile, "picture");
    // Each step passes a null on to the next, so a break anywhere in the chain ends in the empty
    // string.
    const JsonValue* data = picture ? memberObject(*picture, "data") : nullptr;
    const JsonValue* url = data ? member(*data, "url") : nullptr;
    return url && url->IsString() ? std::string(url->GetString(), url->GetStringLength()) : "";
}

// At most `limit` bytes, never ending inside a UTF-8 character.
std::string utf8Prefix(const std::string& text, size_t limit)
{
    if (text.size() <= limit) return text;
    // The text is longer than limit here, so text[cut] exists. Bytes of the form 10xxxxxx continue
    // a character: if a two-byte character fills bytes 9 and 10 and the limit is 10, the cut moves
    // back to 9 and the whole character is dropped.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace

FacebookBridge* FacebookBridge::getInstance()
{
    std::unique_ptr<FacebookBridge>& slot = instanceSlot();
    if (!slot) {
        slot.reset(new FacebookBridge());
        slot->init();
    }
    return slot.get();
}

void FacebookBridge::reset() { instanceSlot().reset(); }

void FacebookBridge::initPlugins() { social::Plugin::get().init(); }

// Makes this instance the plugin's listener, whose onLogin and onAPI carry the login forward, so
// it belongs before login().
void FacebookBridge::loadPlugins() { social::Plugin::get().setListener(this); }

void FacebookBridge::login()
{
    // Cleared before the request, so a failure left from an earlier attempt is not taken for the
    // result of this one.
    loginFailed = false;
    social::Plugin::get().login({"email", "public_profile"});
}

bool FacebookBridge::isLogin() { return social::Plugin::get().isLoggedIn(); }

void FacebookBridge::logout() { social::Plugin::get().logout(); }

void FacebookBridge::updateUserInformation() { getUserInformation("me"); }

void FacebookBridge::getUserInformation(const std::string& path)
{
    // The tag tells onAPI whose profile came back: only a request for "me" gets the tag it
    // processes, and a reply for another path leaves the player's data alone.
    social::Plugin::get().api(path, social::GraphMethod::Get, {{"fields", kProfileFields}},
                              path == "me" ? kOwnProfileTag : "other_more");
}

void FacebookBridge::getUserPhoto(const std::string& url)
{
    engine::HttpRequest request;
    request.url = url;
    request.method = engine::HttpMethod::Get;
    // The callback captures nothing and asks getInstance() when it runs, so it does not depend on
    // the instance that started the download still existing.
    request.onComplete = [](const engine::HttpResponse& response) {
        if (!response.exists || !response.succeeded || response.status != 200) {
            engine::log("Profile picture download failed : %ld %s", response.status, response.error.c_str());
            return;
        }
        // A login given up while the picture was on its way has put the old avatar back.
        if (!getInstance()->isLogin()) {
            engine::log("Profile picture dropped: no longer logged in");
            return;
        }
        std::string picture = engine::base64Encode(response.body);
        getInstance()->photo = picture;
        my_info.photo = picture;
    };
    engine::HttpClient::get().send(std::move(request));
}

void FacebookBridge::afterLoginDoneUpdateInfo(PlayerFBInfo info)
{
    engine::KeyValueStore::get().setString("FBUserId", info.id);
    // The name is cut by bytes, not characters, so names in non-Latin scripts keep fewer letters.
    // A name missing from the reply arrives here as the text "null".
    my_info.name = utf8Prefix(info.name, kProfileNameBytes);
    my_info.photo = info.picture;
    my_info.online_id = info.email;
}

// Besides a refused login, a bad reply to updateUserInformation() ends here too, because it comes
// back under the same tag.
void FacebookBridge::markLoginFailed(const char* reason)
{
    loginFailed = true;
    engine::log("Failed Login");
    engine::log("Login failure : %s", reason);
}

void FacebookBridge::onLogin(bool success, const std::string& message)
{
    // Success only starts the profile request; no player data changes until onAPI has accepted the
    // reply.
    if (success)
        getUserInformation("me");
    else
        markLoginFailed("login not granted");
    engine::log("onLogin : %d : %s", success ? 1 : 0, message.c_str());
}

void FacebookBridge::onAPI(const std::string& tag, const std::string& jsonReply)
{
    if (tag != kOwnProfileTag) return;
    rapidjson::Document profile;
    // Without an object holding a real id there is no account to switch to.
    if (!JsonReader::parseObject(jsonReply, profile)) {
        markLoginFailed("profile reply is not an object");
        return;
    }
    if (!hasUsableId(profile)) {
        markLoginFailed("profile reply has no id");
        return;
    }
    std::string url = pictureUrl(profile);
    // Without a url no download starts, and photo keeps what it had.
    if (!url.empty()) getUserPhoto(url);
    id = memberText(profile, "id");
    name = memberText(profile, "name");
    first_name = memberText(profile, "first_name");
    last_name = memberText(profile, "last_name");
    email = memberText(profile, "email");
    // photo is not part of the reply: it is the instance's current picture text, and the download
    // callback replaces my_info.photo when a new picture arrives.
    afterLoginDoneUpdateInfo(PlayerFBInfo{id, name, first_name, last_name, email, photo});
}

// From here on the callbacks only write a log line and leave the profile and loginFailed
// untouched.
void FacebookBridge::onSharedSuccess(const std::string&) { engine::log("onSharedSuccess"); }

void FacebookBridge::onSharedFailed(const std::string&) { engine::log("onSharedFailed"); }

void FacebookBridge::onSharedCancel() { engine::log("onSharedCancel"); }

void FacebookBridge::onPermission(bool, const std::string&) { engine::log("onPermission"); }

void FacebookBridge::onInviteFriendsResult(bool, const std::string&) { engine::log("onInviteFriendsResult"); }

void FacebookBridge::onGetUserInfo(const std::string&) { engine::log("onGetUserInfo"); }

void FacebookBridge::onRequestGiftResult(bool, const std::string&) { engine::log("onRequestGiftResult"); }

void FacebookBridge::onSendGiftResult(bool, const std::string&) { engine::log("onSendGiftResult"); }
