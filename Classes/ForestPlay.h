#pragma once
// The rules of a forest visit for the player's spider: the strength it regained before entering,
// what one eaten bee does (taming, growth, strength, experience), and what the HUD says of it.
#include <cstdint>
#include <string>

#include "GameData.h"

class ForestPlay {
public:
    // The bee of a visit that tames an untamed common spider.
    static constexpr int32_t kBeesToTame = 4;

    // Credits the whole points regained since strengthToIncTime_init, capped at totalStrength,
    // and stops the timer. Without a rate (no totalStrength, no template) nothing is credited.
    static void creditStrength(SpiderData& spider, int64_t now);

    // What one eaten bee changed; my_info.points has its experience (not yet saved).
    struct BeeMeal {
        bool tamed = false;
        bool grew = false;
        bool strengthGained = false;
    };
    // `beesEaten` counts this visit's bees while the spider is untamed and common.
    static BeeMeal eatBee(SpiderData& spider, int32_t& beesEaten);

    // "Adult", the time left (" Left"), or empty once the hatch time has passed.
    static std::string growthText(const SpiderData& spider, int64_t now);
    static std::string strengthText(const SpiderData& spider);
    static std::string tamingMessage(const SpiderData& spider);

private:
    static void grow(SpiderData& spider);
};
