/*
 * Builds mailbox rows from habitat items, common spiders and legendary offers: each builder fills
 * in the item's data, stamps the arrival time through one helper and sets the price of instant
 * delivery. A gift is first looked up in the catalogues and then handed to the matching builder. A
 * gift that fails a lookup gives no row.
 */
#include "MailboxDeliveries.h"

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kHabitatInstantPotions = 1;
constexpr int32_t kCommonRarity = 1;
constexpr int32_t kCommonValue = 1;

// Stores both the absolute arrival time, current time plus the converted minutes, and the plain
// minutes the wait started from.
void arriveAfter(MailBoxData& row, int64_t minutes)
{
    row.deliverytime = CommanBridge::getCurrentTime() + CommanBridge::getMinutsToMilisecond(minutes);
    row.deliverytime_init = minutes;
}

// Legendary templates are looked up under colour 0, whatever colour the offer or gift carries.
const SpiderInitiallyData* legendaryTemplate(int32_t spiderNo)
{
    return GameCatalogues::findSpiderTemplate(spiderNo, 0, kLegendarySpiderType);
}

}  // namespace

MailBoxData MailboxDeliveries::habitatItem(const HabitatShopData& item)
{
    MailBoxData row;
    row.habitatData = {item.itemNo, item.strength, item.habitatType, item.name};
    row.itemType = item.habitatType;
    arriveAfter(row, item.deliveryMinutes);
    row.instantDeliveryPotion = kHabitatInstantPotions;
    return row;
}

MailBoxData MailboxDeliveries::commonSpider(const SpiderInitiallyData& pattern)
{
    MailBoxData row;
    row.itemType = kSpiderItemType;
    row.spiderData = {pattern.spiderNo, pattern.spiderColor, pattern.spiderType, pattern.name,
                      kCommonRarity,    kCommonValue,        pattern.maxValue};
    arriveAfter(row, pattern.growthMinutes);
    row.instantDeliveryPotion = pattern.adultPotionCost;
    return row;
}

MailBoxData MailboxDeliveries::legendarySpider(const SpiderMartData& offer)
{
    MailBoxData row;
    row.itemType = kSpiderItemType;
    row.spiderData = offer.spiderData;
    arriveAfter(row, offer.deliveryMinutes);
    // The price comes from the template, not the offer; without one the row still goes out at the
    // habitat price of 1.
    if (const SpiderInitiallyData* pattern = legendaryTemplate(offer.spiderData.spiderNo)) {
        row.instantDeliveryPotion = pattern->adultPotionCost;
    } else {
        engine::log("Legendary spider %d has no template: instant delivery costs %d", offer.spiderData.spiderNo,
                    kHabitatInstantPotions);
        row.instantDeliveryPotion = kHabitatInstantPotions;
    }
    return row;
}

std::optional<MailBoxData> MailboxDeliveries::fromGift(const Gift& gift)
{
    if (gift.itemType != kSpiderItemType) {
        // habitatData_NO is the 0-based catalogue index.
        if (gift.habitatData_NO < 0 || static_cast<size_t>(gift.habitatData_NO) >= habitatShopData_var.size())
            return std::nullopt;
        return habitatItem(habitatShopData_var[gift.habitatData_NO]);
    }
    if (gift.spiderNo < 1) return std::nullopt;
    const SpiderInitiallyData* pattern =
        GameCatalogues::findSpiderTemplate(gift.spiderNo, gift.spiderColor, gift.spiderType);
    if (gift.spiderType == kCommonSpiderType) {
        if (gift.spiderColor >= 1 && pattern) return commonSpider(*pattern);
        return std::nullopt;
    }
    if (gift.spiderType != kLegendarySpiderType || !pattern) return std::nullopt;
    const SpiderMartData* offer = GameCatalogues::findMartOffer(gift.spiderNo);
    // This template lookup uses colour 0, unlike the one above with the gift's own colour; passing
    // it means legendarySpider finds its template and does not fall back.
    if (!offer || !legendaryTemplate(offer->spiderData.spiderNo)) return std::nullopt;
    return legendarySpider(*offer);
}
