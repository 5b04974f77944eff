#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/engine/Node.h"

namespace engine {

class MenuItem;
using MenuCallback = std::function<void(Ref* sender)>;

// Base of the image buttons: enabled and selected states and a callback.
class MenuItem : public Node {
public:
    const char* className() const override { return "MenuItem"; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // Runs the callback when enabled.
    virtual void activate();
    // Enabled, visible with all ancestors, at non-zero world scale and under the world point.
    bool hitsWorldPoint(const Vec2& worldPoint) const;

protected:
    MenuItem();

private:
    bool enabled_ = true;
    bool selected_ = false;
    MenuCallback callback_;
};

class MenuItemImage : public MenuItem {
public:
    // Null when the normal picture is missing and Pictures is strict. Empty names mean none.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback = nullptr);
    const char* className() const override { return "MenuItemImage"; }

    bool setNormalImage(const std::string& picture);
    void setSelectedImage(const std::string& picture) { selectedPicture_ = picture; }
    void setDisabledImage(const std::string& picture) { disabledPicture_ = picture; }
    const std::string& getNormalImage() const { return normalPicture_; }
    const std::string& getSelectedImage() const { return selectedPicture_; }
    const std::string& getDisabledImage() const { return disabledPicture_; }
    // The picture the player sees in the current state.
    const std::string& getDisplayedImage() const;
    // The disabled picture may be drawn faded; the others keep the item's opacity.
    void setDisabledImageOpacity(uint8_t opacity) { disabledOpacity_ = opacity; }
    uint8_t getDisplayedImageOpacity() const;

private:
    MenuItemImage() = default;
    std::string normalPicture_;
    std::string selectedPicture_;
    std::string disabledPicture_;
    uint8_t disabledOpacity_ = 255;
};

// Holds menu items and claims touches on them (front-most item first).
class Menu : public Node {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <class... I>
    static Menu* create(I*... items) { return createWithArray(std::vector<MenuItem*>{items...}); }
    bool init() override;
    const char* className() const override { return "Menu"; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Items side by side, centred on the menu's origin, from each item's width x scale.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void onExit() override;
    // The front-most item that takes a touch at the point; null when none does.
    MenuItem* itemAt(const Vec2& worldPoint) const;
    // A touch begun at the point would be taken.
    bool claimsTouchAt(const Vec2& worldPoint) const;

protected:
    Menu() = default;

private:
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled();

    bool enabled_ = true;
    WeakRef<MenuItem> tracked_;
    std::shared_ptr<TouchClaimListener> listener_;
};

}  // namespace engine
