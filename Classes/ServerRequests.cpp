/*
 * Builds form bodies for the game server, posts them, reads the replies and prepares texts for the
 * log. A body grows through FormBody::add and leaves through post; a handler can then take the
 * reply through userOf, or through counts and readReply, and pick values with the typed lookups,
 * which answer null or nullopt for an absent member. For the account record, the profile comes
 * from my_info by way of the kPlayerFields table and the collections come from the store by way of
 * CommanBridge, so changes held only in memory must be saved before the collections are read.
 */
#include "ServerRequests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "CommanBridge.h"
#include "GameData.h"
#include "JsonReader.h"
#include "PlayerFields.h"
#include "SavedCollections.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace {

constexpr long kStatusOk = 200;
constexpr size_t kIdentityShownChars = 4;

}  // namespace

namespace {

// The literal text before and after the pattern's one conversion.
std::pair<std::string_view, std::string_view> around(const char* pattern, std::string_view conversion)
{
    // The returned pieces are views into the pattern, not copies, so they are valid only as long
    // as the pattern is. The temporary patterns of addProfileFields last until their add call
    // ends, which is enough.
    const std::string_view text(pattern);
    const size_t at = text.find(conversion);
    // Without a conversion the whole pattern counts as the text before it, and the value lands at
    // the end.
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + conversion.size())};
}

}  // namespace

// The pattern is split and joined, never run through printf, so a "%" in the value has no effect.
// "&name=%s" with "a&b" adds "&name=a%26b".
FormBody& FormBody::add(const char* pattern, const std::string& text)
{
    const auto [before, after] = around(pattern, "%s");
    text_ += before;
    engine::formEncodeInto(text_, text);
    text_ += after;
    return *this;
}

FormBody& FormBody::add(const char* pattern, int32_t number)
{
    const auto [before, after] = around(pattern, "%d");
    text_ += before;
    text_ += std::to_string(number);
    text_ += after;
    return *this;
}

void ServerRequests::post(const std::string& path, const FormBody& body, Handler handler)
{
    engine::HttpRequest request;
    // The two parts are joined as they are, so the path brings its own leading slash.
    request.url = engine::Settings::get().gameServerUrl + path;
    request.method = engine::HttpMethod::Post;
    request.body = body.text();
    request.onComplete = std::move(handler);
    engine::HttpClient::get().send(std::move(request));
}

bool ServerRequests::counts(const engine::HttpResponse& response)
{
    return response.exists && response.succeeded && response.status == kStatusOk;
}

rapidjson::Document ServerRequests::readReply(const engine::HttpResponse& response)
{
    engine::log("Server Response : %s", loggable(response.body).c_str());
    rapidjson::Document document;
    // An empty object lets the member lookups run as usual and find nothing.
    if (!JsonReader::parseObject(response.body, document)) document.SetObject();
    return document;
}

// The result points into `reply`, so the caller keeps that document alive and unchanged while
// using it. When the reply does not count, `reply` is left untouched.
const rapidjson::Value* ServerRequests::userOf(const engine::HttpResponse& response, rapidjson::Document& reply)
{
    if (!counts(response)) return nullptr;
    reply = readReply(response);
    return objectMember(reply, "user");
}

const rapidjson::Value* ServerRequests::member(const rapidjson::Value& object, const char* name)
{
    // RapidJSON's FindMember requires an object, so other types are turned away first.
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

const rapidjson::Value* ServerRequests::objectMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = member(object, name);
    return value && value->IsObject() ? value : nullptr;
}

std::optional<std::string> ServerRequests::textMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsString()) return std::nullopt;
    // Taking the length along keeps text after an embedded null character.
    return std::string(value->GetString(), value->GetStringLength());
}

// The text "12" and the integer 12 both give 12. A fraction, or a JSON integer beyond 32 bits,
// counts as absent, while text beyond the range is clamped. Text without digits gives 0 rather
// than nullopt, so callers cannot tell it from a real zero.
std::optional<int32_t> ServerRequests::numberMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = member(object, name);
    if (!value) return std::nullopt;
    if (value->IsString()) return decimal(value->GetString());
    if (value->IsInt()) return value->GetInt();
    return std::nullopt;
}

int32_t ServerRequests::decimal(const std::string& text) { return SavedCollections::toInt(text); }

std::string ServerRequests::photoFromReply(std::string text)
{
    // Exact only for texts that have no spaces of their own, since every space becomes a plus.
    std::replace(text.begin(), text.end(), ' ', '+');
    return text;
}

namespace {

// The profile's fields of the record in table order; its texts only when asked for.
void addProfileFields(FormBody& body, bool withTexts)
{
    for (const PlayerField& field : kPlayerFields) {
        // Fields marked as never coming from the server are left out of what is sent as well.
        if (field.fromServer == PlayerField::FromServer::Never) continue;
        // Patterns are made in two steps: format fills in the name and turns "%%d" into "%d",
        // which add then replaces. A field named "points" gives "&points=%d" and, with 7,
        // "&points=7".
        visitField(
            my_info, field, [&](const char* name, int32_t value) { body.add(format("&%s=%%d", name).c_str(), value); },
            [&](const char* name, const std::string& value) {
                if (withTexts) body.add(format("&%s=%%s", name).c_str(), value);
            });
    }
}

void addStoredCollections(FormBody& body)
{
    CommanBridge* bridge = CommanBridge::getInstance();
    for (const char* key : ServerRequests::kAccountCollections)
        body.add((std::string("&") + key + "=%s").c_str(), bridge->getStringForKey(key, ""));
}

}  // namespace

void ServerRequests::addAccountRecord(FormBody& body)
{
    addProfileFields(body, true);
    addStoredCollections(body);
}

FormBody ServerRequests::recordWithoutFriendCode(const std::string& identity)
{
    FormBody body;
    body.add("device_id=%s", identity).add("&isUpdateFirstTimeData=%d", 1);
    body.add("&name=%s", my_info.name).add("&online_id=%s", my_info.online_id).add("&photo=%s", my_info.photo);
    // Leaving out the table's texts is what drops the friend code; the three texts that must go
    // along were added by hand above.
    addProfileFields(body, false);
    addStoredCollections(body);
    return body;
}

FormBody ServerRequests::accountRecordUpload(const std::string& identity)
{
    // Must come before addAccountRecord, which reads the collections from the store and would
    // otherwise send their previous state.
    CommanBridge::getInstance()->updatePlistData();
    FormBody body;
    body.add("device_id=%s", identity);
    addAccountRecord(body);
    return body;
}

namespace {

constexpr size_t kLoggedBytes = 1024;
// The quotes belong to the names, so a longer member name that merely ends in "photo" does not
// match.
const char* const kPersonalMembers[] = {"\"online_id\"", "\"device_id\"", "\"photo\""};

// The end of the JSON string starting at the quote `open`, or npos.
size_t stringEnd(const std::string& text, size_t open)
{
    // A backslash skips the character after it, so an escaped quote inside the value does not end
    // it.
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return std::string::npos;
}

// The first `name` in text at or after `from`, or npos. memmem skips ahead where a find of a
// quoted name stops at every quote of a JSON text.
size_t findName(const std::string& text, std::string_view name, size_t from)
{
    if (from >= text.size()) return std::string::npos;
    const void* found = memmem(text.data() + from, text.size() - from, name.data(), name.size());
    return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : std::string::npos;
}

// The masked text is built in one pass: replacing in place would move the rest of a long text
// once per value.
void maskMember(std::string& text, std::string_view name)
{
    std::string masked;
    // How far `text` has been taken over into `masked`. It stays 0 until a value is masked, and
    // then the text is left as it is.
    size_t copied = 0;
    for (size_t at = findName(text, name, 0); at != std::string::npos; at = findName(text, name, at + 1)) {
        const size_t open = text.find_first_not_of(" \t\r\n:", at + name.size());
        // Only a string value after a colon is masked. Numbers, null and objects are passed over,
        // and so is a name that appears as a value itself.
        if (open == std::string::npos || text[open] != '"' || text.find(':', at + name.size()) > open) continue;
        const size_t close = stringEnd(text, open);
        if (close == std::string::npos) break;
        // Copies up to and including the opening quote; the closing quote comes with the next
        // piece. {"photo":"abc","x":1} becomes {"photo":"***","x":1}.
        masked.append(text, copied, open + 1 - copied);
        masked += "***";
        copied = close;
        // With the loop's + 1 the search resumes at the closing quote, so nothing inside the value
        // is taken for a name.
        at = close - 1;
    }
    if (copied == 0) return;
    masked.append(text, copied, std::string::npos);
    text = std::move(masked);
}

}  // namespace

std::string ServerRequests::loggable(std::string text)
{
    // Masking comes before the cut: a cut through a value would remove its closing quote, and
    // maskMember needs that quote to find the value's end. The length logged is therefore that of
    // the masked text.
    for (const char* name : kPersonalMembers) maskMember(text, name);
    if (text.size() <= kLoggedBytes) return text;
    return text.substr(0, kLoggedBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string ServerRequests::maskedIdentity(const std::string& identity)
{
    // An identity of four characters or fewer shows none of them: "abcd" becomes "****", while
    // "abcdef12" becomes "****ef12". The length stays visible in both cases.
    const size_t shown = identity.size() > kIdentityShownChars ? kIdentityShownChars : 0;
    return std::string(identity.size() - shown, '*') + identity.substr(identity.size() - shown);
}
