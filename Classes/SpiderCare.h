#pragma once
// The rules of caring for one spider record: growth from its hatch timers, strength coming back
// over time, its value, which care actions are open to it, what the potions do and the sale.
#include <cstdint>

#include "GameData.h"

class SpiderCare {
public:
    // The tag of the potion label: which potion the Use Potion button offers.
    enum PotionMode : int32_t { kNoPotion = 0, kHatchingPotion = 1, kAdultPotion = 2 };
    struct Potion {
        PotionMode mode = kNoPotion;
        int32_t cost = 0;
    };

    // Growth after applyGrowth: adult, or the whole minutes the hatch timer still runs.
    struct Growth {
        bool adult = false;
        int64_t minutesLeft = 0;

        bool operator==(const Growth&) const = default;
    };
    // Below full growth the record grows from its hatch timer; less than a minute left makes it
    // adult and clears both timers.
    static Growth applyGrowth(SpiderData& spider, int64_t now);
    static bool isEgg(const SpiderData& spider) { return spider.growth < spiderGrowthAfterHatching; }

    // strength x 100 / totalStrength; 0 without a total.
    static int32_t strengthPercent(const SpiderData& spider);
    // max(1, (strength percent + growth) x maxValue / 200).
    static int32_t valueOf(int32_t strengthPercent, int32_t growth, int32_t maxValue);

    // One frame of regeneration for a spider the care screen shows: only hatched past 30 and
    // outside the nursery; starts the timer when strength is missing.
    static void strengthStep(SpiderData& spider, int32_t msPerPoint, int64_t now);

    static bool canFight(const SpiderData& spider) { return spider.growth >= kFullGrowth; }
    static bool isAtFullStrength(const SpiderData& spider) { return spider.strength >= spider.totalStrength; }
    // Tamed adults that are not legendary.
    static bool canBreedOrGift(const SpiderData& spider);
    // The potion the record is offered, with its cost from its template (none without one).
    static Potion potionFor(const SpiderData& spider, const SpiderInitiallyData* pattern);
    // The remaining time becomes 70 % of the whole growth time: the egg hatches.
    static void useHatchingPotion(SpiderData& spider, int64_t now);
    // Adult at full strength, no hatch timer.
    static void useAdultPotion(SpiderData& spider);

    // Pays the record's shown value and the sale award and erases the record, saved together.
    static void sellSpider(size_t index, int32_t shownValue);

    // A spider remembered by its 1-based place in spiderData_var and its record there, so that a
    // late reply acts on it only while that place still holds it.
    struct Picked {
        int32_t place = 0;
        SpiderData record;
    };
    // The same spider: its compartment, number and kind (its figures may have changed since).
    static bool isSameSpider(const SpiderData& a, const SpiderData& b);
    static bool isStillAt(const Picked& picked);

    // 1-based neighbours with wrap-around in a list of `count`.
    static int32_t previousSpider(int32_t current, int32_t count);
    static int32_t nextSpider(int32_t current, int32_t count);
};
