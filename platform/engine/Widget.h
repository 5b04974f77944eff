#pragma once
#include <functional>
#include <memory>
#include <string>
#include "platform/engine/Node.h"

namespace engine {

// Base of the UI widgets: a touch claimant with its own enabled, swallow and pressed state.
// Touches reach a widget only when it, and every widget above it, is enabled and visible, and
// the touch lies inside every ancestor that clips touches (a list view's rectangle).
class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    const char* className() const override { return "Widget"; }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Pressed: a touch began on it and is still over it.
    bool isHighlighted() const { return highlighted_; }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // Inside the content rectangle, after the inverse world transform.
    bool hitTest(const Vec2& worldPoint) const;
    // Enabled, visible with its ancestors, at non-zero world scale, not clipped away.
    bool canReceiveTouchAt(const Vec2& worldPoint) const;
    // A touch begun at the point would be taken: touch enabled, hit and able to receive it.
    bool claimsTouchAt(const Vec2& worldPoint) const;
    // A widget that clips touches keeps them from the parts of its children outside its rectangle.
    virtual bool clipsChildTouches() const { return false; }
    // A child claimant (widget or menu) reports its touches here; scroll containers take drags over.
    virtual void interceptTouchEvent(TouchEventType type, Node* sender, const Touch& touch);

    void onEnter() override;

protected:
    Widget();

    virtual bool onTouchBegan(const Touch& touch);
    virtual void onTouchMoved(const Touch& touch);
    virtual void onTouchEnded(const Touch& touch);
    virtual void onTouchCancelled(const Touch& touch);
    // A touch released over the widget (after the Ended event was sent).
    virtual void onTapped() {}
    virtual void onPressedStateChanged() {}

    void fireTouchEvent(TouchEventType type);
    void propagateToParent(TouchEventType type, const Touch& touch);
    void setHighlighted(bool highlighted);
    const std::shared_ptr<TouchClaimListener>& claimListener() const { return listener_; }

private:
    void attachListener();

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    TouchCallback touchCallback_;
    std::shared_ptr<TouchClaimListener> listener_;
};

// The nearest widget above the node, or null.
Widget* widgetAncestorOf(const Node* node);
// False when a widget above the node is disabled or clips the point away: what keeps the items
// of a disabled or scrolled list from touches.
bool widgetAncestorsAcceptTouchAt(const Node* node, const Vec2& worldPoint);
// Claimants that are not widgets (menus) report their touches to the widget above them.
void reportTouchToWidgetAncestor(Node* sender, Widget::TouchEventType type, const Touch& touch);

// A sized container, optionally drawn with a background picture.
class Layout : public Widget {
public:
    static Layout* create();
    const char* className() const override { return "Layout"; }

    // An empty layout takes the picture's size; false when the picture is missing in strict mode.
    bool setBackGroundImage(const std::string& picture);
    const std::string& getBackGroundImage() const { return backgroundPicture_; }
    void setClippingEnabled(bool clipping) { clipping_ = clipping; }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildTouches() const override { return clipping_; }

protected:
    Layout();

private:
    std::string backgroundPicture_;
    bool clipping_ = false;
};

// A picture as a widget; takes no touches unless told to.
class ImageView : public Widget {
public:
    // Null when the picture is missing and Pictures is strict.
    static ImageView* create(const std::string& picture);
    static ImageView* create();
    const char* className() const override { return "ImageView"; }

    // Changes the picture and the content size; false (nothing changed) when strict and missing.
    bool loadTexture(const std::string& picture);
    const std::string& getPicture() const { return picture_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

protected:
    ImageView() = default;

private:
    std::string picture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

// Normal, pressed and disabled pictures; sized by the normal one. Empty names mean none.
class Button : public Widget {
public:
    // Null when the normal picture is missing and Pictures is strict.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    const char* className() const override { return "Button"; }

    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const std::string& getNormalPicture() const { return normal_; }
    const std::string& getPressedPicture() const { return pressed_; }
    const std::string& getDisabledPicture() const { return disabled_; }
    // The picture the player sees now; the normal one stands in for a missing state picture.
    const std::string& getDisplayedPicture() const;

    // Zoom on press (its scale is recorded, nothing is drawn).
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

protected:
    Button() = default;

private:
    std::string normal_;
    std::string pressed_;
    std::string disabled_;
    bool pressedAction_ = true;
    float zoomScale_ = 0.1f;
};

// A tap toggles the box, then tells the listener; setSelected from code tells nobody.
class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    struct Images {
        std::string background;
        std::string backgroundSelected;
        std::string cross;
        std::string backgroundDisabled;
        std::string crossDisabled;
    };

    // Null when the background picture is missing and Pictures is strict.
    static CheckBox* create(const Images& images);
    static CheckBox* create(const std::string& background, const std::string& cross);
    const char* className() const override { return "CheckBox"; }

    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    const Images& getImages() const { return images_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

protected:
    CheckBox() = default;
    void onTapped() override;

private:
    Images images_;
    bool selected_ = false;
    float zoomScale_ = 0.1f;
    EventCallback eventCallback_;
};

}  // namespace engine
