#pragma once
// The arena's geometry between exchanges: facings and their walking animations, who decides a
// walk-in meeting, the meeting and near tests on the two spiders' carriers, and what a spider
// leaving the arena means for the local player.
#include <cstdint>
#include <optional>

#include "platform/engine/Geometry.h"

class ArenaRules {
public:
    // A unit joystick velocity, applied as a 0.1 s move repeated for ever: 400 units a second.
    static constexpr float kSpeedFactor = 40;
    static constexpr float kMoveStepSeconds = 0.1f;

    enum Facing { kStanding = 0, kFront = 1, kBack = 2, kSideways = 3 };

    // In the arena node's coordinates; a spider is out when its carrier's centre leaves it.
    static engine::Rect arenaRect() { return {-100, -100, 1280, 2120}; }

    static Facing facingFor(const engine::Vec2& velocity);
    // Track 1's looping walk for the facing, in or out of near mode; null when standing.
    static const char* walkAnimation(Facing facing, bool nearMode);

    // Player 1's device decides meetings, or player 2's while player 1 is inactive.
    static bool decidesMeetings(int32_t localPlayerNr, bool player1Inactive);

    // What the tests read of a spider's carrier.
    struct Carrier {
        engine::Rect box;   // bounding box in the arena
        engine::Size size;  // unscaled content size
        engine::Vec2 position;
        bool upright = true;  // its skeleton has y scale 1
    };
    // The upright spider is lower than the other by more than half the other's width.
    static bool walksIn(const Carrier& spider1, const Carrier& spider2);
    // Boxes touching, someone walking, this device deciding, and walking in.
    static bool meets(const Carrier& spider1, const Carrier& spider2, Facing localFacing, Facing opponentFacing,
                      bool decides);
    // Each box grown to twice its content size around its corner, overlapping, and walking in.
    static bool near(const Carrier& spider1, const Carrier& spider2);

    static bool isOut(const engine::Vec2& position) { return !arenaRect().containsPoint(position); }
    // The result (1 won, 2 lost) of spider 1 or 2 leaving the arena, on the device of the local
    // player; none where the ring-out does not count. Spider 2 counts only when the local
    // player's opponent is a person in the room.
    static std::optional<int> ringOutResult(int spiderNumber, int32_t localPlayerNr, bool opponentIsPerson);
};
