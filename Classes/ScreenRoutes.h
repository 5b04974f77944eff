#pragma once
// Navigation through one door: every scene replacement goes through ScreenRoutes, so no screen
// includes another screen's header to leave for it. A screen that is not built yet has no
// scene: the route logs and the player stays where they are.
#include <cstdint>

#include "platform/engine/Scene.h"

// The menu hub's view numbers (MenuScene::createScene and openSpecificView take these).
namespace MenuView {
constexpr int kNone = 0;
constexpr int kPotions = 2;
constexpr int kProfile = 3;
constexpr int kLeaderboard = 4;
constexpr int kHabitatShop = 5;
constexpr int kSpiderMart = 6;
constexpr int kDailyGift = 7;
constexpr int kMailbox = 8;
constexpr int kFriends = 9;
constexpr int kSpiderdex = 10;
constexpr int kSettings = 11;
constexpr int kHowToPlay = 12;
}  // namespace MenuView

// TopBottomPanel::create's modes: which bottom button shows and where it leads.
namespace PanelMode {
constexpr int kClose = 1;              // closes the open view, or goes home
constexpr int kMenu = 2;               // opens the menu hub
constexpr int kBackToCare = 3;         // back to the care screen (moving a spider)
constexpr int kNoButton = 4;           // the forest
constexpr int kBackToMailbox = 5;      // back to the mailbox (placing a delivery)
constexpr int kBackToHabitatItem = 6;  // back to the habitat item screen (moving an item)
}  // namespace PanelMode

namespace ScreenRoutes {

// Replaces the running scene with `scene`; a null scene is logged and changes nothing.
void goTo(engine::Scene* scene);

void goHome();
// The menu hub opening `view` (MenuView::kNone for the grid only).
void goToMenu(int view);
// The care screen of one spider (1-based into spiderData_var).
void goToCareScreen(int32_t spider);
void goToHabitatItemScreen();
// The fight, breeding and the forest, for the spider at currentSelectedSpider.
void goToFight();
void goToBreeding();
void goToForest();

// A menu view leaving for another view of its hub (its parent): the panel's buttons enabled,
// `node_menu` cleared, the hub opens `view` (a fresh one when it is the same number), and
// `openView` removes itself.
void switchMenuView(engine::Node* openView, int view);
// A forest gift box opened on `forest`: its panel's bottom buttons disabled, the gift overlay
// (the daily gift's, in its gift-box mode) added at z 5001 and kept in `node_menu`. The overlay
// credits or ships the gift, enables the panel and removes itself. False (panel enabled again,
// logged) when the overlay cannot be built.
bool openForestGiftBox(engine::Node* forest);
// A menu view closing itself: the panel's buttons enabled and its title "Menu" again,
// `node_menu` cleared, `openView` removed; the hub's grid answers again.
void closeMenuView(engine::Node* openView);

}  // namespace ScreenRoutes
