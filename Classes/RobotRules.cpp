/*
 * Turns draws from the random engine passed in into the robot's moves, with no state of its own.
 * Each draw advances that engine, so changing the number or order of draws changes the decisions
 * that follow from the same seed.
 */
#include "RobotRules.h"

#include "platform/engine/Random.h"

namespace {

constexpr int kWalkOdds = 10;
constexpr float kShortestWalk = 2.5f;
constexpr float kShortestAttackWait = 5;
constexpr int kFewestTurns = 3;
constexpr int kMostTurns = 8;
constexpr int kFullTurn = 360;
constexpr int kQuarterDrawHigh = 20;
constexpr int kQuarterDivisor = 4;

// Gives base up to twice base: with base 2.5 and a draw of 0.5 the result is 3.75.
float partOf(engine::Random& random, float base) { return base + base * static_cast<float>(random.random01()); }

float pick(engine::Random& random, const std::vector<float>& speeds)
{
    // An empty list gives 0 without using up a draw.
    if (speeds.empty()) return 0;
    return speeds[static_cast<size_t>(random.randomInt(0, static_cast<int>(speeds.size()) - 1))];
}

}  // namespace

std::vector<float> RobotRules::speeds() { return {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, 0, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}; }

bool RobotRules::startsWalk(engine::Random& random) { return random.randomInt(1, kWalkOdds) % kWalkOdds == 0; }

float RobotRules::walkSeconds(engine::Random& random) { return partOf(random, kShortestWalk); }

engine::Vec2 RobotRules::walkVelocity(engine::Random& random, const std::vector<float>& speeds)
{
    // x is drawn first, then y; swapping them would exchange the axes for the same seed.
    const float x = pick(random, speeds);
    const float y = pick(random, speeds);
    return {x, y};
}

engine::Vec2 RobotRules::bounce(const engine::Vec2& velocity, const engine::Vec2& position, const engine::Rect& arena)
{
    engine::Vec2 turned = velocity;
    // The sign flips on any call made while the position is outside, so a second call before the
    // robot is back in sends it outward again.
    if (position.x < arena.getMinX() || position.x > arena.getMaxX()) turned.x = -turned.x;
    if (position.y < arena.getMinY() || position.y > arena.getMaxY()) turned.y = -turned.y;
    return turned;
}

float RobotRules::attackDelaySeconds(engine::Random& random) { return partOf(random, kShortestAttackWait); }

RobotRules::Attack RobotRules::attack(engine::Random& random)
{
    Attack attack;
    attack.angle = random.randomInt(1, kFullTurn);
    attack.turns = random.randomInt(kFewestTurns, kMostTurns);
    return attack;
}

bool RobotRules::oneInFour(engine::Random& random)
{
    // Five of the twenty draws pass: 4, 8, 12, 16 and 20.
    return random.randomInt(1, kQuarterDrawHigh) % kQuarterDivisor == 0;
}

int32_t RobotRules::potionDrinker(int32_t localPlayerNr, const Side& player1, const Side& player2)
{
    // Player 1 is looked at first and wins when both sides qualify.
    for (const Side& side : {player1, player2})
        if (side.playerNumber != localPlayerNr && side.strength < side.maxStrength) return side.playerNumber;
    return 0;
}
