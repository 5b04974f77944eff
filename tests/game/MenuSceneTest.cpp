/*
 * Runs the menu scene with a starting view number, taps its grid and close buttons, and checks
 * what opens. Each test reads the outcome from the shared handle node_menu, from the class name of
 * the open view and from the title on the top and bottom panel. An opened view blocks the grid
 * until it is gone, so tests that open several views start a new hub for each.
 */
#include "DailyGiftScene.h"
#include "GameData.h"
#include "ScreenRoutes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "support/ScreenHelpers.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

class MenuSceneTest : public ScreenTest {
protected:
    MenuScene* runHub(int view)
    {
        runScene(MenuScene::createScene(view));
        return runningLayer<MenuScene>();
    }
    std::string title() const { return screens::panelIn()->getTitleLabel()->getString(); }
};

TEST_F(MenuSceneTest, ViewZeroShowsTheGridWithoutAView)
{
    MenuScene* hub = runHub(0);
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(node_menu);
    EXPECT_EQ(title(), "Menu");
    // Buttons are numbered 2 to 12. Button n sits in column (n - 1) % 3 and row (n - 1) / 3, with
    // columns 320 apart and rows 360 apart: 12 gives column 2, row 3, so x = 220 + 640 = 860 and y
    // = 1525 - 1080 = 445.
    EXPECT_EQ(hub->getGridMenu()->getChildrenCount(), 11u);
    // Three columns from the second cell of the top row down to the last cell of row four.
    EXPECT_EQ(screens::gridButton(hub, 2)->getPosition(), engine::Vec2(540, 1525));
    EXPECT_EQ(screens::gridButton(hub, 4)->getPosition(), engine::Vec2(220, 1165));
    EXPECT_EQ(screens::gridButton(hub, 12)->getPosition(), engine::Vec2(860, 445));
    auto* button = dynamic_cast<engine::MenuItemImage*>(screens::gridButton(hub, 7));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalImage(), "Menu_Button_7.png");
}

TEST_F(MenuSceneTest, ViewEightOpensWithTheMailbox)
{
    runHub(8);
    ASSERT_TRUE(node_menu);
    EXPECT_EQ(screens::openViewClass(), "MailBoxScene");
    EXPECT_EQ(node_menu->getLocalZOrder(), 0);
    EXPECT_EQ(title(), "Mail Box");
    EXPECT_EQ(specificPopupNo, 8);
}

// One expected outcome of tapping a grid button; title is what the panel shows once the view is
// open.
struct ViewCase {
    int view;
    const char* title;
    const char* viewClass;
    int zOrder;
};

TEST_F(MenuSceneTest, EveryGridButtonOpensItsView)
{
    const ViewCase cases[] = {
        {2, "Potions", "PotionsScene", 0},
        {3, "My Profile", "ProfileScene", 0},
        {4, "Leaderboard", "LeaderboardScene", 5001},
        {5, "Habitat Shop", "HabitatShopScene", 0},
        {6, "Spider Mart", "SpiderMartScene", 0},
        {7, "Menu", "DailyGiftScene", 5001},
        {8, "Mail Box", "MailBoxScene", 0},
        {9, "Friends", "AddFriendScene", 0},
        {10, "Spiderdex", "SpiderdexScene", 0},
        {11, "Setting", "SettingScene", 0},
        {12, "How to Play", "HowToPlayScene", 5001},
    };
    // The daily gift is the one case that leaves the title at "Menu".
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.view);
        MenuScene* hub = runHub(0);
        tapAndStep(screens::gridButton(hub, c.view));
        engine::Node* view = node_menu.get();
        ASSERT_NE(view, nullptr);
        // A view not built yet stands there as a placeholder naming its class.
        EXPECT_EQ(screens::openViewClass(), c.viewClass);
        EXPECT_EQ(view->getParent(), hub);
        EXPECT_EQ(view->getLocalZOrder(), c.zOrder);
        EXPECT_EQ(title(), c.title);
    }
}

TEST_F(MenuSceneTest, GridIgnoresTapsWhileAViewIsOpen)
{
    MenuScene* hub = runHub(3);
    engine::Node* profile = node_menu.get();
    tapAndStep(screens::gridButton(hub, 9));
    EXPECT_EQ(node_menu.get(), profile);
    EXPECT_EQ(title(), "My Profile");
    // Neither the friends view nor a placeholder standing for it was built.
    EXPECT_EQ(findAll([](engine::Node* node) {
                  return dynamic_cast<PlaceholderView*>(node) || std::string(node->className()) == "AddFriendScene";
              }).size(),
              0u);
}

TEST_F(MenuSceneTest, TheDailyGiftKeepsCloseDisabledUntilItCloses)
{
    // The leaderboard, built now, has its own test of this.
    engine::Random::get().forceNextInts({3, 5});  // five coins
    // The forced draws are queued before the hub runs, so a gift picked while the view opens is
    // fixed as well.
    runHub(7);
    TopBottomPanel* panel = screens::panelIn();
    auto* gift = dynamic_cast<DailyGiftScene*>(node_menu.get());
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());
    // A tap on the disabled item must leave the very same gift view open.
    tapAndStep(panel->getCloseItem());
    EXPECT_EQ(node_menu.get(), gift);

    tapAndStep(gift->getButton(DailyGiftScene::kAccept));
    EXPECT_FALSE(node_menu);
    EXPECT_TRUE(panel->getCloseItem()->isEnabled());
    EXPECT_EQ(title(), "Menu");
}

TEST_F(MenuSceneTest, ViewSwitchingThroughTheHubReplacesTheOpenView)
{
    runHub(MenuView::kProfile);
    engine::Node* first = node_menu.get();
    // Disabled by hand, so that the last check proves the switch enables it again.
    screens::panelIn()->enableDisableCloseMenu(false);
    ScreenRoutes::switchMenuView(first, MenuView::kProfile);
    step();

    ASSERT_EQ(screens::openViewClass(), "ProfileScene");
    EXPECT_NE(node_menu.get(), first);
    // A count of one shows that the old view was removed and not just covered by the new one.
    EXPECT_EQ(findAll([](engine::Node* node) { return std::string(node->className()) == "ProfileScene"; }).size(), 1u);
    EXPECT_EQ(title(), "My Profile");
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
}

TEST_F(MenuSceneTest, SlotReadsNullOnceItsViewIsFreedAndTheGridWorksAgain)
{
    MenuScene* hub = runHub(5);
    ASSERT_TRUE(node_menu);
    // Takes the view out directly, without the hub's help, so the handle has to notice by itself
    // that the view is gone.
    node_menu->removeFromParent();
    step();
    EXPECT_EQ(node_menu.get(), nullptr);

    tapAndStep(screens::gridButton(hub, 6));
    EXPECT_EQ(screens::openViewClass(), "SpiderMartScene");
}

TEST_F(MenuSceneTest, UnknownViewNumbersOpenNothing)
{
    // 1 lies just below the first grid button, 13 just above the last, and -2 is negative.
    for (int viewNumber : {1, 13, -2}) {
        runHub(viewNumber);
        EXPECT_FALSE(node_menu);
        EXPECT_EQ(title(), "Menu");
    }
}

}  // namespace
