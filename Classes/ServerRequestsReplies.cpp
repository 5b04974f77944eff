// ServerRequests' readers of the replies: the account record in, the gifts and the rank.
#include <string_view>

#include "GameCatalogues.h"
#include "GameData.h"
#include "JsonReader.h"
#include "PlayerFields.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

// An absent member and an empty text both leave the field as it was, so a reply can change a
// profile text here but not blank it.
void adoptText(const rapidjson::Value& user, const char* name, std::string& field)
{
    auto text = ServerRequests::textMember(user, name);
    if (text && !text->empty()) field = *text;
}

// Only an absent number keeps the old value. Unlike an empty text in adoptText, a 0 from the
// server is taken and overwrites the field.
void adoptNumber(const rapidjson::Value& user, const char* name, int32_t& field)
{
    if (auto number = ServerRequests::numberMember(user, name)) field = *number;
}

// The country must be a valid index into country_Names: with 200 names, 199 is adopted while 200
// and -1 are logged and the current country stays. An absent member changes nothing and logs
// nothing.
void adoptCountry(const rapidjson::Value& user)
{
    auto country = ServerRequests::numberMember(user, "country");
    if (!country) return;
    if (*country < 0 || static_cast<size_t>(*country) >= country_Names.size()) {
        engine::log("Server account: country %d is not in the country list, kept %d", *country, my_info.country);
        return;
    }
    my_info.country = *country;
}

using Intake = ServerRequests::RecordIntake;

// The server's copy of the account replaces the local profile and the stored collections.
void adoptField(const rapidjson::Value& user, const PlayerField& field, Intake intake)
{
    using From = PlayerField::FromServer;
    // After a social login the online id is the one the social profile gave.
    if (intake == Intake::AfterLogin && std::string_view(field.name) == "online_id") return;
    // The row's kind has to agree with the type of its member pointer. A Number row that holds a
    // text member makes std::get throw std::bad_variant_access instead of converting.
    switch (field.fromServer) {
    case From::Number:
        adoptNumber(user, field.name, my_info.*std::get<int32_t PlayerData::*>(field.member));
        break;
    case From::TextUnlessEmpty:
        adoptText(user, field.name, my_info.*std::get<std::string PlayerData::*>(field.member));
        break;
    case From::Photo:
        // The sync takes an emptied photo; a switch keeps the avatar rather than lose it.
        if (auto photo = ServerRequests::textMember(user, field.name);
            photo && (intake == Intake::Sync || !photo->empty()))
            my_info.*std::get<std::string PlayerData::*>(field.member) = ServerRequests::photoFromReply(*photo);
        break;
    case From::Country:
        adoptCountry(user);
        break;
    case From::Never:
        break;
    }
}

// The account switch takes an empty achievements text as "none yet".
bool emptiesAchievements(const char* key, const std::string& text, Intake intake)
{
    // In a Sync the same empty text fails this test and ends in the branch that keeps the local
    // collection. The key is wrapped in a string_view so that characters are compared, not
    // pointers.
    return intake != Intake::Sync && text.empty() && std::string_view(key) == "AchievementsData";
}

}  // namespace

// Profile fields are written straight into my_info, while collections go to the key store as text;
// of the collections in memory, only achievementsData_var is touched here. Each collection is
// judged by itself, so a bad one is logged and the rest are still stored.
void ServerRequests::adoptAccountRecord(const rapidjson::Value& user, RecordIntake intake)
{
    for (const PlayerField& field : kPlayerFields) adoptField(user, field, intake);
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const char* key : ServerRequests::kAccountCollections) {
        auto text = ServerRequests::textMember(user, key);
        if (!text) continue;
        // This test has to come before the general empty-text branch, which would otherwise keep
        // the previous account's achievements after a switch.
        if (emptiesAchievements(key, *text, intake)) {
            // The reload leaves a collection whose text is no object as it is.
            achievementsData_var.clear();
            // The empty text is stored as well, so that the store agrees with the cleared memory
            // and the old achievements do not return from it.
            store.setString(key, *text);
        } else if (SavedCollections::isCollectionText(key, *text)) {
            store.setString(key, *text);
        } else if (text->empty()) {
            // A new account's record has every text empty: the local collection stands, as it should.
            engine::log("Server account: %s is empty on the server, the local one stands", key);
        } else {
            engine::log("Server account: %s is not a saved collection, kept the local one", key);
        }
    }
}

namespace {

// The colour range binds common spiders only: colour 0 is refused for a common one, but a
// legendary one goes on to the catalogue with it. The lookup runs last, once type, colour and
// number have passed.
bool spiderGiftNamesAKnownSpider(const Gift& gift)
{
    const bool knownType = gift.spiderType == kCommonSpiderType || gift.spiderType == kLegendarySpiderType;
    const bool knownColour =
        gift.spiderType == kLegendarySpiderType || (gift.spiderColor >= 1 && gift.spiderColor <= kColoursPerSpecies);
    return knownType && knownColour && gift.spiderNo >= 1 &&
           GameCatalogues::findSpiderTemplate(gift.spiderNo, gift.spiderColor, gift.spiderType);
}

// The detail is JSON packed inside a text member, hence a second parse. The gift is filled in
// along the way, so after a false it may be half written and must be dropped, as readGift does.
bool readGiftDetail(const std::string& detailText, Gift& gift)
{
    rapidjson::Document detail;
    if (!JsonReader::parseObject(detailText, detail)) return false;
    auto itemType = ServerRequests::numberMember(detail, "itemType");
    if (!itemType) return false;
    gift.itemType = *itemType;
    // Every item type other than the spider one is read as a habitat item, an unknown type
    // included.
    if (gift.itemType != kSpiderItemType) {
        auto index = ServerRequests::numberMember(detail, "habitatData_NO");
        if (!index) return false;
        gift.habitatData_NO = *index;
        // The number must index habitatShopData_var: with 10 entries, 0 to 9 pass and 10 is
        // refused.
        return *index >= 0 && static_cast<size_t>(*index) < habitatShopData_var.size();
    }
    const rapidjson::Value* spider = ServerRequests::objectMember(detail, "spiderData");
    if (!spider) return false;
    auto colour = ServerRequests::numberMember(*spider, "spiderColor");
    auto number = ServerRequests::numberMember(*spider, "spiderNo");
    auto type = ServerRequests::numberMember(*spider, "spiderType");
    if (!colour || !number || !type) return false;
    gift.spiderColor = *colour;
    gift.spiderNo = *number;
    gift.spiderType = *type;
    return spiderGiftNamesAKnownSpider(gift);
}

// All four members must be present, though an empty gift_from or gift_to still counts as present.
std::optional<Gift> readGift(const rapidjson::Value& element)
{
    auto id = ServerRequests::numberMember(element, "id");
    auto from = ServerRequests::textMember(element, "gift_from");
    auto to = ServerRequests::textMember(element, "gift_to");
    auto detail = ServerRequests::textMember(element, "giftdetail");
    if (!id || !from || !to || !detail) return std::nullopt;
    Gift gift;
    gift.id = *id;
    gift.gift_from = *from;
    gift.gift_to = *to;
    if (!readGiftDetail(*detail, gift)) return std::nullopt;
    return gift;
}

}  // namespace

// A reply without a gift array gives the same empty vector as an empty array, so the caller cannot
// tell them apart. Bad elements are skipped and the order is kept: if the second of three is
// malformed, the first and third are returned and the log names gift 1.
std::vector<Gift> ServerRequests::readGifts(const rapidjson::Value& reply)
{
    std::vector<Gift> gifts;
    const rapidjson::Value* list = ServerRequests::member(reply, "gift");
    if (!list || !list->IsArray()) return gifts;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        if (auto gift = readGift((*list)[i]))
            gifts.push_back(std::move(*gift));
        else
            engine::log("Gift %u skipped: incomplete, or it names no spider or habitat item", i);
    }
    return gifts;
}

// The result is empty when either the leaderboard object or its rank is absent, which keeps "no
// rank" distinct from a rank of 0.
std::optional<int32_t> ServerRequests::readRank(const rapidjson::Value& reply)
{
    const rapidjson::Value* leaderboard = ServerRequests::objectMember(reply, "leaderboard");
    return leaderboard ? ServerRequests::numberMember(*leaderboard, "rank") : std::nullopt;
}
