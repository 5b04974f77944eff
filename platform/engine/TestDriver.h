#pragma once
#include <functional>
#include <string>
#include <vector>
#include "platform/engine/Node.h"

// Drives the engine the way a player and the frame loop would: frames, touches through the real
// dispatch, the back key, and lookups in the running scene.
namespace engine::test {

constexpr float kFrameDt = 1.0f / 60;

void step(int frames = 1, float dt = kFrameDt);
// Steps whole frames until at least `seconds` have passed.
void advance(double seconds, float dt = kFrameDt);
// Steps until cond() holds (checked before every frame); false when maxFrames ran out.
bool runUntil(const std::function<bool()>& cond, int maxFrames = 600, float dt = kFrameDt);

// Began then ended at the node's world centre; false when the node is null.
bool tap(Node* node);
void tapAt(Vec2 point, int touchId = 0);
// Began at `from`, `moves` moved events along the line, ended at `to`.
void drag(Vec2 from, Vec2 to, int moves = 5, int touchId = 0);
void touchDown(Vec2 point, int touchId = 0);
void touchMove(Vec2 point, int touchId = 0);
void touchUp(Vec2 point, int touchId = 0);
void pressBack();

// Lookups in a subtree (the running scene when root is null), depth first in child order.
std::vector<Node*> findAll(const std::function<bool(Node*)>& match, Node* root = nullptr);
Node* findFirst(const std::function<bool(Node*)>& match, Node* root = nullptr);
Node* findByName(const std::string& name, Node* root = nullptr);
Node* findByTag(int tag, Node* root = nullptr);
// A Label whose text is exactly `text`.
Node* findLabel(const std::string& text, Node* root = nullptr);
// A Label whose text contains `fragment`.
Node* findLabelContaining(const std::string& fragment, Node* root = nullptr);
// A Sprite or MenuItemImage showing the picture.
Node* findByPicture(const std::string& picture, Node* root = nullptr);

template <class T>
std::vector<T*> findAllOf(Node* root = nullptr) {
    std::vector<T*> out;
    for (Node* n : findAll([](Node* c) { return dynamic_cast<T*>(c) != nullptr; }, root))
        out.push_back(static_cast<T*>(n));
    return out;
}
template <class T>
T* findFirstOf(Node* root = nullptr) {
    return static_cast<T*>(findFirst([](Node* c) { return dynamic_cast<T*>(c) != nullptr; }, root));
}

}  // namespace engine::test
