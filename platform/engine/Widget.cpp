/*
 * Ties each widget to the touch dispatch through one claim listener, whose handlers call the
 * widget's virtual touch methods. A touch that is taken sets the pressed state, is reported to the
 * widgets above and fires the callback; a release while still pressed counts as a tap. Whether a
 * touch is taken depends on the widget and on its ancestors. The derived widgets add pictures,
 * which can set the content size, and a check box that toggles on a tap.
 */
#include "platform/engine/Widget.h"

#include <optional>

#include "platform/engine/Pictures.h"

namespace engine {
namespace {

// A widget whose init fails is deleted here, before autorelease, so it is freed once. Callers must
// not delete the one they get.
template <class T>
T* finishCreate(T* widget) {
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

// The picture's size; nullopt when strict mode refuses it. An empty name is no picture.
std::optional<Size> pictureSize(const std::string& picture) {
    // A zero size is still a success, so callers accept an empty name and only nullopt makes them
    // fail.
    if (picture.empty()) return Size{};
    const auto size = Pictures::get().sizeOf(picture);
    if (!size) return std::nullopt;
    return Size{size->width, size->height};
}

}  // namespace

// --- Widget ---------------------------------------------------------------------------------

Widget::Widget() : listener_(std::make_shared<TouchClaimListener>()) { setAnchorPoint({0.5f, 0.5f}); }

Widget* Widget::create() { return finishCreate(new Widget()); }

bool Widget::init() {
    // The handlers capture a plain this and call virtual methods, so overrides in derived widgets
    // are reached.
    listener_->onBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    listener_->onMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    listener_->onEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    listener_->onCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    listener_->claimsAt = [this](Vec2 point) { return claimsTouchAt(point); };
    // A new listener is enabled by default, while a widget starts with touches off; the two must
    // agree.
    listener_->enabled = false;
    return true;
}

// Both setTouchEnabled and onEnter come here. Attaching the listener twice would offer the same
// touch to the widget twice.
void Widget::attachListener() {
    for (const auto& attached : claimListeners()) {
        if (attached == listener_) return;
    }
    addClaimListener(listener_);
}

// Turning touches off leaves the listener attached, so a touch the widget already owns still gets
// its end or cancel.
void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    listener_->enabled = enabled;
    if (enabled) attachListener();
}

void Widget::setSwallowTouches(bool swallow) { listener_->swallowTouches = swallow; }

bool Widget::isSwallowTouches() const { return listener_->swallowTouches; }

void Widget::onEnter() {
    Node::onEnter();
    // A clean-up on an earlier removal drops listeners; a widget put back takes touches again.
    if (touchEnabled_) attachListener();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in local space makes scale and rotation count. For an unrotated widget at scale 2
    // with its lower-left corner at (200, 300), the world point (250, 320) becomes (25, 10).
    const Transform toNode = getWorldToNodeTransform();
    const Vec2 local = toNode.apply(worldPoint);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

// The search starts at the parent, so the node itself is never the answer, and plain nodes in
// between are skipped.
Widget* widgetAncestorOf(const Node* node) {
    for (Node* ancestor = node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(ancestor)) return widget;
    }
    return nullptr;
}

bool widgetAncestorsAcceptTouchAt(const Node* node, const Vec2& worldPoint) {
    // The node's own state is not looked at here. An item scrolled partly out of a clipping list
    // is refused at points outside the list's rectangle, even where the item itself is hit.
    for (const Widget* widget = widgetAncestorOf(node); widget; widget = widgetAncestorOf(widget)) {
        if (!widget->isEnabled()) return false;
        if (widget->clipsChildTouches() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

void reportTouchToWidgetAncestor(Node* sender, Widget::TouchEventType type, const Touch& touch) {
    if (Widget* parent = widgetAncestorOf(sender)) parent->interceptTouchEvent(type, sender, touch);
}

bool Widget::canReceiveTouchAt(const Vec2& worldPoint) const {
    if (!enabled_ || !isVisibleInTree() || hasZeroWorldScale()) return false;
    return widgetAncestorsAcceptTouchAt(this, worldPoint);
}

// The sender stays the same all the way up, so a container learns which child was touched. An
// override that does not call this ends the climb.
void Widget::interceptTouchEvent(TouchEventType type, Node* sender, const Touch& touch) {
    if (Widget* parent = widgetAncestorOf(this)) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagateToParent(TouchEventType type, const Touch& touch) {
    reportTouchToWidgetAncestor(this, type, touch);
}

void Widget::setHighlighted(bool highlighted) {
    // Moves that stay inside the widget do not repeat the state-change hook.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onPressedStateChanged();
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!touchCallback_) return;
    // A copy: the callback may replace itself.
    TouchCallback callback = touchCallback_;
    callback(this, type);
}

// The base onTouchBegan and the listener's claimsAt share this test, so asking about a point gives
// the answer a real touch would get.
bool Widget::claimsTouchAt(const Vec2& worldPoint) const {
    return touchEnabled_ && hitTest(worldPoint) && canReceiveTouchAt(worldPoint);
}

bool Widget::onTouchBegan(const Touch& touch) {
    if (!claimsTouchAt(touch.location)) return false;
    // The state is set before anyone is told, so ancestors and the callback already see the widget
    // as pressed.
    tracking_ = true;
    setHighlighted(true);
    propagateToParent(TouchEventType::Began, touch);
    fireTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& touch) {
    // A scroll container may take the touch over here, which cancels it for this widget.
    propagateToParent(TouchEventType::Moved, touch);
    // A takeover runs onTouchCancelled inside the report above and clears tracking_. Without this
    // check the widget would light up again after its cancel.
    if (!tracking_) return;
    // Sliding off the widget releases the pressed look, and sliding back on restores it.
    setHighlighted(hitTest(touch.location) && canReceiveTouchAt(touch.location));
    fireTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(const Touch& touch) {
    tracking_ = false;
    // Read before the state is cleared. The last Began or Moved decides whether this is a tap; the
    // release point is not tested.
    const bool tapped = highlighted_;
    setHighlighted(false);
    if (tapped) {
        // The callback runs before onTapped, so a check box still has its old selection during
        // Ended.
        fireTouchEvent(TouchEventType::Ended);
        onTapped();
    } else {
        // The widget's own callback hears Cancelled when the finger left it, yet the ancestors
        // below still get Ended, since the touch itself ended normally.
        fireTouchEvent(TouchEventType::Cancelled);
    }
    propagateToParent(TouchEventType::Ended, touch);
}

void Widget::onTouchCancelled(const Touch& touch) {
    tracking_ = false;
    setHighlighted(false);
    fireTouchEvent(TouchEventType::Cancelled);
    // If transferClaim brought the cancel, this report climbs before that call returns.
    propagateToParent(TouchEventType::Cancelled, touch);
}

// --- Layout ---------------------------------------------------------------------------------

// Containers are placed by their lower-left corner, the other widgets by their centre.
Layout::Layout() { setAnchorPoint({0, 0}); }

Layout* Layout::create() { return finishCreate(new Layout()); }

bool Layout::setBackGroundImage(const std::string& picture) {
    const auto size = pictureSize(picture);
    if (!size) return false;
    backgroundPicture_ = picture;
    // Only an empty layout is resized: one of 300 x 200 keeps that size with a 64 x 64 picture,
    // and a later picture does not change a size taken from the first.
    if (getContentSize() == Size{}) setContentSize(*size);
    return true;
}

// --- ImageView ------------------------------------------------------------------------------

ImageView* ImageView::create() { return finishCreate(new ImageView()); }

ImageView* ImageView::create(const std::string& picture) {
    ImageView* image = create();
    // The failed image is already autoreleased, so it is not deleted here.
    if (image && !image->loadTexture(picture)) return nullptr;
    return image;
}

bool ImageView::loadTexture(const std::string& picture) {
    // The size is looked up before any field changes. An empty name clears the picture and sets
    // the content size to zero.
    const auto size = pictureSize(picture);
    if (!size) return false;
    picture_ = picture;
    setContentSize(*size);
    return true;
}

// --- Button ---------------------------------------------------------------------------------

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* button = finishCreate(new Button());
    if (!button || !button->loadTextures(normal, pressed, disabled)) return nullptr;
    button->setTouchEnabled(true);
    return button;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    // Only the normal picture is checked; the other two names are stored as given.
    const auto size = pictureSize(normal);
    if (!size) return false;
    normal_ = normal;
    pressed_ = pressed;
    disabled_ = disabled;
    setContentSize(*size);
    return true;
}

const std::string& Button::getDisplayedPicture() const {
    // Disabled wins over pressed. Without a disabled picture the next test still applies, so a
    // disabled button that is highlighted shows its pressed picture.
    if (!isEnabled() && !disabled_.empty()) return disabled_;
    if (isHighlighted() && !pressed_.empty()) return pressed_;
    return normal_;
}

// --- CheckBox -------------------------------------------------------------------------------

CheckBox* CheckBox::create(const Images& images) {
    // Checked before the box is built, so a refusal leaves nothing to free. The other image names
    // are not checked.
    const auto size = pictureSize(images.background);
    if (!size) return nullptr;
    CheckBox* box = finishCreate(new CheckBox());
    if (!box) return nullptr;
    box->images_ = images;
    box->setContentSize(*size);
    box->setTouchEnabled(true);
    return box;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    Images images;
    images.background = background;
    images.cross = cross;
    return create(images);
}

void CheckBox::onTapped() {
    // Toggled first, so isSelected agrees with the event: tapping an unselected box stores true
    // and then sends Selected.
    selected_ = !selected_;
    if (!eventCallback_) return;
    // A copy, as the callback may replace itself through addEventListener.
    EventCallback callback = eventCallback_;
    callback(this, selected_ ? EventType::Selected : EventType::Unselected);
}

}  // namespace engine
