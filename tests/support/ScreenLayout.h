#pragma once
// Where things stand on the screen, as a player sees them.
#include <cmath>

#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

namespace screens {

// The node's content rectangle on the screen (after position, anchor, scale and rotation of it
// and every ancestor), as the axis-aligned box around it.
engine::Rect worldBox(const engine::Node* node);
// Within a hundredth of a design unit on both axes.
inline bool samePoint(const engine::Vec2& a, const engine::Vec2& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}
inline engine::Vec2 centreOf(const engine::Rect& box) { return {box.getMidX(), box.getMidY()}; }
// Every corner of `inner` lies in `outer` (the edges count as inside).
bool liesInside(const engine::Rect& inner, const engine::Rect& outer);

}  // namespace screens
