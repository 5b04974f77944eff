#pragma once
// The fixed tables built in code at every start, and the checked lookups into them.
#include <cstdint>

#include "GameData.h"

class GameCatalogues {
public:
    // Run once per start, in this order; none of them clears its table first.
    static void setSpiderInitiallyData();
    static void Load_Habitat_shop_Data();
    static void Load_SpiderMart_Data();  // copies the legendary templates

    // Null, with a log line, when the numbers name no row. Legendary (type 3) is [0][spiderNo],
    // every other type [spiderNo][spiderColor]; the placeholder rows at index 0 are found.
    static const SpiderInitiallyData* findSpiderTemplate(int32_t spiderNo, int32_t spiderColor, int32_t spiderType);
    static const HabitatShopData* findHabitatItem(int32_t itemNo);
    static const SpiderMartData* findMartOffer(int32_t offerNo);
};
