/*
 * Gives each test its own manual clock and a fresh process, with catalogues and resources as
 * optional extras.
 */
#include "support/GameTest.h"

#include <filesystem>

#include "SplashScreen.h"
#include "platform/engine/Settings.h"
#include "support/TestProcess.h"

void GameTest::SetUp()
{
    clock_ = std::make_shared<engine::ManualClock>();
    startTestProcess(clock_);
}

void GameTest::buildCatalogues()
{
    SplashScreen::setSpiderInitiallyData();
    SplashScreen::Load_Habitat_shop_Data();
    SplashScreen::Load_SpiderMart_Data();
}

void GameTest::useGameResources()
{
    // Climbs from tests/support/GameTest.cpp to the project root, so the working directory does
    // not matter.
    engine::Settings::get().resourceDir =
        (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources").string();
}

void GameTest::TearDown() { endTestProcess(); }
