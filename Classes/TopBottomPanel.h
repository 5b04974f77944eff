#pragma once
#include <functional>
#include <string>

#include "SceneFrame.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"

// The top and bottom panel that a screen lays over itself at z 5000: level, experience, title
// and coins on top; potions, gems and one navigation button below. The mode (1 to 6) decides
// which button shows and what it does. Views reach their host's panel with TopBottomPanel::of(parent).
class TopBottomPanel : public SceneFrame {
public:
    static constexpr int kZOrder = 5000;
    static constexpr int kCloseTag = 101;
    static constexpr int kMenuTag = 102;

    // Stores the mode in `scenetype`, then creates the panel; null when creation fails.
    static TopBottomPanel* create(int mode);
    // The panel that `host` carries as a child; null when it has none.
    static TopBottomPanel* of(engine::Node* host);
    // The panel that `node` or its nearest ancestor carries: a view or popup reaches its host's.
    static TopBottomPanel* nearest(engine::Node* node);
    // Disables (locked) or enables nearest(node)'s bottom buttons; nothing when there is none.
    static void lockPanelOf(engine::Node* node, bool locked);

    bool init() override;
    const char* className() const override { return "TopBottomPanel"; }

    void updatePanelData();
    void changeTitle(const std::string& text);
    // Both bottom buttons, shown or not.
    void enableDisableCloseMenu(bool enabled);
    // Shows or hides both bottom buttons; a button the mode hid stays hidden.
    void visibleCloseMenu(bool visible);
    void dr_MenuAction(engine::Ref* sender);

    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    engine::MenuItemImage* getMenuItem() const { return menuItem; }

protected:
    explicit TopBottomPanel(int mode);

private:
    friend class SceneFrame;  // createLayer constructs it

    void createTopPanel();
    void createDownPanel();
    void applyMode();
    engine::Sprite* addPiece(const std::string& picture, const std::function<engine::Vec2(float w, float h)>& place);
    engine::MenuItemImage* addBottomButton(const std::string& picture, int tag);
    void closeViewOrGoHome();

    engine::Layer* container = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* experienceLabel = nullptr;
    engine::ProgressTimer* experienceBar = nullptr;
    engine::Label* titleLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* potionLabel = nullptr;
    engine::Label* gemLabel = nullptr;
    engine::Menu* buttonMenu = nullptr;
    engine::MenuItemImage* closeItem = nullptr;
    engine::MenuItemImage* menuItem = nullptr;
};
