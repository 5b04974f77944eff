#pragma once
// The fight's arithmetic that needs no screen: life bars, strength texts and the potion
// button's refusals.
#include <cstdint>
#include <string>

class FightRules {
public:
    static constexpr const char* kLifeBarHealthy = "Fight_Life_Progrees_Front_Green.png";
    static constexpr const char* kLifeBarLow = "Fight_Life_Progrees_Front.png";

    // strength x 100 / maximum in integers; 0 when the maximum is 0 or less.
    static int32_t lifePercent(int32_t strength, int32_t maxStrength);
    // Below 50 % the bar turns to its low picture.
    static const char* lifeBarPicture(int32_t percent);
    // "%d/%d"
    static std::string strengthText(int32_t strength, int32_t maxStrength);
    // Why the potion button refuses, tested in this order; empty when a potion may be drunk.
    static std::string potionRefusal(int32_t potionsLeft, int32_t strength, int32_t maxStrength, int32_t ownedPotions);
};
