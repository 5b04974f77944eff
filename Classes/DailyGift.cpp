/*
 * Decides, remembers and pays out the daily gift. todaysDraw returns the draw stored under today's
 * date or makes and stores a new one; that Reward then goes to message for its text, to credit or
 * delivery for what it gives, and to writeDates for the days it marks. The found dates feed back
 * into lowestRewardType, which narrows later draws. Dates are packed day first, so their order is
 * judged through getDayDiffrent or calendarOrder and not on the raw numbers. credit and writeDates
 * leave saving to the caller, while storeDraw and writeDailyReward flush at once.
 */
#include "DailyGift.h"

#include <algorithm>
#include <limits>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "MailboxDeliveries.h"
#include "TextFormat.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr int32_t kLastGiftItem = 25;
constexpr int32_t kMostCoins = 9;
constexpr int32_t kFoundOnce = 1;
constexpr int32_t kFirstPossibleYear = 1970;
constexpr int32_t kLastPossibleYear = 9999;

bool isPackedDate(int32_t packed)
{
    // 25122024 splits into day 25, month 2512 % 100 = 12 and year 2024. Only the ranges are
    // checked, so 31022024 passes; zero and negative numbers fail on the day.
    const int32_t day = packed / 1000000;
    const int32_t month = (packed / 10000) % 100;
    const int32_t year = packed % 10000;
    return day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= kFirstPossibleYear &&
           year <= kLastPossibleYear;
}

// Comparable as numbers: year, month, day.
int32_t calendarOrder(int32_t packed)
{
    // 25122024 becomes 20240000 + 1200 + 25 = 20241225. The largest accepted year gives 99991231,
    // which still fits in 32 bits.
    return packed % 10000 * 10000 + (packed / 10000) % 100 * 100 + packed / 1000000;
}

// Found neither today nor yesterday.
bool isNotRecent(const char* key, int32_t today)
{
    const int32_t found = DailyGift::storedDate(key);
    // A date of 0 is settled first, so getDayDiffrent is never asked about "never". A find
    // yesterday is 1 day away and still recent; one two days ago is not.
    return found == 0 || CommanBridge::getDayDiffrent(found, today) > 1;
}

int32_t levelForGifts()
{
    // A damaged profile below level 1 draws as level 1, so the draws below always end.
    return std::max(my_info.level_no, int32_t{1});
}

int32_t drawHabitatItem()
{
    engine::Random& random = engine::Random::get();
    for (;;) {
        const int32_t itemNo = random.randomInt(1, kLastGiftItem);
        const HabitatShopData* row = GameCatalogues::findHabitatItem(itemNo);
        // An item that unlocks above the player's level is drawn again. A number without a
        // catalogue row is returned as it is, which also ends the loop when the catalogue is
        // empty; delivery then answers nullopt for it.
        if (!row || levelForGifts() >= row->unlockLevel) return itemNo;
    }
}

int32_t added(int32_t counter, int32_t more)
{
    int32_t sum = 0;
    // The builtin answers true when the sum does not fit. Stopping at the maximum suits an
    // overflow upward, and the amounts drawn are 1 to 9.
    if (!__builtin_add_overflow(counter, more, &sum)) return sum;
    engine::log("Daily gift %d + %d does not fit: kept at the most the counter holds", counter, more);
    return std::numeric_limits<int32_t>::max();
}

void setDate(const char* key, int32_t date) { engine::KeyValueStore::get().setInt(key, date); }

bool isDrawable(const DailyGift::Reward& reward)
{
    // Stored numbers may be damaged, so each type is held to what draw could have produced: 1 for
    // a gem or potion, 1 to 9 for coins, and a catalogue row for an item or spider. The player's
    // level is not checked again.
    switch (reward.type) {
    case DailyGift::kGem:
    case DailyGift::kPotion:
        return reward.value == kFoundOnce;
    case DailyGift::kCoins:
        return reward.value >= 1 && reward.value <= kMostCoins;
    case DailyGift::kHabitatItem:
    case DailyGift::kSpider:
        return DailyGift::delivery(reward).has_value();
    default:
        return false;
    }
}

std::optional<DailyGift::Reward> storedDraw(int32_t today)
{
    const engine::KeyValueStore& store = engine::KeyValueStore::get();
    // Only an exact match counts, so a draw stored under another day, earlier or later, is not
    // used.
    if (store.getInt(DailyGift::kDrawDateKey) != today) return std::nullopt;
    const DailyGift::Reward reward{store.getInt(DailyGift::kDrawTypeKey), store.getInt(DailyGift::kDrawValueKey),
                                   store.getInt(DailyGift::kDrawColourKey)};
    if (isDrawable(reward)) return reward;
    engine::log("Stored daily gift %d of type %d (colour %d) is no gift: drawn again", reward.value, reward.type,
                reward.colour);
    return std::nullopt;
}

void storeDraw(const DailyGift::Reward& reward, int32_t today)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setInt(DailyGift::kDrawTypeKey, reward.type);
    store.setInt(DailyGift::kDrawValueKey, reward.value);
    store.setInt(DailyGift::kDrawColourKey, reward.colour);
    // storedDraw reads the other three values only when this date matches, so all four belong
    // together and go out in one flush.
    store.setInt(DailyGift::kDrawDateKey, today);
    store.flush();
}

}  // namespace

int32_t DailyGift::storedDate(const char* key)
{
    const int32_t stored = engine::KeyValueStore::get().getInt(key);
    if (stored == 0 || isPackedDate(stored)) return stored;
    engine::log("Stored %s %d is no date: read as never", key, stored);
    return 0;
}

bool DailyGift::isTakenToday()
{
    const int32_t taken = storedDate(kDailyRewardKey);
    if (taken == 0) return false;
    const int32_t today = CommanBridge::getCurrentDate();
    // With a claim dated 1 January 2025 and the clock set back to 31 December 2024, calendarOrder
    // compares 20250101 with 20241231 and the gift counts as taken. The raw packed numbers,
    // 1012025 and 31122024, would order the other way.
    return CommanBridge::getDayDiffrent(taken, today) == 0 || calendarOrder(taken) > calendarOrder(today);
}

int32_t DailyGift::lowestRewardType()
{
    const int32_t today = CommanBridge::getCurrentDate();
    // The result is the bottom of a range, so the order of these tests matters: when a gem is
    // allowed, potions are in the range too, even if one was found yesterday.
    if (isNotRecent(kGemsFoundKey, today)) return kGem;
    if (isNotRecent(kPotionsFoundKey, today)) return kPotion;
    return kCoins;
}

DailyGift::Reward DailyGift::draw()
{
    engine::Random& random = engine::Random::get();
    Reward reward;
    reward.type = random.randomInt(lowestRewardType(), kSpider);
    switch (reward.type) {
    case kGem:
    case kPotion:
        reward.value = kFoundOnce;
        break;
    case kCoins:
        reward.value = random.randomInt(1, kMostCoins);
        break;
    case kHabitatItem:
        reward.value = drawHabitatItem();
        break;
    default:
        // A level 3 player draws species 1 to 3; from the level that equals TotalTypeOfSpider on,
        // the range stops growing.
        reward.value = random.randomInt(1, std::min(levelForGifts(), TotalTypeOfSpider));
        reward.colour = random.randomInt(1, kColoursPerSpecies);
        break;
    }
    return reward;
}

DailyGift::Reward DailyGift::todaysDraw()
{
    // Today is read once, so a draw made across midnight is stored under the same date it was
    // looked up with.
    const int32_t today = CommanBridge::getCurrentDate();
    if (std::optional<Reward> stored = storedDraw(today)) return *stored;
    const Reward reward = draw();
    storeDraw(reward, today);
    return reward;
}

std::optional<MailBoxData> DailyGift::delivery(const Reward& reward)
{
    if (reward.type == kHabitatItem) {
        const HabitatShopData* row = GameCatalogues::findHabitatItem(reward.value);
        if (row) return MailboxDeliveries::habitatItem(*row);
    } else if (reward.type == kSpider) {
        const SpiderInitiallyData* pattern =
            GameCatalogues::findSpiderTemplate(reward.value, reward.colour, kCommonSpiderType);
        if (pattern) return MailboxDeliveries::commonSpider(*pattern);
    }
    // Reached by gems, potions and coins, which are not shipped, and by an item or spider without
    // a catalogue row.
    return std::nullopt;
}

std::string DailyGift::message(const Reward& reward)
{
    switch (reward.type) {
    case kGem:
        return format("You have found\n%d Gems!", reward.value);
    case kPotion:
        return format("You have found\n%d Potions!", reward.value);
    case kCoins:
        return format("You have found\n%d Coins!", reward.value);
    default:
        break;
    }
    const std::optional<MailBoxData> row = delivery(reward);
    // Without a row the name is empty, because reading through an empty optional would be
    // undefined.
    const std::string name = !row ? "" : reward.type == kSpider ? row->spiderData.name : row->habitatData.name;
    return format("You have found a\n%s\nWould you like it shipped to\nyour Mailbox?!", name.c_str());
}

void DailyGift::credit(const Reward& reward)
{
    // Only the counters in memory change; the caller saves the profile. A shipped reward matches
    // none of the three tests.
    if (reward.type == kGem) my_info.gems = added(my_info.gems, reward.value);
    if (reward.type == kPotion) my_info.potions = added(my_info.potions, reward.value);
    if (reward.type == kCoins) my_info.coin = added(my_info.coin, reward.value);
}

void DailyGift::writeDates(bool daily, const Reward& reward)
{
    const int32_t today = CommanBridge::getCurrentDate();
    // Outside the daily mode the day stays unused, yet a gem or potion found there still narrows
    // the next draws, the daily one included.
    if (daily) setDate(kDailyRewardKey, today);
    if (reward.type == kGem) setDate(kGemsFoundKey, today);
    if (reward.type == kPotion) setDate(kPotionsFoundKey, today);
}

void DailyGift::writeDailyReward()
{
    // Only the day is marked. The found dates stay as they are, so a gift that was turned down
    // does not narrow later draws.
    setDate(kDailyRewardKey, CommanBridge::getCurrentDate());
    engine::KeyValueStore::get().flush();
}
