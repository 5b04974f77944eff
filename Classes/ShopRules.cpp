/*
 * Shop decisions worked out straight on the global catalogue, mailbox and matchbox data.
 * offeredHabitatItems hides the designs already owned, while newMatchbox builds the record for a
 * bought one, both by the same number offset.
 */
#include "ShopRules.h"

#include <algorithm>

bool ShopRules::isMailboxFull() { return mailBoxData_var.size() > static_cast<size_t>(mailBoxMaxItemSize); }

// The pointers lead into habitatShopData_var itself, so they hold only while its rows stay in
// place.
std::vector<const HabitatShopData*> ShopRules::offeredHabitatItems()
{
    const auto owned = [](const HabitatShopData& item) {
        return isMatchbox(item) && std::any_of(matchesBoxData_var.begin(), matchesBoxData_var.end(),
                                               [&](const std::vector<MatchesBoxData>& box) {
                                                   // With the offset of 25, a box whose first record
                                                   // has no 1 hides item 26.
                                                   return !box.empty() &&
                                                          box.front().no + kMatchboxNumberOffset == item.itemNo;
                                               });
    };
    std::vector<const HabitatShopData*> offered;
    for (const HabitatShopData& item : habitatShopData_var)
        if (!owned(item)) offered.push_back(&item);
    return offered;
}

std::vector<MatchesBoxData> ShopRules::newMatchbox(const HabitatShopData& item)
{
    MatchesBoxData box;
    box.no = item.itemNo - kMatchboxNumberOffset;
    box.name = item.name;
    box.cutintime = item.cutintime;
    box.isOpen = true;
    return {box};
}

bool ShopRules::pay(int32_t& purse, int32_t price)
{
    if (purse < price) return false;
    purse -= price;
    return true;
}
