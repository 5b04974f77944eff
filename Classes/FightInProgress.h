#pragma once
// A fight the app was closed in counts as lost. A mark is saved when play starts and removed by
// the flush that saves the result; a mark found at the next launch is the fight left by closing.
#include <cstdint>

class FightInProgress {
public:
    // The spider that fights (1-based into spiderData_var), saved with a flush of its own.
    static void begin(int32_t spider);
    // Unflushed: the flush that saves the result makes the removal durable with it.
    static void end();
    // With the profile and the collections loaded: a mark left behind counts as a lost fight
    // (no give-up cost), saved with the profile, the collections and a notice in one flush.
    static void countLeftFight();
    // True once after a left fight was counted; the notice is removed with a flush.
    static bool takeNotice();

    static constexpr const char* kNoticeText = "The game was closed during a fight. It counts as a lost fight.";
};
