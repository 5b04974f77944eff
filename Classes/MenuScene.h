#pragma once
#include "SceneFrame.h"
#include "ViewHost.h"
#include "platform/engine/Menu.h"

class TopBottomPanel;

// The menu hub: a grid of view buttons (2 to 12) under a mode-1 panel. At most one view is
// open at a time, held in `node_menu`; grid taps are ignored while it is set. Views switch to
// another view with openSpecificView on their parent (see MenuViews.h for the view table).
class MenuScene : public SceneFrame, public ViewHost {
public:
    static constexpr int kGridFirstView = 2;
    static constexpr int kGridLastView = 12;

    // Stores `view` in `specificPopupNo`; the hub opens it when it is built (0 opens none).
    static engine::Scene* createScene(int view);

    bool init() override;
    const char* className() const override { return "MenuScene"; }

    void createMainMenu();
    void mainMenuAction(engine::Ref* sender);
    // Opens view `view` of the table; any other number does nothing.
    void openSpecificView(int view);

    TopBottomPanel* getPanel() const { return panel; }
    TopBottomPanel* getHostPanel() const override { return panel; }
    engine::Menu* getGridMenu() const { return gridMenu; }

protected:
    MenuScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    engine::Sprite* background = nullptr;
    engine::Menu* gridMenu = nullptr;
    TopBottomPanel* panel = nullptr;
};
