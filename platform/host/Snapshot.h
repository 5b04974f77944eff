#pragma once
#include <string>

namespace engine {
class Node;
}

namespace engine::host {

// The scale of a snapshot: half the design size (540 x 960 pixels for the 1080 x 1920 screen).
constexpr double kSnapshotScale = 0.5;

// Draws the subtree as a wireframe into a PNG of the design area: each shown node's box where it
// stands on the screen, outlined by kind (picture, label, button, list), with the picture's name
// or the label's text inside; a clipping layout clips its children, as on the screen. False, with
// the reason in `error`, when the file cannot be written.
bool writeSnapshot(const Node& root, const std::string& path, std::string& error);

}  // namespace engine::host
