#include "ScreenRoutes.h"

#include "EatingScene.h"
#include "FightScene.h"
#include "HabitatItemScene.h"
#include "MatchesBoxScene.h"
#include "GameData.h"
#include "MenuScene.h"
#include "PlaceholderScreen.h"
#include "TopBottomPanel.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"

namespace ScreenRoutes {

void goTo(engine::Scene* scene)
{
    if (!scene) {
        engine::log("No screen to go to: staying on this one");
        return;
    }
    engine::Director::get().replaceScene(scene);
}

void goHome()
{
    goTo(MatchesBoxScene::createScene());
}

void goToMenu(int view)
{
    goTo(MenuScene::createScene(view));
}

void goToCareScreen(int32_t spider)
{
    goTo(EatingScene::createScene(spider));
}

void goToHabitatItemScreen()
{
    goTo(HabitatItemScene::createScene());
}

void goToFight()
{
    goTo(FightScene::createScene());
}

void goToBreeding()
{
    goTo(PlaceholderScreen::createScene("BreedScene"));
}

void goToForest()
{
    goTo(PlaceholderScreen::createScene("Forest"));
}

void switchMenuView(engine::Node* openView, int view)
{
    auto* hub = dynamic_cast<MenuScene*>(openView->getParent());
    if (!hub) {
        engine::log("Menu view %d asked for outside the menu hub: nothing opened", view);
        return;
    }
    TopBottomPanel::lockPanelOf(openView, false);
    node_menu = nullptr;
    hub->openSpecificView(view);
    openView->removeFromParent();
}

void closeMenuView(engine::Node* openView)
{
    if (TopBottomPanel* panel = TopBottomPanel::nearest(openView)) {
        panel->enableDisableCloseMenu(true);
        panel->changeTitle("Menu");
    }
    node_menu = nullptr;
    openView->removeFromParent();
}

}  // namespace ScreenRoutes
