// Every picture the game loads has a size: the start-up chain and every screen run in the strict
// picture mode, where a picture without one is refused and logged as missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/TestDriver.h"
#include "support/EveryScreen.h"

namespace {

// Long enough for every frame animation (the loading spinner's included) to show each picture.
constexpr float kAnimationsRound = 2.0f;

std::vector<std::string> missingPictures()
{
    std::vector<std::string> missing;
    for (const std::string& line : engine::Log::captured())
        if (line.find("missing picture") != std::string::npos) missing.push_back(line);
    return missing;
}

using PictureSizesTest = EveryScreenTest;

TEST_F(PictureSizesTest, TheStartUpChainAndEveryScreenFindASizeForEveryPicture)
{
    ASSERT_TRUE(launchToHome());
    engine::test::advance(kAnimationsRound);
    EXPECT_EQ(missingPictures(), std::vector<std::string>{}) << "start-up and received gifts";

    for (const screens::ScreenRow& row : screens::everyScreen()) {
        SCOPED_TRACE(row.name);
        engine::Log::clear();
        row.open();
        engine::test::advance(kAnimationsRound);
        EXPECT_EQ(missingPictures(), std::vector<std::string>{});
    }
}

}  // namespace
