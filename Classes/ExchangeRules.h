#pragma once
// The arithmetic of one exchange of blows, without a screen: the jump hit, the punch race, the
// hit dial's sectors and damage, and which spiders jump back afterwards.
#include <cstdint>
#include <optional>
#include <vector>

class ExchangeRules {
public:
    using Table = std::vector<std::vector<int32_t>>;

    static constexpr int32_t kFirstSector = 1;
    static constexpr int32_t kLastSector = 5;
    static constexpr int32_t kPunchTargetLow = 25;
    static constexpr int32_t kPunchTargetHigh = 30;

    // Damage percent by the attacker's spider type (rows 0..3) and dial sector (columns).
    static Table damageTable();
    // One (lo, hi) row per sector, lo < angle <= hi; row 0 is a placeholder.
    static Table sectorTable();

    // The pin's rotation as a whole degree in 0..359 (truncated, then wrapped; 725.9 gives 5).
    static int32_t dialAngle(float rotation);
    // The first sector from 1 to 5 whose row holds the angle; 0 when none does.
    static int32_t sectorOf(int32_t angle, const Table& sectors);
    // 0 for a type or sector the table has no entry for.
    static int32_t damagePercent(int32_t spiderType, int32_t sector, const Table& damages);
    // The attacker's maximum x percent / 100, capped by what the victim has left.
    static int32_t damage(int32_t attackerMaxStrength, int32_t percent, int32_t victimStrength);
    // A tenth of the jumper's maximum, capped by what the victim has left.
    static int32_t jumpHit(int32_t jumperMaxStrength, int32_t victimStrength);
    // What a strength becomes after losing a hit: never below 0.
    static int32_t afterHit(int32_t strength, int32_t hit);

    // The result (1 won, 2 lost) an exchange leaves for the local player, none while both spiders
    // have strength left. When both have none (a jump and the blow in one exchange), the
    // exchange's attacker wins, on both devices alike.
    static std::optional<int> resultAfterExchange(int32_t ownStrength, int32_t opponentStrength, bool weAttacked);

    // The tap that reaches the target completes the punches.
    static bool completesPunches(int32_t punchCount, int32_t punchTarget);

    // At a meeting the front spider rises by this, and again when the fighting starts.
    static constexpr float kMeetNudge = 20;

    // After the fighting: which spiders jump back from the meeting place. The bottom spider is
    // the local one; both start 350 from their own edge of the screen.
    enum class JumpBack { Both, BottomOnly, TopOnly, Neither };
    static constexpr float kBottomStartLine = 350;
    static constexpr float kTopStartLine = 1570;
    static constexpr float kShortJump = 300;
    static constexpr float kLongJump = 500;
    static JumpBack jumpBack(float bottomY, float topY);
};
