#pragma once
// The process a game test, a fuzz run or a benchmark stands in, without any test framework.
// The game goes first, then the platform: the game's globals hold nodes of the engine.
#include <memory>

#include "platform/engine/Clock.h"

// A fresh process: the game's globals and services, every platform module and an empty
// in-memory store; log lines captured, the clock given, the random engine seeded with 1.
void startTestProcess(const std::shared_ptr<engine::ManualClock>& clock);
// Nothing a test made outlives it.
void endTestProcess();
// The same device after the process was killed: memory state gone; the store, the settings,
// the clock, the log and the HTTP back end kept.
void restartTestProcess();
