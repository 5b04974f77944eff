/*
 * Moves the player between screens and between views inside a screen. The goTo... routes build a
 * new scene and hand it to goTo, which asks the Director to replace the running one. Menu views
 * and the forest's gift box stay within the running scene instead: their routes add or remove
 * nodes, lock or free the panel, and keep the global node_menu in step.
 */
#include "ScreenRoutes.h"

#include "BreedScene.h"
#include "DailyGiftScene.h"
#include "EatingScene.h"
#include "FightScene.h"
#include "Forest.h"
#include "GameData.h"
#include "HabitatItemScene.h"
#include "MatchesBoxScene.h"
#include "MenuScene.h"
#include "TopBottomPanel.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"

namespace {

// Above the forest's panel.
constexpr int kGiftBoxZOrder = 5001;

}  // namespace

namespace ScreenRoutes {

void goTo(engine::Scene* scene)
{
    if (!scene) {
        engine::log("No screen to go to: staying on this one");
        return;
    }
    engine::Director::get().replaceScene(scene);
}

void goHome() { goTo(MatchesBoxScene::createScene()); }

void goToMenu(int view) { goTo(MenuScene::createScene(view)); }

void goToCareScreen(int32_t spider) { goTo(EatingScene::createScene(spider)); }

void goToHabitatItemScreen() { goTo(HabitatItemScene::createScene()); }

void goToFight() { goTo(FightScene::createScene()); }

void goToBreeding() { goTo(BreedScene::createScene()); }

void goToForest() { goTo(Forest::createScene()); }

void switchMenuView(engine::Node* openView, int view)
{
    // Checked before anything changes, so a refused switch leaves the panel, node_menu and the
    // open view as they were.
    auto* hub = dynamic_cast<MenuScene*>(openView->getParent());
    if (!hub) {
        engine::log("Menu view %d asked for outside the menu hub: nothing opened", view);
        return;
    }
    TopBottomPanel::lockPanelOf(openView, false);
    // Cleared before the hub opens the next view; clearing it afterwards would wipe a value set
    // during the opening.
    node_menu = nullptr;
    hub->openSpecificView(view);
    // Last, because removal can free the view, and the lines above still use it.
    openView->removeFromParent();
}

bool openForestGiftBox(engine::Node* forest)
{
    if (!forest) return false;
    TopBottomPanel::lockPanelOf(forest, true);
    DailyGiftScene* overlay = DailyGiftScene::create(false);
    if (!overlay) {
        engine::log("Gift box overlay could not be built: nothing opened");
        // The panel was locked before the overlay was built, so the failure path has to free it
        // again.
        TopBottomPanel::lockPanelOf(forest, false);
        return false;
    }
    forest->addChild(overlay, kGiftBoxZOrder);
    node_menu = overlay;
    return true;
}

void closeMenuView(engine::Node* openView)
{
    // The panel is optional: without one the view still closes.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(openView)) {
        panel->enableDisableCloseMenu(true);
        panel->changeTitle("Menu");
    }
    node_menu = nullptr;
    openView->removeFromParent();
}

}  // namespace ScreenRoutes
