/*
 * Drives the shared button pulse, the hub's close button, the back key and touch conversion
 * through a running scene. Time moves only when a test steps or advances it, so the checks depend
 * on how far each advance lands within a pulse of roughly 0.4 s. The hub tests read the open view
 * through the global node_menu, which is null once the view is closed.
 */
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "platform/engine/Log.h"
#include "support/ScreenHelpers.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

class SceneFrameTest : public ScreenTest {};

TEST_F(SceneFrameTest, ButtonPulseGrowsTenPercentAndComesBackWithOneTapSound)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Node* button = engine::Node::create();
    // Unequal scales show that the pulse multiplies each axis's own scale: 2.0 peaks at 2.2 and
    // 0.5 at 0.55, and both must return to their start values.
    button->setScale(2.0f, 0.5f);
    scene->addChild(button);
    runScene(scene);

    SceneFrame::buttonClickAction(button);
    SceneFrame::buttonClickAction(button);  // still pulsing: ignored
    EXPECT_TRUE(SceneFrame::isButtonBusy(button));
    advance(0.2);
    EXPECT_NEAR(button->getScaleX(), 2.2f, 1e-3);
    EXPECT_NEAR(button->getScaleY(), 0.55f, 1e-3);
    advance(0.21);
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.5f);
    EXPECT_FALSE(SceneFrame::isButtonBusy(button));
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);
}

// The close button of a hub with a view open: the first tap closes the view, a second tap
// within the pulse does nothing, a tap after it goes home.
TEST_F(SceneFrameTest, SecondTapWithinThePulseIsIgnored)
{
    runScene(MenuScene::createScene(8));
    TopBottomPanel* panel = screens::panelIn();
    engine::Node* close = panel->getCloseItem();

    ASSERT_TRUE(tapAndStep(close));
    EXPECT_FALSE(node_menu);
    EXPECT_EQ(panel->getTitleLabel()->getString(), "Menu");

    // Still inside the first tap's pulse; the further 0.15 s below brings the total to 0.45 s,
    // past its end.
    advance(0.3);
    tapAndStep(close);
    ASSERT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);

    advance(0.15);
    tapAndStep(close);
    EXPECT_EQ(runningLayer<MenuScene>(), nullptr);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(SceneFrameTest, BackKeyOnTheHubOnlyLogs)
{
    runScene(MenuScene::createScene(3));
    engine::Scene* hubScene = runningScene();
    // Kept only to compare identity later: the same pointers mean that neither scene nor view was
    // replaced.
    engine::Node* view = node_menu.get();

    pressBackAndStep();
    step(5);

    EXPECT_TRUE(engine::Log::contains("Key with keycode 6 released"));
    EXPECT_EQ(runningScene(), hubScene);
    EXPECT_EQ(node_menu.get(), view);
    EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "My Profile");
}

TEST_F(SceneFrameTest, TouchLocationIsInTheLayersOwnSpace)
{
    // Set before the hub is created, since its layer and background are expected to carry these
    // scales once it runs.
    isiPhoneX = true;
    iPhoneX_Scale = 0.9f;
    iPhoneX_BG_Scale = 1.1f;
    runScene(MenuScene::createScene(0));
    MenuScene* hub = runningLayer<MenuScene>();
    EXPECT_FLOAT_EQ(hub->getScaleY(), 0.9f);

    // Only the vertical axis is scaled, so x stays 300 while y becomes 900 / 0.9 = 1000.
    touchDown({300, 900}, 1);
    EXPECT_NEAR(hub->getTouchLocation().x, 300, 1e-3);
    EXPECT_NEAR(hub->getTouchLocation().y, 1000, 1e-3);
    touchMove({400, 450}, 1);  // moves change nothing
    touchUp({400, 450}, 1);
    EXPECT_NEAR(hub->getTouchLocation().y, 1000, 1e-3);

    auto* background = dynamic_cast<engine::Sprite*>(hub->getChildren().front());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPicture(), "Menu_BG.png");
    EXPECT_FLOAT_EQ(background->getScaleY(), 1.1f);
}

}  // namespace
