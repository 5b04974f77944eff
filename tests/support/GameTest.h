#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Clock.h"

// Every game test starts from the globals of a fresh process, an empty in-memory store,
// a manual clock at 2026-01-01 00:00 UTC and a seeded random engine.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::ManualClock& clock() { return *clock_; }
    // The templates and both shop catalogues, as the start-up screen builds them.
    static void buildCatalogues();
    // The game's resource folder: the country list, and the picture sizes the game ships.
    static void useGameResources();

private:
    std::shared_ptr<engine::ManualClock> clock_;
};
