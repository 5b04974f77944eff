/*
 * Gives one spider or placed habitat item to a friend in separate steps. fromSelection copies the
 * selected thing into a Present, requestBody turns that into the form to send, isStored reads the
 * server's reply, and giveAway removes the present from the player's data and credits the reward.
 * The caller has to ask isStored before giveAway, which does not look at the reply itself. A token
 * in the key-value store ties the steps together: requestBody creates or reuses it and giveAway
 * deletes it.
 */
#include "FriendGifts.h"

#include <picojson.h>

#include <algorithm>
#include <limits>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "PlacedItems.h"
#include "SpiderCare.h"
#include "TextFormat.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr int32_t kGiftCoinDivisor = 3;
constexpr int32_t kGemsPerSpiderGiven = 1;

// Figures are sent as JSON strings, so 5 becomes "5".
picojson::value decimal(int32_t number) { return picojson::value(std::to_string(number)); }

void addClamped(int32_t& figure, int64_t amount)
{
    // Added in 64 bits so the range check sees the true sum before it is narrowed.
    const int64_t sum = static_cast<int64_t>(figure) + amount;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        engine::log("Gift reward: %d + %lld is out of range, clamped", figure, static_cast<long long>(amount));
    figure = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Where the token of a present not yet given away is kept: one key per present, named after
// what tells it from the others (a spider's number, compartment and kind; an item's place).
std::string tokenKey(const FriendGifts::Present& present)
{
    // giftToken and giveAway must build the same key for the same present. Item 7 whose place
    // holds 0 and 2 gives "GiftToken item 7 0 2".
    if (present.kind == FriendGifts::Kind::Spider) {
        const SpiderData& spider = present.spider;
        return format("GiftToken spider %d %d %d %d %d", spider.no, spider.matchboxPosition, spider.spiderData.spiderNo,
                      spider.spiderData.spiderColor, spider.spiderData.spiderType);
    }
    std::string key = format("GiftToken item %d", present.catalogue.itemNo);
    for (const int32_t index : present.place) key += format(" %d", index);
    return key;
}

// Unique for this sender across launches: the time it was made and 64 random bits.
std::string newToken()
{
    engine::Random& random = engine::Random::get();
    const uint32_t high = random.systemRandom();
    const uint32_t low = random.systemRandom();
    return format("%llx-%08x%08x", static_cast<unsigned long long>(CommanBridge::getCurrentTime()), high, low);
}

bool eraseSpider(const FriendGifts::Present& present)
{
    // The list may have changed since the present was made, so the index is checked first and then
    // the spider found there.
    if (present.spiderIndex >= spiderData_var.size() ||
        !SpiderCare::isSameSpider(spiderData_var[present.spiderIndex], present.spider))
        return false;
    spiderData_var.erase(spiderData_var.begin() + static_cast<std::ptrdiff_t>(present.spiderIndex));
    return true;
}

bool eraseHabitatItem(const FriendGifts::Present& present)
{
    // PlacedItems works on the global selection, so it is pointed at the present's place first.
    // The item number is compared so that another item now in that place is not erased.
    currentSelectedHabitatItem = present.place;
    const PlacedItems::SelectedItem placed = PlacedItems::findSelected();
    if (!placed || placed.item->itemNo != present.catalogue.itemNo) return false;
    return PlacedItems::eraseSelected();
}

}  // namespace

std::optional<FriendGifts::Present> FriendGifts::fromSelection(Kind kind)
{
    Present present;
    present.kind = kind;
    if (kind == Kind::Spider) {
        // The selection counts from 1, spiderIndex from 0; testing for less than 1 first keeps a
        // negative number out of the cast.
        if (currentSelectedSpider < 1 || static_cast<size_t>(currentSelectedSpider) > spiderData_var.size()) {
            engine::log("Gift: spider %d is not in the list of %zu", currentSelectedSpider, spiderData_var.size());
            return std::nullopt;
        }
        present.spiderIndex = static_cast<size_t>(currentSelectedSpider) - 1;
        present.spider = spiderData_var[present.spiderIndex];
        return present;
    }
    const PlacedItems::SelectedItem placed = PlacedItems::findSelected();
    if (!placed) {
        engine::log("Gift: the selection names no placed catalogue item");
        return std::nullopt;
    }
    present.place = currentSelectedHabitatItem;
    present.catalogue = *placed.catalogue;
    return present;
}

std::string FriendGifts::giftDetail(const Present& present)
{
    picojson::object detail;
    if (present.kind == Kind::Spider) {
        const SpiderInfo& info = present.spider.spiderData;
        detail["itemType"] = decimal(kSpiderItemType);
        detail["spiderData"] = picojson::value(picojson::object{{"spiderColor", decimal(info.spiderColor)},
                                                                {"spiderNo", decimal(info.spiderNo)},
                                                                {"spiderType", decimal(info.spiderType)}});
    } else {
        // The number sent is one lower than itemNo: item 5 of habitatType 2 gives
        // {"habitatData_NO":"4","itemType":"2"}.
        detail["habitatData_NO"] = decimal(present.catalogue.itemNo - 1);
        detail["itemType"] = decimal(present.catalogue.habitatType);
    }
    return picojson::value(detail).serialize();
}

std::string FriendGifts::giftToken(const Present& present)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    const std::string key = tokenKey(present);
    // A token left from an earlier try is used again, so a repeated request for the same present
    // carries the same token.
    const std::string waiting = store.getString(key);
    if (!waiting.empty()) return waiting;
    const std::string token = newToken();
    store.setString(key, token);
    // Flushed before the token is handed out, so a restart before the reply can still find it.
    store.flush();
    return token;
}

FormBody FriendGifts::requestBody(const std::string& friendCode, const Present& present)
{
    FormBody body;
    body.add("gift_to=%s", friendCode)
        .add("&gift_from=%s", my_info.unique_id)
        .add("&giftdetail=%s", giftDetail(present))
        .add("&gift_token=%s", giftToken(present));
    return body;
}

bool FriendGifts::isStored(const rapidjson::Value& reply)
{
    const rapidjson::Value* status = ServerRequests::member(reply, "status");
    // Only the integer 1 counts; a missing status, the string "1" or true gives false.
    return status && status->IsInt() && status->GetInt() == 1;
}

bool FriendGifts::giveAway(const Present& present)
{
    // Removal comes first: if the present is not found, no reward is credited and its token stays
    // stored.
    const bool erased = present.kind == Kind::Spider ? eraseSpider(present) : eraseHabitatItem(present);
    if (!erased) {
        engine::log("Gift stored by the server, but %s is no longer where it was: nothing given away",
                    present.name().c_str());
        return false;
    }
    if (present.kind == Kind::Spider) {
        addClamped(my_info.gems, kGemsPerSpiderGiven);
        addClamped(my_info.points, points_values[kAwardSpiderGiven]);
    } else {
        // Integer division drops the rest: a price of 100 gives 33 coins.
        addClamped(my_info.coin, present.catalogue.price / kGiftCoinDivisor);
        addClamped(my_info.points, points_values[kAwardHabitatItemSoldOrGiven]);
    }
    engine::KeyValueStore::get().remove(tokenKey(present));
    // The present gone and the reward got are durable together or not at all.
    GameApplication::updateUserDataWithCollections();
    return true;
}
