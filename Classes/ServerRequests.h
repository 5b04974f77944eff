#pragma once
// How every screen talks to the game server: form bodies, the POST itself, reading replies, and
// the account record out and in.
#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GameData.h"
#include "platform/engine/Http.h"
#include "platform/engine/Ref.h"

// A form body built piece by piece from patterns: literal text around one conversion ("&name=%s",
// "&points=%d"). Text values are form-encoded straight into the body, so "&", "=", "+" and "%"
// inside them stay data.
class FormBody {
public:
    FormBody& add(const char* pattern, const std::string& text);
    FormBody& add(const char* pattern, int32_t number);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class ServerRequests {
public:
    // The saved collections the account record carries, in record order, by key and field name.
    static constexpr std::array<const char*, 6> kAccountCollections = {
        "SpiderData", "MailboxData", "MatchesboxData", "SpiderDexData", "FriendListData", "AchievementsData"};

    using Handler = std::function<void(const engine::HttpResponse&)>;

    // Who takes the server's copy of the account: the start-up sync, or the account switch after
    // the social login (the online id stays the social one) or after the logout.
    enum class RecordIntake { Sync, AfterLogin, AfterLogout };

    // POST of the body to the server's base URL (a setting) plus the path; the handler runs on
    // the main thread whatever the outcome.
    static void post(const std::string& path, const FormBody& body, Handler handler);

    // The handler runs only while the screen exists: a reply never touches a replaced screen.
    template <class Screen>
    static void postFor(Screen* screen, const std::string& path, const FormBody& body,
                        void (Screen::*handler)(const engine::HttpResponse&))
    {
        engine::WeakRef<Screen> target(screen);
        post(path, body, [target, handler](const engine::HttpResponse& response) {
            if (Screen* alive = target.get()) (alive->*handler)(response);
        });
    }

    // A reply counts only when it exists, its transfer succeeded and its status is 200.
    static bool counts(const engine::HttpResponse& response);
    // Logs the body as "Server Response : %s" and parses it; a body that is not a JSON object
    // reads as an empty object.
    static rapidjson::Document readReply(const engine::HttpResponse& response);
    // The reply's "user" object, parsed into `reply`; null when the reply does not count or
    // carries none.
    static const rapidjson::Value* userOf(const engine::HttpResponse& response, rapidjson::Document& reply);

    // Member lookups on a reply object. Numbers arrive as decimal text (a JSON integer is taken
    // too); a member of another type counts as absent.
    static const rapidjson::Value* member(const rapidjson::Value& object, const char* name);
    static const rapidjson::Value* objectMember(const rapidjson::Value& object, const char* name);
    static std::optional<std::string> textMember(const rapidjson::Value& object, const char* name);
    static std::optional<int32_t> numberMember(const rapidjson::Value& object, const char* name);

    // The server's copy of the account (a reply's "user") replaces the profile fields it holds and
    // the stored collections that read as such. Written, not flushed: the caller's flush makes
    // the record durable together with what goes with it.
    static void adoptAccountRecord(const rapidjson::Value& user, RecordIntake intake = RecordIntake::Sync);
    // The gifts of a "/users/getGift" reply in array order; elements that are incomplete or
    // name nothing in the catalogues are left out with a log line.
    static std::vector<Gift> readGifts(const rapidjson::Value& reply);
    // "leaderboard"."rank" of a "/users/getLeaderboardRank" reply.
    static std::optional<int32_t> readRank(const rapidjson::Value& reply);

    // Fields 3 to 22 of the account record, after "device_id": the profile of my_info, then the six
    // saved collection texts as stored (empty when never written).
    static void addAccountRecord(FormBody& body);
    // The whole record under the identity, for the uploads that must carry the current state (the
    // leaderboard's, the account switch's): the six collections are saved first, then
    // "device_id=%s" and fields 3 to 22.
    static FormBody accountRecordUpload(const std::string& identity);
    // The record without a friend code: "device_id", "isUpdateFirstTimeData" 1, the name, online
    // id and photo, then the numbers and the collections as stored (not saved first). The fetch
    // after a social login, and the device's record made anew at a logout that finds none: a
    // record the server makes from it gets a code of its own.
    static FormBody recordWithoutFriendCode(const std::string& identity);
    // The device identity keys the player's account: logs show only its last four characters.
    static std::string maskedIdentity(const std::string& identity);
    // A reply or saved text as it may go to the log: the values of "online_id", "device_id" and
    // "photo" masked, and anything past 1 KB cut to its first 1 KB and its length.
    static std::string loggable(std::string text);

    // Leading sign and digits, 0 when there are none; clamped to 32 bits.
    static int32_t decimal(const std::string& text);
    // Photos come back with their "+" turned into spaces.
    static std::string photoFromReply(std::string text);
};
