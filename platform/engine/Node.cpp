/*
 * Keeps the scene graph: it owns children by reference count, orders them by z, computes
 * transforms and passes enter, exit and cleanup down the tree. New or reordered children only mark
 * the list dirty, and getChildren sorts it when someone reads it. Actions and timers live in the
 * Director's managers, filed under the node's address, so a node has to withdraw them before it
 * goes away. Transforms are rebuilt from position, anchor, scale and rotation on each call, so
 * setters have nothing to invalidate.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <cmath>
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace engine {

Node::Node() = default;

// The managers must forget this node first, since their entries refer to it by pointer. No onExit
// or cleanup runs here.
Node::~Node() {
    Director::get().actionManager().removeAll(this);
    Director::get().scheduler().removeAll(this);
    // A child that someone else still retains outlives this node, so its parent_ is cleared before
    // the release; otherwise it would point to freed memory.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    if (userObject_) userObject_->release();
}

Node* Node::create() { return initAndAutorelease(new Node()); }

// --- children ---------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    // A child is never moved between parents: it has to be removed from the old one first. A
    // refused child is neither retained nor changed here.
    if (child->parent_ || child == this) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Breaks ties between equal z values. Children added with z 0, 0, -1 get arrivals 0, 1, 2 and
    // sort as third, first, second.
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so the child's onEnter already finds its parent and its z order. Under a parent
    // that is not running, the child waits for the parent's own onEnter.
    if (running_) child->onEnter();
}

// The tag is set before the add, so the child's onEnter can already read it.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

// The child must be in children_, because the result of find is erased unchecked; both callers
// test parent_ first. onExit and cleanup run while the child is still linked, so their overrides
// can reach the parent.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    // The parent's reference goes to the pool, so a node can remove itself inside its own callback.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    // Also absorbs a failed lookup: removing by an unknown tag or name passes null and does
    // nothing.
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Callbacks run by detachChild may change children_, so the loop walks a copy and skips
    // children that have left this parent meanwhile.
    std::vector<Node*> copy = children_;
    for (Node* child : copy)
        if (child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Searches direct children only, in sorted order. Of two children with tag 5 at z 2 and z 0, the
// one at z 0 is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// Const so that lookups can sort on demand, which is why the list and its flag are mutable.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->localZOrder_ != r->localZOrder_ ? l->localZOrder_ < r->localZOrder_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list. Adding, removing or reordering children while iterating over
// it can invalidate the iteration, so code that runs callbacks copies it first.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Returns the topmost ancestor, whatever its type, or the node itself when it has no parent; never
// null.
Node* Node::getScene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::setLocalZOrder(int z) {
    // The parent has to learn of the change to sort again. Without a parent the value is just
    // stored, and the one-argument addChild picks it up later.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new arrival number puts the child after its equals, even if z stays the same: with A and B
    // both at z 0, reordering A to 0 gives B, A.
    child->arrival_ = nextArrival_++;
    childrenDirty_ = true;
}

// --- properties -------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setUserObject(Ref* object) {
    // Retaining before releasing matters when the same object is set again: if this node held the
    // last reference, releasing first would destroy it.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// --- transforms -------------------------------------------------------------------------------

Transform Node::getNodeToParentTransform() const {
    // Clockwise rotation with y up.
    double radians = rotation_ * M_PI / 180.0;
    float cosR = static_cast<float>(std::cos(radians));
    float sinR = static_cast<float>(std::sin(radians));
    float ax = anchor_.x * contentSize_.width;
    float ay = anchor_.y * contentSize_.height;
    Transform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. At 90 degrees and scale 1, (1,
    // 0) goes to (0, -1), so right turns to down.
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Chosen so that the anchor lands exactly on position_. With size 100x50, anchor (0.5, 0.5),
    // scale 2, no rotation and position (200, 100), tx is 200 - 2*50 = 100 and ty is 100 - 2*25 =
    // 50.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each parent goes on the left, so a point passes through the node's own transform first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

// An inverse exists only while no scale up to the root is 0; hasZeroWorldScale tells.
Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // For a 100x100 node anchored at its middle, the local point (50, 50) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - anchorInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    return convertToWorldSpace(nodePoint + anchorInPoints);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::getWorldCenter() const {
    return convertToWorldSpace({contentSize_.width / 2, contentSize_.height / 2});
}

// Compares each scale with 0 instead of multiplying them, so many tiny scales cannot underflow to
// a false zero.
bool Node::hasZeroWorldScale() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->scaleX_ == 0 || n->scaleY_ == 0) return true;
    return false;
}

// --- life cycle -------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks enters at once
    // through addChild. The running_ test below then keeps a child that was re-added that way from
    // entering twice.
    running_ = true;
    std::vector<Node*> copy = getChildren();
    for (Node* child : copy)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added during the exit callbacks is not entered.
    running_ = false;
    std::vector<Node*> copy = getChildren();
    for (Node* child : copy)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Reaches the whole subtree, running or not. Children stay attached and userObject_ stays held, so
// the subtree can be added again but must schedule and listen anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllListeners();
    std::vector<Node*> copy = children_;
    for (Node* child : copy) child->cleanup();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::get().actionManager().add(action, this);
    return action;
}

void Node::stopAllActions() { Director::get().actionManager().removeAll(this); }

void Node::stopAction(Action* action) {
    if (action) Director::get().actionManager().remove(action);
}

void Node::stopActionByTag(int tag) { Director::get().actionManager().removeByTag(this, tag); }

Action* Node::getActionByTag(int tag) const { return Director::get().actionManager().findByTag(this, tag); }

size_t Node::getNumberOfRunningActions() const { return Director::get().actionManager().countRunning(this); }

// --- scheduler --------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    // The callback holds a bare this; it stays valid because the destructor removes all of this
    // node's timers.
    Director::get().scheduler().addUpdate(this, Scheduler::kUpdateKey, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::get().scheduler().remove(this, Scheduler::kUpdateKey); }

void Node::schedule(TimerCallback callback, const std::string& key) {
    Director::get().scheduler().addUpdate(this, key, std::move(callback));
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::get().scheduler().addTimer(this, key, std::move(callback), interval, repeat, delay);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // The delay is passed as the interval with repeat 0: a delay of 3 gives 0 + 1 = one call after
    // 3 seconds.
    Director::get().scheduler().addTimer(this, key, std::move(callback), delay, 0, 0);
}

void Node::unschedule(const std::string& key) { Director::get().scheduler().remove(this, key); }

void Node::unscheduleAllCallbacks() { Director::get().scheduler().removeAll(this); }

bool Node::isScheduled(const std::string& key) const { return Director::get().scheduler().has(this, key); }

// --- listeners --------------------------------------------------------------------------------

void Node::addTouchListener(std::shared_ptr<AllTouchesListener> listener) {
    if (listener) touchListeners_.push_back(std::move(listener));
}

void Node::addClaimListener(std::shared_ptr<TouchClaimListener> listener) {
    if (listener) claimListeners_.push_back(std::move(listener));
}

void Node::addKeyListener(std::shared_ptr<KeyListener> listener) {
    if (listener) keyListeners_.push_back(std::move(listener));
}

void Node::removeAllListeners() {
    touchListeners_.clear();
    claimListeners_.clear();
    keyListeners_.clear();
}

// Appends to out without clearing it. Because the children are sorted, one index splits them: z
// -1, 0, 2 gives the child at -1, this node, then those at 0 and 2.
void Node::collectInDrawOrder(std::vector<Node*>& out) {
    const std::vector<Node*>& kids = getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder_ < 0; ++i) kids[i]->collectInDrawOrder(out);
    out.push_back(this);
    for (; i < kids.size(); ++i) kids[i]->collectInDrawOrder(out);
}

}  // namespace engine
