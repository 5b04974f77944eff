/*
 * Routes finger and key events to the listeners of the nodes in the running scene. A new touch is
 * offered to claimants from the front-most back, and those that take it are stored with it as
 * owners; after that the all-touches listeners hear of it. Later events find the touch by id, go
 * to the stored owners first and then to the all-touches listeners. Handlers may change the scene,
 * the listeners or the active touches, so the walks here run over copies and look again before
 * they call.
 */
#include "platform/engine/Touch.h"

#include <algorithm>
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace engine {

namespace {
// Front-most first, each node retained so that listeners may remove nodes while we walk.
std::vector<RefPtr<Node>> frontMostFirst() {
    // Without a running scene the list is empty, so nothing is delivered. Nodes drawn as A, B, C
    // come out as C, B, A.
    std::vector<RefPtr<Node>> out;
    Scene* scene = Director::get().getRunningScene();
    if (!scene) return out;
    std::vector<Node*> drawOrder;
    scene->collectInDrawOrder(drawOrder);
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) out.emplace_back(*it);
    return out;
}

// Returns a copy, so a handler may add or remove listeners during the walk; one added then is
// first seen at the next event.
template <class L>
std::vector<std::shared_ptr<L>> newestFirst(const std::vector<std::shared_ptr<L>>& listeners) {
    return {listeners.rbegin(), listeners.rend()};
}

// The copied lists keep removed nodes and listeners alive, so being in a list does not prove that
// either is still in use. This checks the live state.
bool stillAttached(const std::shared_ptr<TouchClaimListener>& listener, Node* node) {
    if (!node || !node->isRunning()) return false;
    const auto& attached = node->claimListeners();
    return std::find(attached.begin(), attached.end(), listener) != attached.end();
}
}  // namespace

// The pointer goes into active_ and is invalid after an insert or erase, so callers copy the entry
// before they run handlers.
TouchDispatcher::ActiveTouch* TouchDispatcher::find(int id) {
    for (ActiveTouch& a : active_)
        if (a.touch.id == id) return &a;
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, Vec2 point) {
    // An id has at most one entry: a second begin replaces the old one, whose owners are not
    // called.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const ActiveTouch& a) { return a.touch.id == id; }),
                  active_.end());
    ActiveTouch active{Touch{id, point, point, point}, {}};
    // The touch joins active_ only after this, so inside onBegan isClaimed does not yet report the
    // new claim.
    offerClaim(active);
    Touch touch = active.touch;
    active_.push_back(std::move(active));
    deliverToAllTouchListeners(touch, Phase::Began);
}

namespace {
// Asks the claimants front-most first whether they take the touch, until one that swallows it does.
template <class Takes, class Took>
void askClaimants(const Takes& takes, const Took& took) {
    // If A, B and C would all take the touch, front to back, and only A lets touches pass, A and B
    // are recorded and C is not asked.
    for (const RefPtr<Node>& node : frontMostFirst()) {
        for (const auto& listener : newestFirst(node->claimListeners())) {
            // takes comes last because it may run onBegan, which must not happen for a disabled or
            // detached listener.
            if (!listener->enabled || !stillAttached(listener, node.get()) || !takes(*listener)) continue;
            took(listener, node.get());
            if (listener->swallowTouches) return;
        }
    }
}
}  // namespace

void TouchDispatcher::offerClaim(ActiveTouch& active) {
    askClaimants([&](const TouchClaimListener& listener) { return listener.onBegan && listener.onBegan(active.touch); },
                 [&](const std::shared_ptr<TouchClaimListener>& listener, Node* node) {
                     // The node is held weakly, so a touch does not keep it alive.
                     active.owners.push_back({listener, WeakRef<Node>(node)});
                 });
}

std::vector<Node*> TouchDispatcher::claimantsAt(Vec2 point) const {
    std::vector<Node*> claimants;
    // Shares the walk with offerClaim but asks claimsAt in place of onBegan, so order, enabled and
    // swallow rules match.
    askClaimants([&](const TouchClaimListener& listener) { return listener.claimsAt && listener.claimsAt(point); },
                 [&](const std::shared_ptr<TouchClaimListener>&, Node* node) { claimants.push_back(node); });
    return claimants;
}

void TouchDispatcher::touchMoved(int id, Vec2 point) { update(id, point, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, Vec2 point) { update(id, point, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, Vec2 point) { update(id, point, Phase::Cancelled); }

void TouchDispatcher::update(int id, Vec2 point, Phase phase) {
    ActiveTouch* found = find(id);
    if (!found) return;  // began before a scene change, or never
    // Moves from y 10 to 30 and then to 35 give deltas of 20 and 5; startLocation stays at 10.
    found->touch.previousLocation = found->touch.location;
    found->touch.location = point;
    // Handlers may change active_, so found is not used beyond this copy. A new owner that takes
    // the claim during a move gets its first event with the next update.
    ActiveTouch active = *found;
    if (phase != Phase::Moved)
        active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const ActiveTouch& a) { return a.touch.id == id; }),
                      active_.end());
    deliverToOwners(active, phase);
    deliverToAllTouchListeners(active.touch, phase);
}

void TouchDispatcher::deliverToOwners(const ActiveTouch& active, Phase phase) {
    for (const Owner& owner : active.owners) {
        // Retained so that the handler may remove its own node while it runs.
        RefPtr<Node> node(owner.node.get());
        if (!stillAttached(owner.listener, node.get())) continue;
        const auto& handler = phase == Phase::Moved   ? owner.listener->onMoved
                              : phase == Phase::Ended ? owner.listener->onEnded
                                                      : owner.listener->onCancelled;
        if (handler) {
            // Calling a copy lets the handler replace or clear itself.
            auto call = handler;
            call(active.touch);
        }
    }
}

void TouchDispatcher::deliverToAllTouchListeners(const Touch& touch, Phase phase) {
    const std::vector<Touch> touches{touch};
    for (const RefPtr<Node>& node : frontMostFirst()) {
        for (const auto& listener : newestFirst(node->touchListeners())) {
            if (!node->isRunning()) break;
            const auto& handler = phase == Phase::Began   ? listener->onBegan
                                  : phase == Phase::Moved ? listener->onMoved
                                  : phase == Phase::Ended ? listener->onEnded
                                                          : listener->onCancelled;
            if (handler) {
                auto call = handler;
                call(touches);
            }
        }
    }
}

void TouchDispatcher::keyReleased(int keyCode) {
    for (const RefPtr<Node>& node : frontMostFirst()) {
        for (const auto& listener : newestFirst(node->keyListeners())) {
            if (!node->isRunning()) break;
            if (listener->onKeyReleased) {
                auto call = listener->onKeyReleased;
                call(keyCode);
            }
        }
    }
}

bool TouchDispatcher::transferClaim(int touchId, const std::shared_ptr<TouchClaimListener>& to, Node* toNode) {
    ActiveTouch* found = find(touchId);
    if (!found || found->owners.empty()) return false;
    ActiveTouch previous = *found;
    // A listener that already owns the touch keeps it, so it must not be told of a cancel.
    std::erase_if(previous.owners, [&](const Owner& o) { return o.listener == to; });
    // The new owner is in place before the others are cancelled, so their handlers already see the
    // touch as claimed by it. Its onBegan is not called.
    found->owners = {Owner{to, WeakRef<Node>(toNode)}};
    deliverToOwners(previous, Phase::Cancelled);
    return true;
}

bool TouchDispatcher::isClaimed(int touchId) const {
    for (const ActiveTouch& a : active_)
        if (a.touch.id == touchId) return !a.owners.empty();
    return false;
}

// Owners get no cancel; later events for these ids are ignored by update until a new begin.
void TouchDispatcher::reset() { active_.clear(); }

}  // namespace engine
