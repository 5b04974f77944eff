/*
 * Decides whether an event from the other device may enter the fight. Each check first compares
 * the player number in the event, or the current attacker, with opponentOf, then tests the values
 * against their ranges or what the fight still allows. The checks hold no state and change none:
 * they return true, or log the reason and return false, and acting on the answer is up to the
 * caller.
 */
#include "FightEventChecks.h"

#include <cmath>

#include "ArenaRules.h"
#include "ExchangeRules.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kHighestAngle = 360;

}  // namespace

int32_t FightEventChecks::opponentOf(int32_t localPlayerNr)
{
    if (localPlayerNr == 1) return 2;
    if (localPlayerNr == 2) return 1;
    // 0 stands for no opponent, so the checks below also refuse 0 explicitly; otherwise an event
    // naming player 0 would match it.
    return 0;
}

bool FightEventChecks::acceptsMeeting(float sender, float x, float y, float flag, int32_t localPlayerNr,
                                      const engine::Vec2& ourLanding)
{
    const int32_t opponent = opponentOf(localPlayerNr);
    // The number arrives as a float and its fraction is dropped, so 2.0 and 2.4 both name player
    // 2. NaN and infinity are refused before that.
    if (opponent == 0 || !std::isfinite(sender) || std::trunc(sender) != static_cast<float>(opponent)) {
        engine::log("Fight: a meeting from player %f ignored (the opponent is %d)", static_cast<double>(sender),
                    opponent);
        return false;
    }
    // NaN differs from both values, so it is refused here as well.
    if (flag != 0 && flag != 1) {
        engine::log("Fight: a meeting with flag %f ignored", static_cast<double>(flag));
        return false;
    }
    if (ArenaRules::isOut({x, y})) {
        engine::log("Fight: a meeting at (%f, %f) outside the arena ignored", static_cast<double>(x),
                    static_cast<double>(y));
        return false;
    }
    // The spider can rise by kMeetNudge twice, at the meeting and when the fighting starts, so the
    // point 40 above the landing must lie inside the arena too.
    const engine::Vec2 risen{ourLanding.x, ourLanding.y + 2 * ExchangeRules::kMeetNudge};
    if (ArenaRules::isOut(ourLanding) || ArenaRules::isOut(risen)) {
        engine::log("Fight: a meeting that lands our spider at (%f, %f), outside the arena, ignored",
                    static_cast<double>(ourLanding.x), static_cast<double>(ourLanding.y));
        return false;
    }
    return true;
}

bool FightEventChecks::acceptsPunch(int32_t attacker, int32_t angle, int32_t turns, int32_t localPlayerNr)
{
    // Only player 2's device accepts its own number as attacker; on player 1's device a punch
    // naming player 1 is refused.
    const bool answersOurClaim = localPlayerNr == 2 && attacker == 2;
    if ((attacker != opponentOf(localPlayerNr) || attacker == 0) && !answersOurClaim) {
        engine::log("Fight: a punch naming player %d ignored (the opponent is %d)", attacker,
                    opponentOf(localPlayerNr));
        return false;
    }
    // A starting angle runs from 1 to 360, unlike a dial stop, which runs from 0 to 359 like the
    // result of ExchangeRules::dialAngle.
    if (angle < 1 || angle > kHighestAngle || turns < 1 || turns > kMaxDialTurns) {
        engine::log("Fight: a punch with angle %d and %d turns ignored", angle, turns);
        return false;
    }
    return true;
}

bool FightEventChecks::acceptsDialStop(int32_t angle, bool dialSpinning, int32_t attackerNr, int32_t localPlayerNr,
                                       bool attackerRobotDriven)
{
    // The attacker tested here is the fight's current one, not a number from the event. A
    // robot-driven attacker has no remote player to stop the dial, so a stop for it is refused.
    if (!dialSpinning || attackerNr != opponentOf(localPlayerNr) || attackerNr == 0 || attackerRobotDriven) {
        engine::log("Fight: a dial stop ignored (no dial spinning for the opponent)");
        return false;
    }
    if (angle < 0 || angle >= kHighestAngle) {
        engine::log("Fight: a dial stop at %d degrees ignored", angle);
        return false;
    }
    return true;
}

bool FightEventChecks::acceptsPotion(int32_t playerNumber, int32_t localPlayerNr, int32_t opponentPotionsLeft)
{
    if (playerNumber != opponentOf(localPlayerNr) || playerNumber == 0) {
        engine::log("Fight: a potion for player %d ignored (the opponent is %d)", playerNumber,
                    opponentOf(localPlayerNr));
        return false;
    }
    // The count is only read here; the caller has to lower it once the potion is drunk, or further
    // potions would keep passing.
    if (opponentPotionsLeft <= 0) {
        engine::log("Fight: a potion for player %d ignored: none left in this fight", playerNumber);
        return false;
    }
    return true;
}
