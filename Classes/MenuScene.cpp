/*
 * Builds the menu hub and opens one view at a time over it. A grid tap and a view number stored
 * before the scene is built both end in openSpecificView(), which looks the number up in the view
 * table, adjusts the panel, builds the layer and keeps it in `node_menu`. While that is set,
 * further grid taps are dropped.
 */
#include "MenuScene.h"

#include "GameData.h"
#include "MenuViews.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr int kGridColumns = 3;

// Numbering starts at 1 although the grid starts at view 2, so the top left cell stays free. View
// 2 is cell 1, at (540, 1525); view 12 is cell 11, column 2 of row 3, at (860, 445).
engine::Vec2 gridCell(int view)
{
    const int cell = view - 1;
    return {220.0f + 320.0f * static_cast<float>(cell % kGridColumns),
            1525.0f - 360.0f * static_cast<float>(cell / kGridColumns)};
}

}  // namespace

engine::Scene* MenuScene::createScene(int view)
{
    // Stored before the scene is made, because init() reads it.
    specificPopupNo = view;
    return SceneFrame::sceneWith<MenuScene>();
}

bool MenuScene::init()
{
    if (!SceneFrame::init()) return false;
    node_menu = nullptr;
    background = addFullScreenBackground("Menu_BG.png");
    applyTallScreenLayout();
    createMainMenu();
    panel = TopBottomPanel::create(PanelMode::kClose);
    if (!panel) return false;
    addChild(panel, TopBottomPanel::kZOrder);
    // Comes after the panel is added, since opening a view changes the panel's title and buttons.
    if (specificPopupNo != 0) openSpecificView(specificPopupNo);
    return true;
}

void MenuScene::createMainMenu()
{
    gridMenu = engine::Menu::create();
    gridMenu->setPosition(0, 0);
    for (int view = kGridFirstView; view <= kGridLastView; ++view) {
        const std::string picture = "Menu_Button_" + std::to_string(view) + ".png";
        engine::MenuItemImage* button =
            engine::MenuItemImage::create(picture, picture, [this](engine::Ref* sender) { mainMenuAction(sender); });
        // A button that cannot be created leaves its cell empty; the others keep their places.
        if (!button) continue;
        applyScreenScale(button);
        // The tag carries the view number to mainMenuAction().
        button->setTag(view);
        const engine::Vec2 cell = gridCell(view);
        button->setPosition(cell.x * screenScaleX(), cell.y * screenScaleY());
        gridMenu->addChild(button);
        retainButton(button);
    }
    addChild(gridMenu, 0);
}

void MenuScene::mainMenuAction(engine::Ref* sender)
{
    if (node_menu) return;
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    buttonClickAction(button);
    openSpecificView(button->getTag());
}

void MenuScene::openSpecificView(int view)
{
    const MenuViews::Entry* entry = MenuViews::find(view);
    if (!entry) {
        engine::log("No menu view %d", view);
        return;
    }
    if (entry->title) panel->changeTitle(entry->title);
    if (entry->disablesPanel) panel->enableDisableCloseMenu(false);
    engine::Node* layer = entry->build();
    if (!layer) {
        // Nothing opened: the hub must not keep a stale title or dead buttons.
        engine::log("Menu view %d could not be built", view);
        panel->changeTitle("Menu");
        if (entry->disablesPanel) panel->enableDisableCloseMenu(true);
        return;
    }
    node_menu = layer;
    addChild(layer, entry->zOrder);
}
