#pragma once
// The resets every game test and every fuzz run starts from, without any test framework.
#include <memory>

#include "platform/engine/Clock.h"

// The globals of a fresh process, an empty in-memory store, the clock given, a seeded random
// engine, the scripted platform back ends and the in-process relay; log lines are captured.
void resetGameAndPlatform(const std::shared_ptr<engine::ManualClock>& clock);
// What a test leaves behind: match state, relay, engine singletons and the log.
void tearDownGameAndPlatform();
// The running screens, queued work, sounds, textures and skeletons, and the social and ad singletons.
void resetEngineState();
