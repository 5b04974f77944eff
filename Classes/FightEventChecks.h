#pragma once
// What the fight accepts of the other device's exchange events. Each check logs why it refuses;
// a refused event changes nothing.
#include <cstdint>

#include "platform/engine/Geometry.h"

class FightEventChecks {
public:
    static constexpr int32_t kMaxDialTurns = 8;

    // The local player's opponent in a two-player match; 0 when the local number is neither.
    static int32_t opponentOf(int32_t localPlayerNr);

    // A meeting comes from the opponent (the sender number as the queue holds it), with a flag
    // of 0 (walked in) or 1 (jumped) and a place inside the arena; our own spider's landing
    // point (on our screen) stays inside too, with the rises of the exchange.
    static bool acceptsMeeting(float sender, float x, float y, float flag, int32_t localPlayerNr,
                               const engine::Vec2& ourLanding);
    // A punch names the opponent as attacker (on player 2's device also player 2 itself: player
    // 1's device answering its claim), a starting angle of 1..360 and 1..8 turns.
    static bool acceptsPunch(int32_t attacker, int32_t angle, int32_t turns, int32_t localPlayerNr);
    // A dial stop counts only while the dial spins for a live remote attacker, with an angle of
    // 0..359.
    static bool acceptsDialStop(int32_t angle, bool dialSpinning, int32_t attackerNr, int32_t localPlayerNr,
                                bool attackerRobotDriven);
    // A potion is the opponent's, and the opponent still has one to drink in this fight.
    static bool acceptsPotion(int32_t playerNumber, int32_t localPlayerNr, int32_t opponentPotionsLeft);
};
