/*
 * Plays a user against the Director: steps frames, sends touches and the back key, and searches
 * the node tree. Taps and drags are built from touchDown(), touchMove() and touchUp(), and none of
 * these helpers steps a frame, so a test does that itself. The single-node lookups hand a test to
 * findFirst(), which takes the front of findAll().
 */
#include "platform/engine/TestDriver.h"

#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace engine::test {

void step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Director::get().step(dt);
}

// Rounds up to whole frames: 0.9 seconds at 0.25 a frame takes four steps. The small margin keeps
// a rounding shortfall in the sum from costing one more. dt must be positive, or passed does not
// reach seconds.
void advance(double seconds, float dt) {
    double passed = 0;
    while (passed + 1e-9 < seconds) {
        Director::get().step(dt);
        passed += dt;
    }
}

bool runUntil(const std::function<bool()>& cond, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        Director::get().step(dt);
    }
    // Catches a condition that the last allowed frame made true.
    return cond();
}

bool tap(Node* node) {
    if (!node) return false;
    // The touch goes to a point, not to the node, so true means it was sent, not that the node
    // took it.
    tapAt(node->getWorldCenter());
    return true;
}

void tapAt(Vec2 point, int touchId) {
    touchDown(point, touchId);
    touchUp(point, touchId);
}

void drag(Vec2 from, Vec2 to, int moves, int touchId) {
    touchDown(from, touchId);
    for (int i = 1; i <= moves; ++i) {
        // With 5 moves t runs 0.2, 0.4 and on to 1, so the last move lands on the end point; with
        // 0 moves nothing is divided.
        float t = static_cast<float>(i) / static_cast<float>(moves);
        touchMove(from + (to - from) * t, touchId);
    }
    touchUp(to, touchId);
}

void touchDown(Vec2 point, int touchId) { Director::get().touchBegan(touchId, point); }
void touchMove(Vec2 point, int touchId) { Director::get().touchMoved(touchId, point); }
void touchUp(Vec2 point, int touchId) { Director::get().touchEnded(touchId, point); }
void pressBack() { Director::get().keyReleased(kKeyBack); }

namespace {
void collect(Node* node, const std::function<bool(Node*)>& match, std::vector<Node*>& out) {
    // A parent is listed before its children, so findFirst() returns an outer match ahead of one
    // nested in it.
    if (match(node)) out.push_back(node);
    for (Node* child : node->getChildren()) collect(child, match, out);
}

Node* rootOr(Node* root) { return root ? root : Director::get().getRunningScene(); }
}  // namespace

std::vector<Node*> findAll(const std::function<bool(Node*)>& match, Node* root) {
    std::vector<Node*> out;
    if (Node* start = rootOr(root)) collect(start, match, out);
    return out;
}

Node* findFirst(const std::function<bool(Node*)>& match, Node* root) {
    // Walks the whole subtree even after a hit, so match is called for every node in it.
    std::vector<Node*> all = findAll(match, root);
    return all.empty() ? nullptr : all.front();
}

Node* findByName(const std::string& name, Node* root) {
    return findFirst([&](Node* n) { return n->getName() == name; }, root);
}

Node* findByTag(int tag, Node* root) {
    return findFirst([&](Node* n) { return n->getTag() == tag; }, root);
}

Node* findLabel(const std::string& text, Node* root) {
    return findFirst([&](Node* n) {
        auto* label = dynamic_cast<Label*>(n);
        return label && label->getString() == text;
    }, root);
}

Node* findLabelContaining(const std::string& fragment, Node* root) {
    return findFirst([&](Node* n) {
        auto* label = dynamic_cast<Label*>(n);
        return label && label->getString().find(fragment) != std::string::npos;
    }, root);
}

Node* findByPicture(const std::string& picture, Node* root) {
    return findFirst([&](Node* n) {
        if (auto* sprite = dynamic_cast<Sprite*>(n)) return sprite->getPicture() == picture;
        if (auto* item = dynamic_cast<MenuItemImage*>(n)) return item->getNormalImage() == picture;
        return false;
    }, root);
}

}  // namespace engine::test
