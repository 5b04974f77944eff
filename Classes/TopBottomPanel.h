#pragma once
#include <functional>
#include <set>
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
    // What a popup calls as it shows and as it hides: one hold on the bottom buttons of
    // nearest(owner), looked up at each call. Several popups may hold the panel at once; the
    // buttons come back when the last hold is released.
    struct PopupLock {
        std::function<void()> hold;
        std::function<void()> release;
    };
    static PopupLock popupLockOf(engine::Node* owner);

    bool init() override;
    const char* className() const override { return "TopBottomPanel"; }

    void updatePanelData();
    void changeTitle(const std::string& text);
    // Both bottom buttons, shown or not. Enabling also drops the popups' holds: the caller is a
    // view that is closing or switching, and its popups go with it.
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
    void setHold(int lock, bool held);
    void applyHolds();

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
    // Who keeps the bottom buttons disabled: popup locks by number, kPlainSwitch for the
    // plain enableDisableCloseMenu(false).
    static constexpr int kPlainSwitch = 0;
    std::set<int> holds;
};
