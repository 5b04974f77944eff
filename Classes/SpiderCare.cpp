/*
 * Works out what a spider record shows and allows, then applies what the player does to it. Growth
 * comes from the hatch timers through SpiderRules, and strength regrows one frame at a time from
 * its own timer. Value, potion and permissions are read from the resulting figures, so applyGrowth
 * should run before growth is used. Arithmetic that could leave its integer type is done in 128
 * bits and clamped. Only the sale touches shared player data and saves it.
 */
#include "SpiderCare.h"

#include <algorithm>
#include <limits>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "SpiderRules.h"
#include "platform/engine/Log.h"

namespace {

// The bounds are widened to 128 bits by the explicit std::clamp type, so the final cast cannot
// change the value: 3000000000 becomes 2147483647.
int32_t clampToInt32(__int128 value)
{
    constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp<__int128>(value, lowest, highest));
}

int64_t clampToInt64(__int128 value)
{
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::clamp<__int128>(value, lowest, highest));
}

}  // namespace

SpiderCare::Growth SpiderCare::applyGrowth(SpiderData& spider, int64_t now)
{
    // An adult returns before its timers are looked at, so leftover timer values cannot lower its
    // growth.
    if (spider.growth >= kFullGrowth) return {true, 0};
    if (spider.eggToHatchTime != 0 && spider.eggToHatchTime_init != 0) {
        SpiderRules::applyHatching(spider, now);
    } else {
        // Without an end or a whole growth time the growth cannot be measured: the end has passed.
        if (spider.eggToHatchTime_init == 0 && spider.eggToHatchTime != 0)
            engine::log("Spider %d: hatch timer without a growth time, hatched", spider.no);
        spider.growth = kFullGrowth;
        spider.eggToHatchTime = 0;
        spider.eggToHatchTime_init = 0;
    }
    if (spider.growth >= kFullGrowth) return {true, 0};
    // Still growing here means applyHatching accepted the timer, so this subtraction cannot
    // overflow and at least one whole minute is left.
    return {false, CommanBridge::getMilisecondToMinuts(spider.eggToHatchTime - now)};
}

int32_t SpiderCare::strengthPercent(const SpiderData& spider)
{
    if (spider.totalStrength == 0) return 0;
    // Multiplying before dividing keeps the fraction: 45 of 60 gives 4500 / 60 = 75, where 45 / 60
    // first would give 0.
    return clampToInt32(__int128{spider.strength} * 100 / spider.totalStrength);
}

int32_t SpiderCare::valueOf(int32_t strengthPercent, int32_t growth, int32_t maxValue)
{
    // Strength and growth weigh the same: 75 percent strength, growth 100 and a maximum of 400
    // give 175 * 400 / 200 = 350.
    const __int128 value = (__int128{strengthPercent} + growth) * maxValue / 200;
    return std::max(1, clampToInt32(value));
}

void SpiderCare::strengthStep(SpiderData& spider, int32_t msPerPoint, int64_t now)
{
    if (spider.growth <= spiderGrowthAfterHatching || spider.matchboxPosition <= kNurseryCodeLimit) return;
    // regainStrength does nothing while the timer is 0, so it is started first. On that frame no
    // time has passed, and the first point comes later.
    if (spider.strength < spider.totalStrength && spider.strengthToIncTime_init == 0)
        spider.strengthToIncTime_init = now;
    SpiderRules::regainStrength(spider, msPerPoint, now);
}

bool SpiderCare::canBreedOrGift(const SpiderData& spider)
{
    return spider.spiderData.spiderType != kLegendarySpiderType && spider.isTamed && spider.growth >= kFullGrowth;
}

SpiderCare::Potion SpiderCare::potionFor(const SpiderData& spider, const SpiderInitiallyData* pattern)
{
    if (!pattern) return {};
    // A spider exactly at spiderGrowthAfterHatching still gets the hatching potion, the same bound
    // at which strengthStep does nothing.
    if (spider.growth <= spiderGrowthAfterHatching) return {kHatchingPotion, pattern->hatchPotionCost};
    if (spider.growth < kFullGrowth || spider.strength < spider.totalStrength)
        return {kAdultPotion, pattern->adultPotionCost};
    return {};
}

void SpiderCare::useHatchingPotion(SpiderData& spider, int64_t now)
{
    const __int128 whole = CommanBridge::getMinutsToMilisecond(spider.eggToHatchTime_init);
    // Only the end time moves; growth follows at the next applyGrowth. With a limit of 30, a 100
    // minute egg is left with 70 minutes.
    spider.eggToHatchTime = clampToInt64(now + whole - whole * spiderGrowthAfterHatching / 100);
}

void SpiderCare::useAdultPotion(SpiderData& spider)
{
    spider.eggToHatchTime = 0;
    spider.eggToHatchTime_init = 0;
    spider.growth = kFullGrowth;
    spider.strength = spider.totalStrength;
}

void SpiderCare::sellSpider(size_t index, int32_t shownValue)
{
    // The index is 0-based, unlike Picked::place. The erase below moves later spiders down one
    // place, so places remembered earlier may no longer fit.
    if (index >= spiderData_var.size()) return;
    my_info.coin = clampToInt32(__int128{my_info.coin} + shownValue);
    my_info.points = clampToInt32(__int128{my_info.points} + points_values[kAwardHabitatItemSoldOrGiven]);
    spiderData_var.erase(spiderData_var.begin() + static_cast<std::ptrdiff_t>(index));
    // The coins and the spider's removal in one flush: a sold spider never comes back to be sold again.
    GameApplication::updateUserDataWithCollections();
}

// Of five spiders, the one before 1 is 5 and the one after 5 is 1.
int32_t SpiderCare::previousSpider(int32_t current, int32_t count) { return current <= 1 ? count : current - 1; }

int32_t SpiderCare::nextSpider(int32_t current, int32_t count) { return current >= count ? 1 : current + 1; }

bool SpiderCare::isSameSpider(const SpiderData& a, const SpiderData& b)
{
    // Growth, strength and value are left out, so a spider that grew while a reply was pending
    // still matches.
    return a.no == b.no && a.matchboxPosition == b.matchboxPosition && a.spiderData.spiderNo == b.spiderData.spiderNo &&
           a.spiderData.spiderColor == b.spiderData.spiderColor && a.spiderData.spiderType == b.spiderData.spiderType;
}

bool SpiderCare::isStillAt(const Picked& picked)
{
    // The range tests come first, so a default place of 0 ends here and never reaches the
    // subtraction.
    return picked.place >= 1 && static_cast<size_t>(picked.place) <= spiderData_var.size() &&
           isSameSpider(spiderData_var[static_cast<size_t>(picked.place) - 1], picked.record);
}
