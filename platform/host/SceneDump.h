#pragma once
#include <ostream>
#include <string>

namespace engine {
class Node;
}

namespace engine::host {

// The picture the player sees on the node; empty when it shows none.
std::string pictureOf(const Node& node);
// The text the node shows, when it is a text (a label, an edit box); null otherwise.
const std::string* textOf(const Node& node);

// An enabled button, widget or menu, or a node with a touch listener of its own.
bool takesTouches(const Node& node);

// One line about the node: class, name, tag, position in its parent, box on the screen (x, y of
// its lower-left corner, width, height, in design points), anchor, rotation, scale, visible,
// opacity, the picture or text it shows, a check box's state, and whether it takes touches.
std::string describeNode(const Node& node);

// The subtree, one node a line, each level indented by two spaces.
void dumpTree(const Node& root, std::ostream& out);

}  // namespace engine::host
