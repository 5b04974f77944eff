#pragma once
#include <functional>
#include <memory>
#include <vector>
#include "platform/engine/Geometry.h"
#include "platform/engine/Ref.h"

namespace engine {

// One finger, in design coordinates (1080 x 1920, origin bottom left, y up).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
    int getId() const { return id; }
};

// Sees every touch (front-most node first, like claimants) and never consumes it.
struct AllTouchesListener {
    std::function<void(const std::vector<Touch>&)> onBegan;
    std::function<void(const std::vector<Touch>&)> onMoved;
    std::function<void(const std::vector<Touch>&)> onEnded;
    std::function<void(const std::vector<Touch>&)> onCancelled;
};

// One-touch claimant: menus, widgets, list views, the joystick. Claimants are asked front-most
// first (draw order reversed); the first whose onBegan returns true owns the touch and gets its
// moved / ended / cancelled. With swallowTouches false, claimants behind it are still asked.
// Attach it to the node whose place in the draw order ranks it (Node::addClaimListener).
struct TouchClaimListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    // Whether onBegan would take a touch begun at the point, asked without acting on it, so that
    // a test can ask what a tap would reach. A claimant without it is left out of that answer.
    std::function<bool(Vec2 point)> claimsAt;
    bool swallowTouches = true;
    bool enabled = true;
};

constexpr int kKeyBack = 6;

// Key released events go to every key listener of the running scene.
struct KeyListener {
    std::function<void(int keyCode)> onKeyReleased;
};

class Node;

// The director's touch and key dispatch. Game code only attaches listeners to nodes; the host
// and the test driver feed events in here.
class TouchDispatcher {
public:
    void touchBegan(int id, Vec2 designPoint);
    void touchMoved(int id, Vec2 designPoint);
    void touchEnded(int id, Vec2 designPoint);
    void touchCancelled(int id, Vec2 designPoint);
    void keyReleased(int keyCode);

    // Hands a claimed touch over (a list view taking a drag from its child): the current owner
    // gets onCancelled, `to` receives the rest of the touch. False when the touch is not claimed.
    bool transferClaim(int touchId, const std::shared_ptr<TouchClaimListener>& to, Node* toNode);
    bool isClaimed(int touchId) const;
    // The nodes whose claimants would own a touch begun at the point, front-most first (more
    // than one where a claimant lets touches pass); nothing is delivered.
    std::vector<Node*> claimantsAt(Vec2 designPoint) const;
    void reset();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Owner {
        std::shared_ptr<TouchClaimListener> listener;
        WeakRef<Node> node;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<Owner> owners;
    };
    ActiveTouch* find(int id);
    void update(int id, Vec2 point, Phase phase);
    void offerClaim(ActiveTouch& active);
    static void deliverToOwners(const ActiveTouch& active, Phase phase);
    static void deliverToAllTouchListeners(const Touch& touch, Phase phase);

    std::vector<ActiveTouch> active_;
};

}  // namespace engine
