#pragma once
// The robot opponent's decisions, drawn from the shared random engine in the order the fight
// makes them: when it starts a walk and how fast, how it turns at the arena's edge, when and how
// it attacks, and whether it drinks a potion after an exchange.
#include <cstdint>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {
class Random;
}

class RobotRules {
public:
    static constexpr float kEdgeRearmSeconds = 0.3f;

    // The eleven speeds each axis of a walk is picked from.
    static std::vector<float> speeds();

    // One frame in ten (a draw of 1..10 giving 10) starts a walk.
    static bool startsWalk(engine::Random& random);
    // 2.5 to 5 s.
    static float walkSeconds(engine::Random& random);
    // x, then y, each an element of the speeds drawn independently.
    static engine::Vec2 walkVelocity(engine::Random& random, const std::vector<float>& speeds);
    // The velocity turned back on each axis the position has left the arena on.
    static engine::Vec2 bounce(const engine::Vec2& velocity, const engine::Vec2& position, const engine::Rect& arena);

    // The robot wins the punch race 5 to 10 s after the pose.
    static float attackDelaySeconds(engine::Random& random);
    struct Attack {
        int32_t angle = 0;  // 1..360
        int32_t turns = 0;  // 3..8
    };
    static Attack attack(engine::Random& random);

    // One time in four (a draw of 1..20 divisible by 4); used for the jump at near mode and the
    // potion after an exchange.
    static bool oneInFour(engine::Random& random);
    // The robot's side that drinks: player 1 or 2 when it is not the local player and is short
    // of its maximum; 0 when neither is.
    struct Side {
        int32_t playerNumber = 0;
        int32_t strength = 0;
        int32_t maxStrength = 0;
    };
    static int32_t potionDrinker(int32_t localPlayerNr, const Side& player1, const Side& player2);
};
