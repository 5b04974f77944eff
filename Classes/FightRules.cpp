/*
 * Works out the life bar's percentage and picture, the strength text and the potion button's
 * refusal from plain numbers, without keeping any state.
 */
#include "FightRules.h"

#include "TextFormat.h"

namespace {

constexpr int32_t kLowLifePercent = 50;

}  // namespace

int32_t FightRules::lifePercent(int32_t strength, int32_t maxStrength)
{
    if (maxStrength <= 0) return 0;
    // Multiplied in 64 bits so a large strength cannot overflow; the division drops the fraction,
    // so 99 of 200 gives 49 and already counts as low.
    return static_cast<int32_t>(static_cast<int64_t>(strength) * 100 / maxStrength);
}

const char* FightRules::lifeBarPicture(int32_t percent)
{
    return percent < kLowLifePercent ? kLifeBarLow : kLifeBarHealthy;
}

std::string FightRules::strengthText(int32_t strength, int32_t maxStrength)
{
    return format("%d/%d", strength, maxStrength);
}

std::string FightRules::potionRefusal(int32_t potionsLeft, int32_t strength, int32_t maxStrength, int32_t ownedPotions)
{
    if (potionsLeft < 1) return "You had already use all potions.";
    if (strength >= maxStrength) return "You have already full strength.";
    if (ownedPotions <= 0) return "You don\u2019t have any potions left.";
    return "";
}
