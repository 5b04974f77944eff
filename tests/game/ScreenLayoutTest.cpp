// What a player can tap: on every screen, popup and overlay, each control shown lies on the
// screen (or in its list's window) and a tap at its centre reaches it and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TestDriver.h"
#include "support/EveryScreen.h"
#include "support/ScreenLayout.h"

namespace {

// Long enough for a popup to grow and a pulse to end.
constexpr float kSettle = 1.0f;

const screens::LayoutAllowances& allowances()
{
    static const screens::LayoutAllowances allowed = {
        {
            // The profile editor's country drop-down hangs over the name box while it is open.
            {"EditBox", "EditProfile_Up_Panel.png"},
            // The nursery's compartments lie on its matchbox, which opens at a tap elsewhere.
            {"Widget", "Matches_Box_Leave_01.png"},
        },
        // The forest's leaves lie on tiles around the screen; the world slides under the spider.
        {"Forest_Leaf_01.png", "Forest_Leaf_02.png"},
        // The country rows are wider than the drop-down's list, which shows their left part; the
        // home screen's matchboxes are as wide as the screen, after the list's left margin.
        {"EditProfile_Up_Panel.png", "Widget"},
    };
    return allowed;
}

using ScreenLayoutTest = EveryScreenTest;

TEST_F(ScreenLayoutTest, EveryControlShownLiesOnTheScreenAndATapAtItsCentreReachesItAlone)
{
    ASSERT_TRUE(launchToHome());
    engine::test::advance(kSettle);
    EXPECT_EQ(screens::layoutFaults(allowances()), std::vector<std::string>{}) << "home screen, received gifts";

    for (const screens::ScreenRow& row : screens::everyScreen()) {
        SCOPED_TRACE(row.name);
        row.open();
        engine::test::advance(kSettle);
        EXPECT_EQ(screens::layoutFaults(allowances()), std::vector<std::string>{});
    }
}

}  // namespace
