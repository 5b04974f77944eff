/*
 * Puts the panel on a running host screen for a chosen mode and checks which button shows, where a
 * tap leads, and what the labels read. The tests talk to the game through its globals (scenetype,
 * node_menu, specificPopupNo, my_info and the selection variables), so a test sets the ones it
 * needs before it builds the panel or taps. runHostWithPanel brings up a fresh host, tapAndStep
 * taps a button and lets the scene change take place, and runningLayer or findLabel then looks at
 * the outcome.
 */
#include "EatingScene.h"
#include "GameData.h"
#include "HabitatItemScene.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "platform/engine/Log.h"
#include "support/ScreenHelpers.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

class TopBottomPanelTest : public ScreenTest {
protected:
    // A plain screen carrying a panel of the mode, the way the home screen carries one.
    TopBottomPanel* runHostWithPanel(int mode)
    {
        engine::Scene* scene = engine::Scene::create();
        host = engine::Layer::create();
        scene->addChild(host);
        TopBottomPanel* panel = TopBottomPanel::create(mode);
        host->addChild(panel, TopBottomPanel::kZOrder);
        runScene(scene);
        return panel;
    }

    // The host layer of the latest runHostWithPanel call. A new call overwrites it, so it must not
    // be used to reach an earlier screen.
    engine::Layer* host = nullptr;
};

struct ModeCase {
    int mode;
    bool closeShown;
    bool menuShown;
    int closeTag;
};

TEST_F(TopBottomPanelTest, EachModeShowsItsButton)
{
    // Mode 2 alone shows the menu button and mode 4 shows neither. The close tag is 100 plus the
    // mode for 1, 3, 5 and 6, while 2 and 4, whose close button is hidden, keep 101.
    const ModeCase cases[] = {
        {1, true, false, 101},  {2, false, true, 101}, {3, true, false, 103},
        {4, false, false, 101}, {5, true, false, 105}, {6, true, false, 106},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        TopBottomPanel* panel = runHostWithPanel(c.mode);
        // Building the panel also stores its mode in the global scenetype and logs it.
        EXPECT_EQ(scenetype, c.mode);
        EXPECT_TRUE(engine::Log::contains("Popup Type : " + std::to_string(c.mode)));
        // A button that the mode hides is scaled to 0 rather than left out, so both getters can be
        // used in any mode and the scale tells what shows.
        EXPECT_EQ(panel->getCloseItem()->getScale() > 0, c.closeShown);
        EXPECT_EQ(panel->getMenuItem()->getScale() > 0, c.menuShown);
        EXPECT_EQ(panel->getCloseItem()->getTag(), c.closeTag);
        EXPECT_EQ(panel->getMenuItem()->getTag(), 102);
    }
}

struct NavigationCase {
    int mode;
    int expectedView;  // -1: the home screen, 0: the hub without a view
};

TEST_F(TopBottomPanelTest, ShownButtonNavigates)
{
    const NavigationCase cases[] = {{1, -1}, {2, 0}, {5, 8}};
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.mode);
        TopBottomPanel* panel = runHostWithPanel(c.mode);
        // The tap has to go to the button that the mode shows: for mode 2 that is the menu button,
        // for 1 and 5 the close button.
        engine::Node* shown = c.mode == 2 ? panel->getMenuItem() : panel->getCloseItem();
        tapAndStep(shown);
        if (c.expectedView < 0) {
            EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
        } else {
            ASSERT_NE(runningLayer<MenuScene>(), nullptr);
            EXPECT_EQ(specificPopupNo, c.expectedView);
            // View 8 leaves an open view in node_menu, while 0 must leave it empty.
            EXPECT_EQ(static_cast<bool>(node_menu), c.expectedView != 0);
        }
    }
}

TEST_F(TopBottomPanelTest, CloseRemovesTheHostsViewWhereverItHangsAndTheHostStays)
{
    // One pass hangs the view beside the panel and the other puts it inside an extra layer, so
    // removal can't depend on the view being the panel's sibling.
    for (const bool besideThePanel : {true, false}) {
        SCOPED_TRACE(besideThePanel);
        TopBottomPanel* panel = runHostWithPanel(1);
        panel->changeTitle("Choose Neighbor");
        engine::Node* holder = host;
        if (!besideThePanel) {
            holder = engine::Layer::create();
            host->addChild(holder);
        }
        PlaceholderView* picker = PlaceholderView::create("AddFriendScene");
        holder->addChild(picker);
        // With a view registered here the tap closes that view; in ShownButtonNavigates, which
        // sets none, the same button of mode 1 leads to the home screen.
        node_menu = picker;

        tapAndStep(panel->getCloseItem());
        EXPECT_FALSE(node_menu);
        EXPECT_EQ(findFirstOf<PlaceholderView>(), nullptr);
        EXPECT_EQ(panel->getTitleLabel()->getString(), "Menu");
        // The same panel object still runs, which shows that no scene change took place.
        EXPECT_EQ(runningLayer<TopBottomPanel>(), panel);
    }
}

TEST_F(TopBottomPanelTest, DisabledButtonsIgnoreTapsUntilEnabled)
{
    TopBottomPanel* panel = runHostWithPanel(2);
    panel->enableDisableCloseMenu(false);
    tapAndStep(panel->getMenuItem());
    EXPECT_EQ(runningLayer<TopBottomPanel>(), panel);
    // The missing sound shows that the tap did nothing at all, rather than only failing to change
    // the screen.
    EXPECT_EQ(effectCount("tap_button.mp3"), 0u);

    panel->enableDisableCloseMenu(true);
    tapAndStep(panel->getMenuItem());
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
}

// Moving a spider leads back to that spider's care screen; moving a habitat item back to the item's screen.
TEST_F(TopBottomPanelTest, MoveModesLeadBackThroughTheScreenRoutes)
{
    SplashScreen::Load_Habitat_shop_Data();
    // Gives the indices used below something to point at: three spiders make 2 the last valid
    // index, and the one box of eight entries holds [0][2].
    spiderData_var.resize(3);
    matchesBoxData_var.assign(1, std::vector<MatchesBoxData>(8));
    matchesBoxData_var[0][2].matchBoxData = {{2, 635, 525, 2}};

    currentSelectedSpider = 2;
    isMoveCurrentSpider = true;
    tapAndStep(runHostWithPanel(3)->getCloseItem());
    EXPECT_NE(runningLayer<EatingScene>(), nullptr);
    EXPECT_EQ(currentSelectedSpider, 2);

    currentSelectedHabitatItem = {0, 2, 0};
    isMoveCurrentHabitatItem = true;
    tapAndStep(runHostWithPanel(6)->getCloseItem());
    EXPECT_NE(runningLayer<HabitatItemScene>(), nullptr);
    // The move flag is cleared on the way back while the selection stays {0, 2, 0}.
    EXPECT_FALSE(isMoveCurrentHabitatItem);
    EXPECT_EQ(currentSelectedHabitatItem, (std::vector<int32_t>{0, 2, 0}));
}

TEST_F(TopBottomPanelTest, HiddenButtonsCannotBeTappedAndModeHiddenStaysHidden)
{
    TopBottomPanel* panel = runHostWithPanel(1);
    panel->visibleCloseMenu(false);
    tapAndStep(panel->getCloseItem());
    EXPECT_EQ(runningLayer<TopBottomPanel>(), panel);

    // Showing the buttons again must not undo the mode's choice: the menu button keeps the scale 0
    // that mode 1 gave it.
    panel->visibleCloseMenu(true);
    EXPECT_TRUE(panel->getCloseItem()->isVisible());
    EXPECT_EQ(panel->getMenuItem()->getScale(), 0);
}

TEST_F(TopBottomPanelTest, LabelsFollowTheProfileAndFitTheirLimits)
{
    // Set before the panel is built, because creation already fills the labels; the later changes
    // are brought in by updatePanelData.
    my_info.level_no = 3;
    my_info.points = 650;
    targetPoints = 1300;
    TopBottomPanel* panel = runHostWithPanel(1);
    EXPECT_NE(findLabel("Lvl 3", panel), nullptr);
    EXPECT_NE(findLabel("Exp:650/1300", panel), nullptr);

    my_info.level_no = 4;
    my_info.points = 975;
    my_info.coin = 123456789;  // 9 digits at size 39: wider than 167
    my_info.potions = 7;
    my_info.gems = 12;
    panel->updatePanelData();
    EXPECT_NE(findLabel("Lvl 4", panel), nullptr);
    EXPECT_NE(findLabel("Exp:975/1300", panel), nullptr);
    EXPECT_NE(findLabel("7", panel), nullptr);
    EXPECT_NE(findLabel("12", panel), nullptr);
    auto* coins = dynamic_cast<engine::Label*>(findLabel("123456789", panel));
    ASSERT_NE(coins, nullptr);
    // The width on screen is the content width times the scale, so a label that is too wide must
    // land on its limit of 167.
    EXPECT_NEAR(coins->getContentSize().width * coins->getScale(), 167, 1e-3);
    auto* bar = findFirstOf<engine::ProgressTimer>(panel);
    ASSERT_NE(bar, nullptr);
    // 975 of 1300 points is 75 percent.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 75);
}

TEST_F(TopBottomPanelTest, LongTitleIsScaledTo326)
{
    TopBottomPanel* panel = runHostWithPanel(1);
    engine::Label* title = panel->getTitleLabel();
    panel->changeTitle("Habitat Shop");
    EXPECT_NEAR(title->getContentSize().width * title->getScale(), 326, 1e-3);
    panel->changeTitle("Menu");
    // The scale is worked out anew for a new title; otherwise the short one would keep the
    // shrunken size of "Habitat Shop".
    EXPECT_FLOAT_EQ(title->getScale(), 1);
}

}  // namespace
