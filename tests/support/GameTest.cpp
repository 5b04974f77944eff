#include "support/GameTest.h"

#include "GameData.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"

namespace {

void resetPlatform(const std::shared_ptr<engine::ManualClock>& clock)
{
    engine::Log::reset();
    engine::Log::startCapture();
    engine::Settings::reset();
    engine::KeyValueStore::open("");
    engine::Clock::install(clock);
    engine::Random::get().reset();
    engine::Random::get().seed(1);
    javaside::Registry::clear();
}

}  // namespace

void GameTest::SetUp()
{
    resetGameGlobals();
    clock_ = std::make_shared<engine::ManualClock>();
    resetPlatform(clock_);
}

void GameTest::TearDown()
{
    engine::Clock::useSystem();
    engine::Log::reset();
}
