#pragma once
#include <functional>
#include <vector>
#include "platform/engine/Widget.h"

namespace engine {

// A vertical scrolling list. Items are laid out from the top, one under the other, inside an
// inner container that moves with the scroll offset: 0 shows the first item at the top, the
// largest offset shows the last one at the bottom; the offset never leaves that range.
// A drag that passes a small threshold scrolls and takes the touch from the item it began on,
// which sees its touch cancelled. A tap released on an item selects it.
class ListView : public Layout {
public:
    enum class Direction { Vertical };
    enum class EventType { SelectedItemStart, SelectedItemEnd };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    struct ScrollBar {
        bool enabled = true;
        float width = 4;
        Color3B color = Color3B::WHITE;
        uint8_t opacity = 255;
        bool autoHide = true;
        float autoHideTime = 0.2f;
    };

    // Design units along the list's axis.
    static constexpr float kDragThreshold = 15;

    static ListView* create();
    bool init() override;
    const char* className() const override { return "ListView"; }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setContentSize(const Size& size) override;
    // Recorded; the list stops at its ends either way.
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }

    // Scroll bar settings are recorded; nothing is drawn.
    void setScrollBarEnabled(bool enabled) { scrollBar_.enabled = enabled; }
    void setScrollBarWidth(float width) { scrollBar_.width = width; }
    void setScrollBarColor(const Color3B& color) { scrollBar_.color = color; }
    void setScrollBarOpacity(uint8_t opacity) { scrollBar_.opacity = opacity; }
    void setScrollBarAutoHideEnabled(bool autoHide) { scrollBar_.autoHide = autoHide; }
    void setScrollBarAutoHideTime(float seconds) { scrollBar_.autoHideTime = seconds; }
    const ScrollBar& getScrollBar() const { return scrollBar_; }

    // Empty space around the items, and between two items.
    void setPadding(float left, float top, float right, float bottom);
    void setLeftPadding(float left);
    void setTopPadding(float top);
    void setRightPadding(float right);
    void setBottomPadding(float bottom);
    float getLeftPadding() const { return left_; }
    float getTopPadding() const { return top_; }
    float getRightPadding() const { return right_; }
    float getBottomPadding() const { return bottom_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }

    // Each change lays the list out again, unless a LayoutBatch is held (see below).
    void pushBackCustomItem(Widget* item);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    std::vector<Widget*> getItems() const;
    // Null when out of range.
    Widget* getItem(int index) const;
    // -1 when the widget is not an item of this list.
    int getIndex(const Widget* item) const;
    int getItemCount() const;
    Layout* getInnerContainer() const { return inner_; }

    float getScrollOffset() const { return offset_; }
    float getMaxScrollOffset() const;
    // Clamped into [0, getMaxScrollOffset()].
    void setScrollOffset(float offset);
    // Puts the item's top edge at the top of the list, as far as the ends allow.
    void jumpToItem(int index);

    // -1 until an item is selected.
    int getCurSelectedIndex() const { return selectedIndex_; }
    void setCurSelectedIndex(int index) { selectedIndex_ = index; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // Lays the items out again (items changed their size, say).
    void doLayout();

    // While a batch is held, pushes and removals are laid out once, when the last batch ends:
    // filling a list of n rows costs n, not n squared.
    class LayoutBatch {
    public:
        explicit LayoutBatch(ListView* list);
        ~LayoutBatch();
        LayoutBatch(const LayoutBatch&) = delete;
        LayoutBatch& operator=(const LayoutBatch&) = delete;

    private:
        RefPtr<ListView> list_;
    };
    bool clipsChildTouches() const override { return true; }
    void interceptTouchEvent(TouchEventType type, Node* sender, const Touch& touch) override;
    void onEnter() override;

protected:
    ListView() = default;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

private:
    // Lays out now, or once the open batch ends.
    void layoutAfterChange();
    float contentHeight() const;
    void placeInnerContainer();
    void startTracking(const Touch& touch);
    // True once the touch has passed the threshold (the list then scrolls with it).
    bool followDrag(const Touch& touch);
    void stopTracking() {
        tracking_ = false;
        dragging_ = false;
    }
    // The item holding the node, or -1.
    int itemIndexOf(const Node* node) const;
    int itemIndexAt(const Vec2& worldPoint) const;
    void selectItem(int index, EventType type);

    Layout* inner_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    ScrollBar scrollBar_;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    float itemsMargin_ = 0;
    float offset_ = 0;
    int selectedIndex_ = -1;
    EventCallback eventCallback_;
    int openBatches_ = 0;
    bool layoutPending_ = false;

    bool tracking_ = false;
    bool dragging_ = false;
    int touchId_ = 0;
    float touchStartY_ = 0;
    float lastTouchY_ = 0;
};

}  // namespace engine
