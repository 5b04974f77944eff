#pragma once
#include <ostream>
#include <string>

namespace engine {
class Node;
}

namespace engine::host {

// One line about the node: class, name, tag, position, scale, visible, opacity, the picture or
// text it shows, and whether it takes touches.
std::string describeNode(const Node& node);

// The subtree, one node a line, each level indented by two spaces.
void dumpTree(const Node& root, std::ostream& out);

}  // namespace engine::host
