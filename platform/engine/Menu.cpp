/*
 * Turns a touch into a button press. The menu's claim listener picks the front-most item under a
 * new touch and tracks it until the touch ends or is cancelled; moves switch its selected look,
 * and a release over it runs its callback. Began, moved and ended touches are also reported to a
 * widget ancestor, which lets a surrounding list scroll from a drag that began on a button.
 */
#include "platform/engine/Menu.h"

#include "platform/engine/Pictures.h"
#include "platform/engine/Widget.h"

namespace engine {

// --- items ------------------------------------------------------------------------------------

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    MenuCallback callback = callback_;  // the callback may replace itself
    callback(this);
}

bool MenuItem::hitsWorldPoint(const Vec2& worldPoint) const {
    // Zero scale is ruled out before the conversion to node space below, which could not be undone
    // from a collapsed axis.
    if (!enabled_ || !isVisibleInTree() || hasZeroWorldScale()) return false;
    if (!widgetAncestorsAcceptTouchAt(this, worldPoint)) return false;  // a disabled or scrolled list
    const Size& size = getContentSize();
    // The point is brought into the item's own space, so the plain content size serves whatever
    // the item's position, scale or rotation.
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    // Selected and disabled pictures are checked before anything is allocated; a named one without
    // a known size makes the whole creation fail.
    for (const std::string* optional : {&selected, &disabled})
        if (!optional->empty() && !Pictures::get().sizeOf(*optional)) return nullptr;
    auto* item = new MenuItemImage();
    if (!item->setNormalImage(normal)) {
        item->release();
        return nullptr;
    }
    item->selectedPicture_ = selected;
    item->disabledPicture_ = disabled;
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::setNormalImage(const std::string& picture) {
    std::optional<Size2> size = Pictures::get().sizeOf(picture);
    // A failed change leaves both the old picture and the old size. The size follows the normal
    // picture alone, so the touch area does not change with the state shown.
    if (!size) return false;
    normalPicture_ = picture;
    setContentSize({size->width, size->height});
    return true;
}

const std::string& MenuItemImage::getDisplayedImage() const {
    // Disabled wins over selected, and a state without its own picture falls back to the next one
    // down to normal.
    if (!isEnabled() && !disabledPicture_.empty()) return disabledPicture_;
    if (isSelected() && !selectedPicture_.empty()) return selectedPicture_;
    return normalPicture_;
}

uint8_t MenuItemImage::getDisplayedImageOpacity() const {
    // The same test as the first branch of getDisplayedImage; the two must agree, or the fade
    // would be applied to the wrong picture.
    const bool showsDisabled = !isEnabled() && !disabledPicture_.empty();
    return showsDisabled ? disabledOpacity_ : getOpacity();
}

// --- menu -------------------------------------------------------------------------------------

Menu* Menu::create() { return initAndAutorelease(new Menu()); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    listener_ = std::make_shared<TouchClaimListener>();
    // The callbacks hold a plain pointer to this menu, so they may be called only while it lives.
    listener_->onBegan = [this](const Touch& t) { return touchBegan(t); };
    listener_->onMoved = [this](const Touch& t) { touchMoved(t); };
    listener_->onEnded = [this](const Touch& t) { touchEnded(t); };
    listener_->onCancelled = [this](const Touch&) { touchCancelled(); };
    listener_->claimsAt = [this](Vec2 point) { return claimsTouchAt(point); };
    addClaimListener(listener_);
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const std::vector<Node*>& items = getChildren();
    // Backwards, because later children lie in front: of two overlapping items, the one added last
    // gets the touch.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->hitsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

bool Menu::claimsTouchAt(const Vec2& worldPoint) const {
    // While an item is being tracked, a second touch is refused, so one menu follows one finger at
    // a time.
    return enabled_ && !tracked_ && isVisibleInTree() && itemAt(worldPoint);
}

bool Menu::touchBegan(const Touch& touch) {
    if (!claimsTouchAt(touch.location)) return false;
    MenuItem* item = itemAt(touch.location);
    // Tracked even if the finger slides off later; the touch never passes to another item of the
    // menu.
    tracked_ = item;
    item->selected();
    reportTouchToWidgetAncestor(this, Widget::TouchEventType::Began, touch);
    return true;
}

void Menu::touchMoved(const Touch& touch) {
    MenuItem* item = tracked_.get();
    if (!item) return;
    // Sliding off unselects the item and sliding back selects it again. Disabling or hiding it
    // during the press also counts as being off it.
    bool over = item->hitsWorldPoint(touch.location);
    if (over && !item->isSelected()) item->selected();
    if (!over && item->isSelected()) item->unselected();
    // Last: a list view above may take the drag over, which cancels it here.
    reportTouchToWidgetAncestor(this, Widget::TouchEventType::Moved, touch);
}

void Menu::touchEnded(const Touch& touch) {
    RefPtr<MenuItem> item(tracked_.get());  // the callback may remove the item or the menu
    // Cleared before the callback runs: if that takes the menu off the scene, onExit finds nothing
    // left to cancel.
    tracked_.reset();
    if (!item) return;
    item->unselected();
    // Tested again at the release point, so letting go elsewhere runs no callback.
    if (item->hitsWorldPoint(touch.location)) item->activate();
    reportTouchToWidgetAncestor(this, Widget::TouchEventType::Ended, touch);
}

// Ends the press without running the callback. Calling it with nothing tracked does no harm, which
// onExit relies on.
void Menu::touchCancelled() {
    if (MenuItem* item = tracked_.get()) item->unselected();
    tracked_.reset();
}

void Menu::onExit() {
    // Without this, a menu leaving in mid-press could return with its item still selected and new
    // touches refused.
    touchCancelled();
    Node::onExit();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    // Starts at minus one padding because n items have n - 1 gaps. Widths 40 and 60 with padding
    // 10 total 110, so x starts at -55 and the items' positions are -35 and 25. Those are their
    // centres, as MenuItem anchors itself in the middle.
    float total = -padding;
    for (Node* item : items) total += item->getContentSize().width * item->getScaleX() + padding;
    float x = -total / 2;
    for (Node* item : items) {
        float width = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + width / 2, 0);
        x += width + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    float total = -padding;
    for (Node* item : items) total += item->getContentSize().height * item->getScaleY() + padding;
    // Starts at the top edge and works down, so the first item is the highest. Heights 20 and 40
    // with padding 10 total 70: y starts at 35 and the centres are 25 and -15.
    float y = total / 2;
    for (Node* item : items) {
        float height = item->getContentSize().height * item->getScaleY();
        item->setPosition(0, y - height / 2);
        y -= height + padding;
    }
}

}  // namespace engine
