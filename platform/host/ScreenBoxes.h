#pragma once
#include <array>
#include "platform/engine/Geometry.h"

namespace engine {
class Node;
}

namespace engine::host {

// Where a node stands on the screen, in design points, after the position, anchor, scale and
// rotation of it and its ancestors.

// The corners of its content rectangle: lower-left, lower-right, upper-right, upper-left.
std::array<Vec2, 4> screenCorners(const Node& node);
// The smallest upright rectangle holding those corners.
Rect screenBox(const Node& node);
// It and every ancestor visible, none at scale 0 (a closed popup sits at scale 0).
bool isShownInTree(const Node& node);
// Shown in the tree, with the centre of its box, where a tap lands, inside the design area.
bool isOnScreen(const Node& node);

}  // namespace engine::host
