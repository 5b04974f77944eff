/*
 * Turns scene nodes into text, one line a node, without changing them. dumpTree walks the tree
 * depth first, a parent before its children, and describeNode builds each line from the node's
 * getters and from pictureOf, textOf and takesTouches. Those three find out by dynamic_cast what
 * they have before them. Script commands and the wireframe snapshot use them as well, so a change
 * there can also change which node a script taps or how a snapshot looks.
 */
#include "platform/host/SceneDump.h"

#include <cstdio>
#include <memory>
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Widget.h"
#include "platform/host/ScreenBoxes.h"

namespace engine::host {

namespace {

// %g keeps six significant digits and drops trailing zeros: 540 prints as "540", a third as
// "0.333333" and 1234567 as "1.23457e+06".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Quoted, with quotes, backslashes and line breaks escaped so that one node stays one line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front and is then added below like other
        // characters; a line break is replaced altogether, hence the `continue`.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string pair(float first, float second) { return "(" + number(first) + "," + number(second) + ")"; }

// Where the node stands on the screen: x, y of its lower-left corner, width, height.
std::string boxOf(const Node& node) {
    // The upright box around the node, so a rotated node shows a different width and height than
    // its content size.
    const Rect box = screenBox(node);
    return "(" + number(box.origin.x) + "," + number(box.origin.y) + "," + number(box.size.width) + "," +
           number(box.size.height) + ")";
}

// One number when both axes agree, as in "1.5", otherwise two: "-1,1" for a node mirrored left to
// right.
std::string scaleOf(const Node& node) {
    if (node.getScaleX() == node.getScaleY()) return number(node.getScaleX());
    return number(node.getScaleX()) + "," + number(node.getScaleY());
}

// Hidden nodes are listed along with their children. The visible field speaks for the node alone,
// so look up the tree as well to learn whether a child can be seen.
void dumpLevel(const Node& node, int depth, std::ostream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << describeNode(node) << '\n';
    for (const Node* child : node.getChildren()) dumpLevel(*child, depth + 1, out);
}

}  // namespace

// The first type that fits decides, even when its picture is empty. A class derived from another
// one in this list would have to be tested before it.
std::string pictureOf(const Node& node) {
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) return sprite->getPicture();
    if (auto* item = dynamic_cast<const MenuItemImage*>(&node)) return item->getDisplayedImage();
    if (auto* image = dynamic_cast<const ImageView*>(&node)) return image->getPicture();
    if (auto* button = dynamic_cast<const Button*>(&node)) return button->getDisplayedPicture();
    if (auto* box = dynamic_cast<const EditBox*>(&node)) return box->getBackgroundPicture();
    if (auto* layout = dynamic_cast<const Layout*>(&node)) return layout->getBackGroundImage();
    return {};
}

// Hands out the address of the node's string without copying it, so use it before the node or its
// text changes. Null and empty differ: an empty label still yields text="" in the dump.
const std::string* textOf(const Node& node) {
    if (auto* label = dynamic_cast<const Label*>(&node)) return &label->getString();
    if (auto* box = dynamic_cast<const EditBox*>(&node)) return &box->getText();
    return nullptr;
}

// Widgets, menu items and menus are judged by their flags alone; listeners are looked at only for
// other nodes.
bool takesTouches(const Node& node) {
    if (auto* widget = dynamic_cast<const Widget*>(&node)) return widget->isTouchEnabled() && widget->isEnabled();
    if (auto* item = dynamic_cast<const MenuItem*>(&node)) return item->isEnabled();
    if (auto* menu = dynamic_cast<const Menu*>(&node)) return menu->isEnabled();
    // A claiming listener counts only while enabled, whereas for the plain touch listeners it is
    // enough that one exists.
    for (const auto& listener : node.claimListeners())
        if (listener->enabled) return true;
    return !node.touchListeners().empty();
}

// The picture, text and checked fields appear only where they apply, so a reader of the dump
// should find fields by their key and not by their position.
std::string describeNode(const Node& node) {
    std::string line = node.className();
    line += " name=" + quoted(node.getName());
    line += " tag=" + std::to_string(node.getTag());
    line += " pos=" + pair(node.getPositionX(), node.getPositionY());
    line += " box=" + boxOf(node);
    line += " anchor=" + pair(node.getAnchorPoint().x, node.getAnchorPoint().y);
    line += " rotation=" + number(node.getRotation());
    line += " scale=" + scaleOf(node);
    line += node.isVisible() ? " visible=yes" : " visible=no";
    line += " opacity=" + std::to_string(node.getOpacity());
    std::string picture = pictureOf(node);
    if (!picture.empty()) line += " picture=" + quoted(picture);
    if (const std::string* text = textOf(node)) line += " text=" + quoted(*text);
    if (auto* checkBox = dynamic_cast<const CheckBox*>(&node))
        line += checkBox->isSelected() ? " checked=yes" : " checked=no";
    line += takesTouches(node) ? " touch=yes" : " touch=no";
    return line;
}

void dumpTree(const Node& root, std::ostream& out) { dumpLevel(root, 0, out); }

}  // namespace engine::host
