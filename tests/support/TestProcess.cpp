/*
 * Resets the game and the platform around a test. A start resets first and only then sets up log
 * capture, clock and seed, so the reset cannot undo them.
 */
#include "support/TestProcess.h"

#include "GameReset.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/testing/Reset.h"

void startTestProcess(const std::shared_ptr<engine::ManualClock>& clock)
{
    endTestProcess();
    engine::Log::startCapture();
    engine::Clock::install(clock);
    engine::Random::get().seed(1);
}

void endTestProcess()
{
    resetGameForTests();
    platform::resetForTests();
}

void restartTestProcess()
{
    resetGameForTests();
    platform::restartForTests();
}
