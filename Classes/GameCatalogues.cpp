/*
 * Finds rows in the shared tables by the game's own numbers and returns pointers into those
 * tables, or null after logging. Each lookup passes through rowAt for its bounds check. The
 * pointers own nothing and hold only until the table they point into is resized or cleared.
 */
#include "GameCatalogues.h"

#include "platform/engine/Log.h"

namespace {

// The index is 64-bit so that a 1-based number can be lowered by one without overflow, even the
// smallest int32_t.
template <typename Rows>
auto rowAt(Rows& rows, int64_t index) -> decltype(&rows[0])
{
    if (index < 0 || index >= static_cast<int64_t>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(index)];
}

}  // namespace

const SpiderInitiallyData* GameCatalogues::findSpiderTemplate(int32_t spiderNo, int32_t spiderColor, int32_t spiderType)
{
    const bool legendary = spiderType == kLegendarySpiderType;
    // Legendary spiders share list 0 and are indexed by species: (5, 2, 3) reads [0][5] and
    // ignores the colour, while (5, 2, 1) reads [5][2].
    const auto* list = rowAt(spiderInitiallyData_var, legendary ? 0 : spiderNo);
    const SpiderInitiallyData* row = list ? rowAt(*list, legendary ? spiderNo : spiderColor) : nullptr;
    if (!row)
        engine::log("No spider template for spiderNo %d spiderColor %d spiderType %d", spiderNo, spiderColor,
                    spiderType);
    return row;
}

const HabitatShopData* GameCatalogues::findHabitatItem(int32_t itemNo)
{
    const HabitatShopData* row = rowAt(habitatShopData_var, int64_t{itemNo} - 1);
    if (!row) engine::log("No habitat item %d", itemNo);
    return row;
}

const SpiderMartData* GameCatalogues::findMartOffer(int32_t offerNo)
{
    const SpiderMartData* row = rowAt(spiderMartData_var, int64_t{offerNo} - 1);
    if (!row) engine::log("No spider mart offer %d", offerNo);
    return row;
}

SpiderdexSpidersData* GameCatalogues::findSpiderdexEntry(int32_t spiderNo, int32_t spiderColor)
{
    SpiderdexData* species = rowAt(spiderdexData_var, int64_t{spiderNo} - 1);
    SpiderdexSpidersData* entry = species ? rowAt(species->spiders, int64_t{spiderColor} - 1) : nullptr;
    if (!entry) engine::log("Spiderdex has no entry for spider %d colour %d", spiderNo, spiderColor);
    return entry;
}
