/*
 * Lists the layout faults of the running scene. It gathers the tappable controls in draw order,
 * drops those hidden under another layer's picture, and asks the touch dispatcher what a tap at
 * each remaining control's centre would reach. A control in a list is checked with that list
 * scrolled to show it, so the check moves live lists and then puts their offsets back.
 */
#include "support/ScreenLayout.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Widget.h"

namespace screens {
namespace {

const engine::Rect kDesignArea{0, 0, 1080, 1920};

struct Control {
    engine::Node* node;
    // The node whose claimant takes the control's touches: the menu of a menu item.
    engine::Node* claimant;
};

// Where a list has scrolled its clipping does not count here: the list is scrolled for the check.
bool widgetsAboveAreEnabled(const engine::Node* node)
{
    // Climbs from widget to widget, so plain nodes in between do not matter; a node with no widget
    // above it passes.
    for (const engine::Widget* up = engine::widgetAncestorOf(node); up; up = engine::widgetAncestorOf(up))
        if (!up->isEnabled()) return false;
    return true;
}

bool canBeTapped(engine::Node* node)
{
    if (!node->isVisibleInTree() || node->hasZeroWorldScale() || !widgetsAboveAreEnabled(node)) return false;
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        auto* menu = dynamic_cast<engine::Menu*>(item->getParent());
        // An item gets its touches through its menu, so one whose parent is no enabled menu cannot
        // be tapped.
        return menu && menu->isEnabled() && item->isEnabled();
    }
    auto* widget = dynamic_cast<engine::Widget*>(node);
    // A list is no control: its items are.
    return widget && !dynamic_cast<engine::ListView*>(node) && widget->isTouchEnabled() && widget->isEnabled();
}

engine::Node* layerOf(engine::Node* node)
{
    // The search starts at the node itself, so a layer is its own layer.
    for (engine::Node* up = node; up; up = up->getParent())
        if (dynamic_cast<engine::Layer*>(up)) return up;
    return nullptr;
}

bool isDescendant(const engine::Node* node, const engine::Node* of)
{
    // A node counts as its own descendant.
    for (const engine::Node* up = node; up; up = up->getParent())
        if (up == of) return true;
    return false;
}

bool showsAPicture(const engine::Node* node)
{
    const bool picture = dynamic_cast<const engine::Sprite*>(node) || dynamic_cast<const engine::ImageView*>(node) ||
                         dynamic_cast<const engine::LayerColor*>(node);
    // Any opacity above 0 counts, so a half-transparent dimming layer hides the controls below it.
    return picture && node->isVisibleInTree() && !node->hasZeroWorldScale() && node->getOpacity() > 0;
}

// Hidden from the player: a picture of another layer (a view or popup over the screen, a
// dimming layer) is drawn over its whole box.
bool covered(engine::Node* control, const std::vector<engine::Node*>& drawnAfter)
{
    const engine::Rect box = worldBox(control);
    // Starting at the parent gives a control that is itself a layer the layer that holds it.
    // Pictures of that same layer never hide the control; an overlap there is left to the tap
    // check. The picture must contain the whole box, so a partly covered control is still checked.
    engine::Node* layer = layerOf(control->getParent());
    for (engine::Node* node : drawnAfter)
        if (showsAPicture(node) && !isDescendant(node, control) && layerOf(node) != layer &&
            liesInside(box, worldBox(node)))
            return true;
    return false;
}

std::vector<Control> controls()
{
    std::vector<engine::Node*> drawOrder;
    if (engine::Scene* scene = engine::Director::get().getRunningScene()) scene->collectInDrawOrder(drawOrder);
    std::vector<Control> found;
    for (auto node = drawOrder.begin(); node != drawOrder.end(); ++node) {
        // Only what is drawn later can cover a node, so each candidate is compared with the rest
        // of the draw order.
        if (!canBeTapped(*node) || covered(*node, {node + 1, drawOrder.end()})) continue;
        found.push_back({*node, dynamic_cast<engine::MenuItem*>(*node) ? (*node)->getParent() : *node});
    }
    return found;
}

engine::ListView* listAround(const engine::Node* node)
{
    // The nearest list wins, and a list is not inside itself.
    for (engine::Node* up = node->getParent(); up; up = up->getParent())
        if (auto* list = dynamic_cast<engine::ListView*>(up)) return list;
    return nullptr;
}

bool named(const std::vector<std::string>& names, const engine::Node* control)
{
    return std::find(names.begin(), names.end(), nameOf(control)) != names.end();
}

bool overlapAllowed(const LayoutAllowances& allowances, const std::string& control, const std::string& other)
{
    const auto& pairs = allowances.overlaps;
    // The pair is ordered: {A, B} lets a tap on A reach B, but not a tap on B reach A.
    return std::find(pairs.begin(), pairs.end(), std::pair{control, other}) != pairs.end();
}

// The part of the control's box the player can see and tap.
engine::Rect shownBox(const engine::Node* control, const engine::ListView* list, const LayoutAllowances& allowances)
{
    engine::Rect box = worldBox(control);
    if (!list || !named(allowances.widerThanTheirList, control)) return box;
    const engine::Rect window = worldBox(list);
    const float left = std::max(box.getMinX(), window.getMinX());
    const float right = std::min(box.getMaxX(), window.getMaxX());
    // Only the width is clipped; the height stays, so scrolling still has to bring the whole row
    // into view. A row from x = 0 to 1000 in a window from 100 to 900 gives 100 with width 800. A
    // row beside the window gets width 0, not a negative one.
    return {left, box.getMinY(), std::max(0.0f, right - left), box.size.height};
}

// What a tap at the point reaches, by name: the menu item under it for a menu.
std::vector<std::string> reachedAt(const engine::Vec2& point, const Control& control, bool& reachesIt)
{
    std::vector<std::string> others;
    reachesIt = false;
    for (engine::Node* claimant : engine::Director::get().touchDispatcher().claimantsAt(point)) {
        engine::Node* reached = claimant;
        // A menu claims the touch for its items, so the item under the point is what counts. When
        // the menu has none there, the menu's class name is reported instead.
        if (auto* menu = dynamic_cast<engine::Menu*>(claimant)) reached = menu->itemAt(point);
        if (reached == control.node)
            reachesIt = true;
        else
            others.push_back(reached ? nameOf(reached) : claimant->className());
    }
    return others;
}

std::string describe(const engine::Node* node, const engine::Rect& box)
{
    char place[96];
    // snprintf cuts the text at the buffer's size; the name, which may be long, is appended
    // outside it.
    std::snprintf(place, sizeof place, " (tag %d) box (%.0f, %.0f, %.0f x %.0f)", node->getTag(), box.getMinX(),
                  box.getMinY(), box.size.width, box.size.height);
    return nameOf(node) + place;
}

void checkTap(const Control& control, const engine::Rect& box, const LayoutAllowances& allowances,
              std::vector<std::string>& faults)
{
    bool reachesIt = false;
    const std::vector<std::string> others = reachedAt(centreOf(box), control, reachesIt);
    for (const std::string& other : others)
        if (!overlapAllowed(allowances, nameOf(control.node), other))
            faults.push_back(describe(control.node, box) + ": a tap at its centre reaches " + other);
    // This fault is for a tap that nothing takes. When something else takes it, the loop above has
    // already judged that.
    if (!reachesIt && others.empty())
        faults.push_back(describe(control.node, box) + ": a tap at its centre reaches nothing");
}

// Scrolls the list until the control lies wholly in its window; false when no offset shows it whole.
bool scrollIntoWindow(engine::ListView* list, const engine::Node* control, const LayoutAllowances& allowances)
{
    // A quarter of the list's height per step: a list 800 high with a maximum offset of 500 is
    // tried at 0, 200, 400 and 600 before giving up. The minimum of 1 keeps the loop moving when
    // the height is 0. On success the list stays at the offset found, which the tap check needs.
    const float step = std::max(1.0f, list->getContentSize().height / 4);
    for (float offset = 0;; offset += step) {
        list->setScrollOffset(offset);
        const engine::Rect box = shownBox(control, list, allowances);
        if (liesInside(box, worldBox(list)) && liesInside(box, kDesignArea)) return true;
        if (offset >= list->getMaxScrollOffset()) return false;
    }
}

}  // namespace

engine::Rect worldBox(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

bool liesInside(const engine::Rect& inner, const engine::Rect& outer)
{
    // Slack for float error in the transforms, so a control flush with the edge is not reported.
    constexpr float kRounding = 0.01f;
    return inner.getMinX() >= outer.getMinX() - kRounding && inner.getMaxX() <= outer.getMaxX() + kRounding &&
           inner.getMinY() >= outer.getMinY() - kRounding && inner.getMaxY() <= outer.getMaxY() + kRounding;
}

std::string nameOf(const engine::Node* control)
{
    // The entries of LayoutAllowances are compared with this name, so giving a control another
    // picture also changes the name its allowances must use.
    if (auto* item = dynamic_cast<const engine::MenuItemImage*>(control)) return item->getNormalImage();
    if (auto* button = dynamic_cast<const engine::Button*>(control)) return button->getNormalPicture();
    if (auto* box = dynamic_cast<const engine::CheckBox*>(control)) return box->getImages().background;
    if (auto* image = dynamic_cast<const engine::ImageView*>(control)) return image->getPicture();
    return control->className();
}

std::vector<std::string> layoutFaults(const LayoutAllowances& allowances)
{
    std::vector<std::string> faults;
    for (const Control& control : controls()) {
        const engine::Rect box = worldBox(control.node);
        if (named(allowances.offScreen, control.node)) {
            // A part whose centre is off the screen is neither tapped nor a fault.
            if (kDesignArea.containsPoint(centreOf(box))) checkTap(control, box, allowances, faults);
            continue;
        }
        engine::ListView* list = listAround(control.node);
        if (!list) {
            if (!liesInside(box, kDesignArea)) faults.push_back(describe(control.node, box) + ": off the screen");
            checkTap(control, box, allowances, faults);
            continue;
        }
        // Kept because scrollIntoWindow leaves the list moved. The box taken above is stale after
        // that, so the tap uses a freshly computed one.
        const float offset = list->getScrollOffset();
        if (scrollIntoWindow(list, control.node, allowances))
            checkTap(control, shownBox(control.node, list, allowances), allowances, faults);
        else
            faults.push_back(describe(control.node, box) + ": never wholly in its list's window");
        list->setScrollOffset(offset);
    }
    return faults;
}

}  // namespace screens
