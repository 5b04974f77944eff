/*
 * Works out where a node stands on the screen, from its content size and node-to-world transform,
 * and whether the player can reach it. Everything is computed anew on each call, so a result holds
 * only until the scene changes.
 */
#include "platform/host/ScreenBoxes.h"

#include "platform/engine/Director.h"
#include "platform/engine/Node.h"

namespace engine::host {

std::array<Vec2, 4> screenCorners(const Node& node) {
    const Transform toScreen = node.getNodeToWorldTransform();
    const Size& size = node.getContentSize();
    // In order around the rectangle, so that joining them in turn draws its outline.
    return {toScreen.apply({0, 0}), toScreen.apply({size.width, 0}), toScreen.apply({size.width, size.height}),
            toScreen.apply({0, size.height})};
}

Rect screenBox(const Node& node) {
    const Size& size = node.getContentSize();
    return node.getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

bool isShownInTree(const Node& node) { return node.isVisibleInTree() && !node.hasZeroWorldScale(); }

bool isOnScreen(const Node& node) {
    const Size screen = Director::get().getWinSize();
    return isShownInTree(node) && Rect(0, 0, screen.width, screen.height).containsPoint(node.getWorldCenter());
}

}  // namespace engine::host
