/*
 * Decides whether a request's form and gift text are small and regular enough to accept.
 * withinFieldLimits() measures each decoded field against a table of byte limits looked up by
 * name, while isGiftDetail() parses a gift and checks its shape with the helpers above it. The
 * checks keep no state, so they can be called in any order.
 */
#include "tools/game-server/lib/RequestLimits.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace gameserver {

namespace {

constexpr size_t kCodeBytes = 64;
constexpr size_t kNameBytes = 256;
constexpr size_t kNumberBytes = 32;
constexpr size_t kPhotoBytes = 512 * 1024;
constexpr size_t kCollectionBytes = 1024 * 1024;
constexpr size_t kGiftDetailBytes = 1024;
constexpr size_t kGiftNumberChars = 11;

// The 27 must match the number of rows: a larger count would add rows with an empty name and a
// limit of 0.
constexpr std::array<std::pair<std::string_view, size_t>, 27> kFieldLimits = {{
    {"device_id", 128},
    {"unique_id", kCodeBytes},
    {"gift_to", kCodeBytes},
    {"gift_from", kCodeBytes},
    {"gift_token", kCodeBytes},
    {"id", kNumberBytes},
    {"online_id", kNameBytes},
    {"name", kNameBytes},
    {"photo", kPhotoBytes},
    {"isUpdateFirstTimeData", kNumberBytes},
    {"points", kNumberBytes},
    {"rank", kNumberBytes},
    {"coin", kNumberBytes},
    {"gems", kNumberBytes},
    {"potions", kNumberBytes},
    {"total_fights", kNumberBytes},
    {"win_fights", kNumberBytes},
    {"total_spider_species", kNumberBytes},
    {"owned_spider_species", kNumberBytes},
    {"country", kNumberBytes},
    {"SpiderData", kCollectionBytes},
    {"MailboxData", kCollectionBytes},
    {"MatchesboxData", kCollectionBytes},
    {"SpiderDexData", kCollectionBytes},
    {"FriendListData", kCollectionBytes},
    {"AchievementsData", kCollectionBytes},
    {"giftdetail", kGiftDetailBytes},
}};

// A JSON number is refused, as only strings count. One leading '-' is dropped before measuring, so
// "-5" passes while "-", "+5" and "" fail.
bool isDecimalText(const rapidjson::Value& value) {
    if (!value.IsString()) return false;
    std::string_view text(value.GetString(), value.GetStringLength());
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && text.size() <= kGiftNumberChars &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares each name with those before it. The cost grows with the square of the member count,
// which isGiftDetail() bounds by checking the text's size first.
bool namesAreUnique(const rapidjson::Value& object) {
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        for (auto earlier = object.MemberBegin(); earlier != member; ++earlier) {
            if (earlier->name == member->name) return false;
        }
    }
    return true;
}

// Members may be missing, so {} passes; a name outside the three fails the whole object.
bool isSpiderData(const rapidjson::Value& value) {
    if (!value.IsObject() || !namesAreUnique(value)) return false;
    return std::all_of(value.MemberBegin(), value.MemberEnd(), [](const auto& member) {
        std::string_view name(member.name.GetString(), member.name.GetStringLength());
        return (name == "spiderColor" || name == "spiderNo" || name == "spiderType") && isDecimalText(member.value);
    });
}

}  // namespace

size_t fieldLimit(std::string_view name) {
    auto found = std::find_if(kFieldLimits.begin(), kFieldLimits.end(),
                              [name](const auto& entry) { return entry.first == name; });
    // A name without a row gets the largest size_t, so withinFieldLimits() lets such a field
    // through at any length.
    return found == kFieldLimits.end() ? std::numeric_limits<size_t>::max() : found->second;
}

bool withinFieldLimits(const FormFields& form) {
    if (form.overflowed()) return false;
    return std::all_of(form.all().begin(), form.all().end(),
                       [](const auto& field) { return field.second.size() <= fieldLimit(field.first); });
}

bool isGiftDetail(const std::string& text) {
    if (text.size() > kGiftDetailBytes) return false;
    rapidjson::Document document;
    // The iterative parser keeps deep nesting off the call stack, where a recursive one would use
    // a frame per level.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject() || !namesAreUnique(document)) return false;
    return std::all_of(document.MemberBegin(), document.MemberEnd(), [](const auto& member) {
        std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (name == "spiderData") return isSpiderData(member.value);
        return (name == "itemType" || name == "habitatData_NO") && isDecimalText(member.value);
    });
}

}  // namespace gameserver
