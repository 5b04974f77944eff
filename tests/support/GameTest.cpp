#include "support/GameTest.h"

#include <filesystem>

#include "AdNetwork.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "SplashScreen.h"
#include "platform/ads/Ads.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"
#include "platform/relay/Factory.h"
#include "platform/social/Social.h"

namespace {

void resetPlatform(const std::shared_ptr<engine::ManualClock>& clock)
{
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

}  // namespace

void GameTest::SetUp()
{
    resetGameGlobals();
    AdNetwork::reset();
    FacebookBridge::reset();
    NetworkLogic::resetForTests();
    clock_ = std::make_shared<engine::ManualClock>();
    resetPlatform(clock_);
}

void GameTest::buildCatalogues()
{
    SplashScreen::setSpiderInitiallyData();
    SplashScreen::Load_Habitat_shop_Data();
    SplashScreen::Load_SpiderMart_Data();
}

void GameTest::useGameResources()
{
    engine::Settings::get().resourceDir =
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string();
}

void GameTest::TearDown()
{
    // Before the engine goes: the globals hold renderers and nodes of it.
    resetGameGlobals();
    NetworkLogic::resetForTests();
    relay::resetForTests();
    engine::resetForTests();
    engine::Log::reset();
}
