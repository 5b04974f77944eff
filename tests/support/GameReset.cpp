/*
 * Puts the game's globals and the platform singletons back to a known state between runs. The full
 * reset clears everything first and only then installs the clock, seed and empty store, so that
 * the clearing cannot undo them. Teardown releases the globals before the engine, while
 * resetEngineState is the narrower reset for use within a run.
 */
#include "support/GameReset.h"

#include "AdNetwork.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture.h"
#include "platform/javaside/JavaSide.h"
#include "platform/relay/Factory.h"
#include "platform/social/Social.h"

void resetGameAndPlatform(const std::shared_ptr<engine::ManualClock>& clock)
{
    resetGameGlobals();
    AdNetwork::reset();
    FacebookBridge::reset();
    NetworkLogic::resetForTests();
    engine::resetForTests();
    engine::Log::reset();
    engine::Log::startCapture();
    engine::KeyValueStore::open("");
    engine::Clock::install(clock);
    engine::Random::get().seed(1);
    javaside::Registry::clear();
    audio::AudioEngine::get().reset();
    ads::FirstNetwork::get().reset();
    ads::SecondNetwork::get().reset();
    social::Plugin::get().reset();
    relay::resetForTests();
}

void tearDownGameAndPlatform()
{
    // Before the engine goes: the globals hold renderers and nodes of it.
    resetGameGlobals();
    NetworkLogic::resetForTests();
    relay::resetForTests();
    engine::resetForTests();
    engine::Log::reset();
}

// Calls neither resetGameGlobals nor KeyValueStore::open, so the player's records and the store
// stay. The skeleton cache is the one game global cleared here directly.
void resetEngineState()
{
    engine::Director::get().reset();
    engine::MainQueue::clear();
    audio::AudioEngine::get().reset();
    engine::TextureCache::get().clear();
    skeleRendererCache.clear();
    social::Plugin::get().reset();
    FacebookBridge::reset();
    AdNetwork::reset();
}
