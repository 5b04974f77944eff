#pragma once
// Where things stand on the screen, as a player sees them, and whether a tap reaches them.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

namespace screens {

// The node's content rectangle on the screen (after position, anchor, scale and rotation of it
// and every ancestor), as the axis-aligned box around it.
engine::Rect worldBox(const engine::Node* node);
// Every corner of `inner` lies in `outer` (the edges count as inside).
bool liesInside(const engine::Rect& inner, const engine::Rect& outer);
// Within a hundredth of a design unit on both axes.
inline bool samePoint(const engine::Vec2& a, const engine::Vec2& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}
inline engine::Vec2 centreOf(const engine::Rect& box) { return {box.getMidX(), box.getMidY()}; }

// A control's name in a fault: the picture it shows, or its class.
std::string nameOf(const engine::Node* control);

// What a screen's design allows, by control name (nameOf).
struct LayoutAllowances {
    // Laid over each other on purpose: a tap on the first may also reach the second.
    std::vector<std::pair<std::string, std::string>> overlaps;
    // Parts of a world larger than the screen, scrolled under the player: they may lie off it,
    // and are tapped where they show.
    std::vector<std::string> offScreen;
    // List rows wider than their list, which clips them: the part in the list's window counts.
    std::vector<std::string> widerThanTheirList;
};

// Every visible, enabled control of the running scene (menu items, buttons, check boxes and the
// other widgets that take touches) in front of the front-most full-screen dimming layer. Each
// lies inside the design area, or, inside a list, wholly inside the list's window at some scroll
// offset; a tap at its centre reaches it and nothing else. One line per fault; a list scrolled
// for the check goes back to its offset.
std::vector<std::string> layoutFaults(const LayoutAllowances& allowances = {});

}  // namespace screens
