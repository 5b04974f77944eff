/*
 * Applies what a forest visit does to the player's spider and to my_info.points. creditStrength
 * settles the strength timer; each bee then goes through eatBee, which may tame the spider, calls
 * grow while it is not adult, and adds strength and experience. The spider is changed in place and
 * nothing here saves it. The text methods only read the spider.
 */
#include "ForestPlay.h"

#include <algorithm>
#include <cinttypes>
#include <limits>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "SpiderRules.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kBeeGrowth = 70;
constexpr int32_t kFirstThreshold = 80;
constexpr int32_t kSecondThreshold = 90;

void addPoints(int32_t points)
{
    // The sum is taken in 64 bits and held at the int32_t limits: 2147483640 + 10 gives 2147483647
    // instead of overflowing.
    const int64_t sum = static_cast<int64_t>(my_info.points) + points;
    my_info.points = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void ForestPlay::creditStrength(SpiderData& spider, int64_t now)
{
    if (spider.strengthToIncTime_init == 0) return;
    const int32_t msPerPoint = SpiderRules::msPerStrengthPoint(spider);
    int64_t elapsed = 0;
    if (msPerPoint <= 0)
        engine::log("Spider %d: no strength rate (total strength %d): nothing credited", spider.no,
                    spider.totalStrength);
    else if (!__builtin_sub_overflow(now, spider.strengthToIncTime_init, &elapsed) && elapsed > msPerPoint)
        spider.strength = static_cast<int32_t>(
            std::min<int64_t>(spider.totalStrength, static_cast<int64_t>(spider.strength) + elapsed / msPerPoint));
    // Cleared on every path past the first check, which drops any remainder: at 1000 ms per point,
    // 2500 ms credits 2 points and the other 500 ms are not kept.
    spider.strengthToIncTime_init = 0;
}

ForestPlay::BeeMeal ForestPlay::eatBee(SpiderData& spider, int32_t& beesEaten)
{
    BeeMeal meal;
    // The order of the tests matters: ++beesEaten runs only for an untamed common spider, so bees
    // eaten by others leave the count alone.
    if (!spider.isTamed && spider.spiderData.spiderType == kCommonSpiderType && ++beesEaten == kBeesToTame) {
        spider.isTamed = true;
        addPoints(points_values[kAwardSpiderTamed]);
        meal.tamed = true;
    }
    if (spider.growth < kFullGrowth) {
        grow(spider);
        meal.grew = true;
    }
    if (spider.strength < spider.totalStrength) {
        ++spider.strength;
        meal.strengthGained = true;
    }
    addPoints(points_values[kAwardBeeEaten]);
    return meal;
}

void ForestPlay::grow(SpiderData& spider)
{
    const SpiderInfo& info = spider.spiderData;
    const SpiderInitiallyData* pattern =
        GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
    // Whole points per bee: 7 bees to grow give a step of 10. A missing template or a count of
    // zero or less gives 0, which also avoids a division by zero.
    const int32_t step = pattern && pattern->beesToGrow > 0 ? kBeeGrowth / pattern->beesToGrow : 0;
    const int32_t before = spider.growth;
    const int32_t after = before + step;
    // Landing exactly on a threshold earns nothing: the next bee starts above it.
    if (before < kFirstThreshold && after > kFirstThreshold) addPoints(points_values[kAwardGrowthPast80]);
    // Needs a start of 80 or more, so one bee earns at most one of the two awards: 75 to 95 pays
    // only the first.
    if (before >= kFirstThreshold && before < kSecondThreshold && after > kSecondThreshold)
        addPoints(points_values[kAwardGrowthPast90]);
    // Adult from 100 on, timers cleared, so the home screen cannot pull it back below 100.
    if (after >= kFullGrowth) {
        spider.growth = kFullGrowth;
        spider.eggToHatchTime = 0;
        spider.eggToHatchTime_init = 0;
        return;
    }
    // Multiplied before the division by 100 to keep the precision: step 10 of 600 growth minutes
    // takes 60 minutes off the hatch time.
    const int64_t minutes = static_cast<int64_t>(step) * (pattern ? pattern->growthMinutes : 0) / 100;
    int64_t hatchTime = 0;
    if (__builtin_sub_overflow(spider.eggToHatchTime, CommanBridge::getMinutsToMilisecond(minutes), &hatchTime))
        engine::log("Spider %d: hatch time %" PRId64 " out of range: kept", spider.no, spider.eggToHatchTime);
    else
        spider.eggToHatchTime = hatchTime;
    spider.growth = after;
}

std::string ForestPlay::growthText(const SpiderData& spider, int64_t now)
{
    if (spider.growth >= kFullGrowth) return "Adult";
    int64_t msLeft = 0;
    if (__builtin_sub_overflow(spider.eggToHatchTime, now, &msLeft)) return "";
    const int64_t minutes = CommanBridge::getMilisecondToMinuts(msLeft);
    return minutes > 0 ? CommanBridge::getTimeFromMinuts(minutes) + " Left" : "";
}

std::string ForestPlay::strengthText(const SpiderData& spider)
{
    return format("%d/%d Strength", spider.strength, spider.totalStrength);
}

std::string ForestPlay::tamingMessage(const SpiderData& spider)
{
    return format("You have tamed this\n%s\nIt can now be bred, and gifted.\n\n+%d xp", spider.spiderData.name.c_str(),
                  points_values[kAwardSpiderTamed]);
}
