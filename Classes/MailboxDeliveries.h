#pragma once
// The mailbox rows that deliveries become, one rule for every producer: the shops, the
// spiderdex's clones, the daily gift and a friend's gift.
#include <optional>

#include "GameData.h"

class MailboxDeliveries {
public:
    // A catalogue habitat item, arriving after its delivery minutes; instant delivery costs 1.
    static MailBoxData habitatItem(const HabitatShopData& item);
    // A common spider of a template (rarity and value 1), arriving after its growth minutes;
    // instant delivery costs the template's adult potions.
    static MailBoxData commonSpider(const SpiderInitiallyData& pattern);
    // A legendary offer of the spider mart, arriving after its delivery minutes; instant delivery
    // costs the legendary template's adult potions.
    static MailBoxData legendarySpider(const SpiderMartData& offer);

    // The row a friend's gift becomes; nullopt when its numbers name no catalogue row (such a
    // gift is neither shown, credited nor consumed).
    static std::optional<MailBoxData> fromGift(const Gift& gift);
    static bool isUsableGift(const Gift& gift) { return fromGift(gift).has_value(); }
};
