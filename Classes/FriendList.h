#pragma once
// The player's friends (friendsData_var) and friend codes: which codes are refused before any
// request, what "/users/getUser" confirms, the share text, and the list's changes. Changes stay
// in memory until the next save of the six collections.
#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "GameData.h"

class FriendList {
public:
    // Codes refused without asking the server; each has the text the add popup shows.
    enum class Refusal { None, BlankOrOwn, AlreadyAdded };
    static Refusal refusalFor(const std::string& code);
    static const char* refusalText(Refusal refusal);

    // A "/users/getUser" reply that counts: nullopt when it confirms no account; else the
    // account's "user"."name" when that is text, or an empty optional inside.
    struct Confirmation {
        std::optional<std::string> name;
    };
    static std::optional<Confirmation> readUserReply(const rapidjson::Value& reply);

    // "Your friend <name> has requested you ...", with the player's name and friend code.
    static std::string shareText();

    static void add(const std::string& name, const std::string& code);
    // Row numbers are 1-based; false, changing nothing, for a row that is not listed.
    static bool rename(int32_t rowNumber, const std::string& name);
    static bool remove(int32_t rowNumber);
    // The friend of a row number; null when it is not listed.
    static const FriendsData* find(int32_t rowNumber);
};
