#pragma once
// The matchmaking countdown: 15 seconds from the joined room, not shown; at a random second
// between 8 and 3 left a robot stands in for a player who has not come.
//
//   countdown.start();                       // when the overlay is built
//   ... every second after joining:
//   MatchCountdown::Tick tick = countdown.tick();
//   if (tick.fillWithRobot) ...; if (tick.finished) stop ticking;
#include <cstdint>

class MatchCountdown {
public:
    static constexpr int32_t kSeconds = 15;
    static constexpr int32_t kEarliestRobotSecond = 3;
    static constexpr int32_t kLatestRobotSecond = 8;

    struct Tick {
        bool fillWithRobot = false;
        bool finished = false;
    };

    // Back to 15 seconds, with a robot second drawn from the shared random engine.
    void start();
    // One second gone.
    Tick tick();

private:
    int32_t countdown = kSeconds;
    int32_t robotSecond = kEarliestRobotSecond;
};
