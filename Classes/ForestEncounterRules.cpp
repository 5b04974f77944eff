/*
 * Works out the results of forest encounters without touching the screen. For a wild mate it
 * combines the spider's variant with the mate's, draws one possible offspring and returns it with
 * price and text, or nothing if a piece is missing. For a gift box it adds the award to the shared
 * profile and saves it.
 */
#include "ForestEncounterRules.h"

#include <algorithm>
#include <limits>

#include "GameApplication.h"
#include "GameCatalogues.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

bool ForestEncounterRules::mayBreed(const SpiderData& spider)
{
    return spider.spiderData.spiderType != kLegendarySpiderType;
}

std::optional<ForestEncounterRules::Offer> ForestEncounterRules::offerFor(const SpiderBreeding& breeding,
                                                                          const SpiderData& spider, SpiderVariant mate)
{
    const SpiderVariant mine{spider.spiderData.spiderNo, spider.spiderData.spiderColor};
    const std::vector<SpiderVariant> candidates = breeding.offspringCandidates(mine, mate);
    const std::optional<int32_t> cost = breeding.breedingCost(mine, mate);
    // An offer needs both an offspring and a price; either one missing ends it here.
    if (candidates.empty() || !cost) {
        engine::log("No breeding offer for spider %d colour %d with wild mate %d colour %d", mine.spiderNo,
                    mine.spiderColor, mate.spiderNo, mate.spiderColor);
        return std::nullopt;
    }
    // randomInt() includes both ends, so three candidates give a draw from 0 to 2. The empty list
    // was turned away above.
    const int last = static_cast<int>(candidates.size()) - 1;
    const SpiderVariant child = candidates[static_cast<size_t>(engine::Random::get().randomInt(0, last))];
    // Both rows are looked up as the common type, whatever the type of the player's spider.
    const SpiderInitiallyData* childRow =
        GameCatalogues::findSpiderTemplate(child.spiderNo, child.spiderColor, kCommonSpiderType);
    const SpiderInitiallyData* mateRow =
        GameCatalogues::findSpiderTemplate(mate.spiderNo, mate.spiderColor, kCommonSpiderType);
    if (!childRow || !mateRow) return std::nullopt;
    return Offer{*childRow, *cost,
                 format("Breed your\n%s\nwith this\n%s\na cost of %d Coins?", spider.spiderData.name.c_str(),
                        mateRow->name.c_str(), *cost)};
}

void ForestEncounterRules::creditGiftBox()
{
    // A damaged saved profile near the top must not wrap round.
    const int64_t points = int64_t{my_info.points} + points_values[kAwardGiftBoxOpened];
    // The sum is made in 64 bits and then capped: 2147483640 points plus an award of 50 would stay
    // at 2147483647.
    my_info.points = static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
    GameApplication::updateUserData();
}
