#pragma once
// The wall-clock rules of one spider, shared by every screen that shows it growing or resting:
// the home screen, the care screen, the forest and fights.
#include <cstdint>

#include "GameData.h"

class SpiderRules {
public:
    // Growth from the hatch timers: an egg whose end time has come is adult (timers cleared).
    static void applyHatching(SpiderData& spider, int64_t now);
    // Milliseconds per strength point from the spider's template; 0 when the data gives none.
    static int32_t msPerStrengthPoint(const SpiderData& spider);
    // The strength points earned since strengthToIncTime_init at msPerPoint each, capped at
    // totalStrength (then the timer stops); the remainder carries over to the next point.
    static void regainStrength(SpiderData& spider, int32_t msPerPoint, int64_t now);
};
