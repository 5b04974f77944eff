#pragma once
// Checked lookups into the fixed tables that the start-up screen builds at every start, and into
// the spiderdex.
#include <cstdint>

#include "GameData.h"

class GameCatalogues {
public:
    // Null, with a log line, when the numbers name no row. Legendary (type 3) is [0][spiderNo],
    // every other type [spiderNo][spiderColor]; the placeholder rows at index 0 are found.
    static const SpiderInitiallyData* findSpiderTemplate(int32_t spiderNo, int32_t spiderColor, int32_t spiderType);
    static const HabitatShopData* findHabitatItem(int32_t itemNo);
    static const SpiderMartData* findMartOffer(int32_t offerNo);
    // The colour entry of a species (both 1-based); null, with a log line, when there is none.
    static SpiderdexSpidersData* findSpiderdexEntry(int32_t spiderNo, int32_t spiderColor);
};
