/*
 * Counts down one step per tick, flags the step that lands on the drawn robot second, and keeps
 * reporting finished once zero is reached.
 */
#include "MatchCountdown.h"

#include "platform/engine/Random.h"

void MatchCountdown::start()
{
    countdown = kSeconds;
    robotSecond = engine::Random::get().randomInt(kEarliestRobotSecond, kLatestRobotSecond);
}

MatchCountdown::Tick MatchCountdown::tick()
{
    Tick result;
    if (countdown <= 0) {
        result.finished = true;
        return result;
    }
    countdown -= 1;
    result.fillWithRobot = countdown == robotSecond;
    result.finished = countdown == 0;
    return result;
}
