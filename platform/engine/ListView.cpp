/*
 * Stacks widgets from the top down in an inner container and scrolls by moving that container.
 * Changes to items, padding or size lead to doLayout, which sizes the container, places the items
 * and clamps the scroll offset again. Touches come in two ways: the list's own handlers, and
 * interceptTouchEvent for touches that began on something inside it. Both share the same tracking
 * state, which decides whether a touch is a tap that selects or a drag that scrolls.
 */
#include "platform/engine/ListView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Director.h"

namespace engine {

ListView* ListView::create() {
    auto* list = new ListView();
    if (!list->init()) {
        // Deleted directly, because the list is handed to autorelease only after init has
        // succeeded.
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool ListView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    if (!inner_) return false;
    addChild(inner_);
    setTouchEnabled(true);
    return true;
}

void ListView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // inner_ is null until init creates it; a size set before that is stored without a layout.
    if (inner_) doLayout();
}

void ListView::setPadding(float left, float top, float right, float bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    doLayout();
}

void ListView::setLeftPadding(float left) { setPadding(left, top_, right_, bottom_); }
void ListView::setTopPadding(float top) { setPadding(left_, top, right_, bottom_); }
void ListView::setRightPadding(float right) { setPadding(left_, top_, right, bottom_); }
void ListView::setBottomPadding(float bottom) { setPadding(left_, top_, right_, bottom); }

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    doLayout();
}

void ListView::pushBackCustomItem(Widget* item) {
    if (!item) return;
    inner_->addChild(item);
    layoutAfterChange();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    inner_->removeChild(item, true);
    // Checked after the removal: with three items and index 2 selected, removing one leaves a
    // count of 2, and 2 >= 2 resets the selection.
    if (selectedIndex_ >= getItemCount()) selectedIndex_ = -1;
    layoutAfterChange();
}

// On an empty list this asks for index -1, which getItem answers with null, so nothing happens.
void ListView::removeLastItem() { removeItem(getItemCount() - 1); }

void ListView::removeAllItems() {
    inner_->removeAllChildrenWithCleanup(true);
    selectedIndex_ = -1;
    layoutAfterChange();
}

void ListView::layoutAfterChange() {
    if (openBatches_ > 0) {
        layoutPending_ = true;
        return;
    }
    doLayout();
}

ListView::LayoutBatch::LayoutBatch(ListView* list) : list_(list) {
    // A count rather than a flag, so batches can nest. A null list makes the batch do nothing.
    if (list_) ++list_->openBatches_;
}

ListView::LayoutBatch::~LayoutBatch() {
    // The decrement sits inside the condition and must run for every non-null list. With two
    // nested batches the inner end goes from 2 to 1 and returns; the outer one reaches 0 and lays
    // out, provided something changed.
    if (!list_ || --list_->openBatches_ > 0 || !list_->layoutPending_) return;
    list_->layoutPending_ = false;
    list_->doLayout();
}

// Item order is the child order of inner_. Children that are not widgets get no index and no place
// in the layout. Each call builds a new vector, so the index lookups cost a walk over all
// children.
std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> items;
    for (Node* child : inner_->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) items.push_back(widget);
    }
    return items;
}

Widget* ListView::getItem(int index) const {
    const auto items = getItems();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    const auto items = getItems();
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

int ListView::getItemCount() const { return static_cast<int>(getItems().size()); }

float ListView::contentHeight() const {
    const auto items = getItems();
    float height = top_ + bottom_;
    for (Widget* item : items) height += item->getBoundingBox().size.height;
    // Margins lie between items only: three items of 50 with margin 5 and padding 10 above and
    // below give 20 + 150 + 10 = 180.
    if (items.size() > 1) height += itemsMargin_ * static_cast<float>(items.size() - 1);
    return height;
}

float ListView::getMaxScrollOffset() const {
    return std::max(0.0f, inner_->getContentSize().height - getContentSize().height);
}

void ListView::doLayout() {
    // Never shorter than the list itself, so a few items still start at the top instead of the
    // bottom.
    const float innerHeight = std::max(contentHeight(), getContentSize().height);
    inner_->setContentSize({getContentSize().width, innerHeight});
    float top = innerHeight - top_;
    for (Widget* item : getItems()) {
        // Whatever the item's anchor, scale or rotation: its box goes to the left padding, under `top`.
        const Rect box = item->getBoundingBox();
        // Moves the item by the distance from its box's present edge to the wanted one. At x 30
        // with the box starting at 20 and a left padding of 8, the new x is 18 and the box starts
        // at 8.
        item->setPosition(item->getPositionX() + left_ - box.getMinX(), item->getPositionY() + top - box.getMaxY());
        top -= box.size.height + itemsMargin_;
    }
    // The content may have shrunk below the old offset, so it is clamped again; this also puts the
    // resized container in place.
    setScrollOffset(offset_);
}

void ListView::placeInnerContainer() {
    // For a list 100 high and a container of 180, offset 0 gives y -80 and the largest offset, 80,
    // gives y 0.
    inner_->setPosition(0, getContentSize().height - inner_->getContentSize().height + offset_);
}

void ListView::setScrollOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, getMaxScrollOffset());
    placeInnerContainer();
}

void ListView::jumpToItem(int index) {
    Widget* item = getItem(index);
    if (!item) return;
    // An item whose top edge is at 115 in a container of 180 needs offset 65. For the first item
    // this scrolls past the top padding, if there is room.
    setScrollOffset(inner_->getContentSize().height - item->getBoundingBox().getMaxY());
}

void ListView::onEnter() {
    Layout::onEnter();
    doLayout();
}

// --- touches ----------------------------------------------------------------------------------

void ListView::startTracking(const Touch& touch) {
    tracking_ = true;
    dragging_ = false;
    touchId_ = touch.id;
    // The start position serves the threshold test, the last position the scroll step; they part
    // once a drag is running.
    touchStartY_ = touch.location.y;
    lastTouchY_ = touch.location.y;
}

bool ListView::followDrag(const Touch& touch) {
    if (!tracking_ || touch.id != touchId_) return false;
    // The threshold guards only the start: once dragging, moving back near the start keeps
    // scrolling. Exactly kDragThreshold is not yet a drag.
    if (!dragging_ && std::fabs(touch.location.y - touchStartY_) <= kDragThreshold) return false;
    dragging_ = true;
    // Dragging up shows the items further down.
    setScrollOffset(offset_ + touch.location.y - lastTouchY_);
    // Moves below the threshold leave this untouched, so the first drag step covers the whole way.
    // From 100 to 110 nothing happens; at 120 the offset grows by 20, within its limits.
    lastTouchY_ = touch.location.y;
    return true;
}

// Climbs from the node to the direct child of inner_ that holds it. A node outside the container
// ends at null and gives -1.
int ListView::itemIndexOf(const Node* node) const {
    while (node && node->getParent() != inner_) node = node->getParent();
    return node ? getIndex(dynamic_cast<const Widget*>(node)) : -1;
}

int ListView::itemIndexAt(const Vec2& worldPoint) const {
    const auto items = getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->hitTest(worldPoint)) return static_cast<int>(i);
    }
    return -1;
}

void ListView::selectItem(int index, EventType type) {
    // A touch that meets no item keeps the earlier selection and raises no event.
    if (index < 0) return;
    selectedIndex_ = index;
    if (!eventCallback_) return;
    // A copy is called, since the callback may install another listener while it runs. The index
    // is already set, so the callback can read it.
    EventCallback callback = eventCallback_;
    callback(this, type);
}

void ListView::interceptTouchEvent(TouchEventType type, Node* sender, const Touch& touch) {
    switch (type) {
        case TouchEventType::Began:
            startTracking(touch);
            selectItem(itemIndexOf(sender), EventType::SelectedItemStart);
            break;
        case TouchEventType::Moved: {
            // Read before followDrag changes it, so the claim is transferred once, on the move
            // that starts the drag. dragging_ is already true when the resulting cancel comes in.
            const bool wasDragging = dragging_;
            // The drag becomes the list's: the item sees its touch cancelled.
            if (followDrag(touch) && !wasDragging)
                Director::get().touchDispatcher().transferClaim(touch.id, claimListener(), this);
            break;
        }
        case TouchEventType::Ended:
            if (tracking_ && !dragging_) selectItem(itemIndexOf(sender), EventType::SelectedItemEnd);
            stopTracking();
            break;
        case TouchEventType::Cancelled:
            // The cancel that the list's own take-over caused leaves the drag running.
            if (!dragging_) stopTracking();
            break;
    }
}

bool ListView::onTouchBegan(const Touch& touch) {
    if (!Layout::onTouchBegan(touch)) return false;
    startTracking(touch);
    selectItem(itemIndexAt(touch.location), EventType::SelectedItemStart);
    return true;
}

void ListView::onTouchMoved(const Touch& touch) {
    followDrag(touch);
    Layout::onTouchMoved(touch);
}

void ListView::onTouchEnded(const Touch& touch) {
    // A release counts as movement only if a drag is already running; otherwise the touch remains
    // a tap, however far away it ends.
    if (dragging_) followDrag(touch);
    // Must be read before stopTracking clears both flags.
    const bool tapped = tracking_ && !dragging_;
    stopTracking();
    Layout::onTouchEnded(touch);
    if (tapped) selectItem(itemIndexAt(touch.location), EventType::SelectedItemEnd);
}

void ListView::onTouchCancelled(const Touch& touch) {
    stopTracking();
    Layout::onTouchCancelled(touch);
}

}  // namespace engine
