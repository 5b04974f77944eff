#pragma once
// What the shops and the daily gift decide, out of their screens: the mailbox's room, which
// habitat rows are offered, the currency of an item and paying for it.
#include <cstdint>
#include <vector>

#include "GameData.h"

class ShopRules {
public:
    // Items up to this number cost coins, the ones after it gems.
    static constexpr int32_t kLastCoinItem = 28;
    static constexpr int32_t kMatchboxHabitatType = 5;
    // A matchbox record's `no` is its catalogue item number less this.
    static constexpr int32_t kMatchboxNumberOffset = 25;

    // Refused only once the mailbox holds more than its size: a full mailbox still takes one more.
    static bool isMailboxFull();
    static bool isMatchbox(const HabitatShopData& item) { return item.habitatType == kMatchboxHabitatType; }
    static bool paysInGems(const HabitatShopData& item) { return item.itemNo > kLastCoinItem; }
    // Every catalogue row but the matchbox designs the player owns, in catalogue order.
    static std::vector<const HabitatShopData*> offeredHabitatItems();
    // The new one-compartment matchbox that buying `item` adds.
    static std::vector<MatchesBoxData> newMatchbox(const HabitatShopData& item);
    // Takes `price` from `purse` when it holds that much; false (nothing taken) otherwise.
    static bool pay(int32_t& purse, int32_t price);
};
