/*
 * Draws a node tree as a wireframe PNG with cairo: shown nodes that have a size become outlines
 * coloured by kind, with a text, picture or name written inside. drawAndWrite makes a white image,
 * scales the context so that Painter can work in design points, draws the tree and then the
 * legend, and writes the file. Painter turns y over, since the scene counts it from the bottom and
 * cairo from the top. writeSnapshot clears the font caches afterwards, which has to wait until the
 * cairo objects are gone.
 */
#include "platform/host/Snapshot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "platform/host/SceneDump.h"
#include "platform/host/ScreenBoxes.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace engine::host {

namespace {

// Decides the colour and line width of a node's outline. Other is the rest and has no entry in the
// legend.
enum class Kind { Picture, Label, Button, List, Other };

// The colour parts run from 0 to 1, as cairo takes them.
struct Style {
    double red, green, blue;
    double lineWidth;
};

// Other leaves the switch for the thin grey line at the end. There is no default case, so a
// compiler that checks enum switches can point out a new Kind without a style.
Style styleOf(Kind kind) {
    switch (kind) {
    case Kind::Picture:
        return {0.15, 0.35, 0.85, 1.5};
    case Kind::Label:
        return {0.1, 0.55, 0.2, 1};
    case Kind::Button:
        return {0.85, 0.1, 0.1, 2.5};
    case Kind::List:
        return {0.95, 0.55, 0, 2.5};
    case Kind::Other:
        break;
    }
    return {0.75, 0.75, 0.75, 0.5};
}

// Buttons first: a button shows a picture too.
Kind kindOf(const Node& node) {
    if (dynamic_cast<const MenuItem*>(&node) || dynamic_cast<const Button*>(&node) ||
        dynamic_cast<const CheckBox*>(&node) || dynamic_cast<const EditBox*>(&node))
        return Kind::Button;
    if (dynamic_cast<const Label*>(&node)) return Kind::Label;
    // A layout that neither clips nor is a ListView goes on to the tests below: it is a picture if
    // it has a background image, otherwise Other.
    if (auto* layout = dynamic_cast<const Layout*>(&node)) {
        if (dynamic_cast<const ListView*>(&node) || layout->isClippingEnabled()) return Kind::List;
    }
    // pictureOf has no case for skeletons, so they are recognised by their type.
    if (!pictureOf(node).empty() || dynamic_cast<const skeleton::SkeletonAnimation*>(&node)) return Kind::Picture;
    return Kind::Other;
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Draws into a context it does not own, which must already be scaled to design points and have its
// font face selected. screenHeight is in design points too, because toPicture subtracts from it.
// Colour, clip and dash stay set in the context from one call to the next, so changes that must
// not spread sit between cairo_save and cairo_restore.
class Painter {
public:
    Painter(cairo_t* cr, double screenHeight) : cr_(cr), screenHeight_(screenHeight) {}

    // Paints from back to front: children with a negative z order, the node itself, then the other
    // children. A node that is not shown ends the walk for its whole subtree.
    void drawTree(const Node& node) {
        if (!isShownInTree(node)) return;
        const std::vector<Node*>& children = node.getChildren();
        // Relies on the children being sorted by z order: with -2, -1, 0, 3 the split falls before
        // the 0. In an unsorted list, a negative child after that point would be drawn in front of
        // its parent.
        auto firstInFront = std::find_if(children.begin(), children.end(),
                                         [](const Node* child) { return child->getLocalZOrder() >= 0; });
        cairo_save(cr_);
        // cairo_clip can only narrow the current clip, so nested lists cut each other's content as
        // they should, and only the restore at the end frees the siblings from it. It also uses up
        // the path, so the outline does not turn up in the next stroke.
        if (clipsChildren(node)) {
            outline(node);
            cairo_clip(cr_);
        }
        for (auto child = children.begin(); child != firstInFront; ++child) drawTree(**child);
        drawNode(node);
        for (auto child = firstInFront; child != children.end(); ++child) drawTree(**child);
        cairo_restore(cr_);
    }

    // Entries stand 170 points apart, so their boxes begin at x = 8, 178, 348 and 518. y counts
    // downwards here: screenHeight_ - 40 is 40 points above the bottom edge. Drawn after the tree,
    // the legend lies on top of it.
    void drawLegend() {
        double x = 8;
        for (auto [kind, name] : {std::pair{Kind::Picture, "picture"}, std::pair{Kind::Label, "label"},
                                  std::pair{Kind::Button, "button"}, std::pair{Kind::List, "list"}}) {
            useStyle(styleOf(kind));
            cairo_rectangle(cr_, x, screenHeight_ - 40, 28, 28);
            cairo_stroke(cr_);
            cairo_set_font_size(cr_, 28);
            cairo_move_to(cr_, x + 36, screenHeight_ - 16);
            cairo_show_text(cr_, name);
            x += 170;
        }
    }

private:
    static bool clipsChildren(const Node& node) {
        auto* layout = dynamic_cast<const Layout*>(&node);
        return layout && layout->isClippingEnabled();
    }

    // Design points, y up, to the picture's coordinates, y down; the context's scale does the rest.
    Vec2 toPicture(Vec2 point) const { return {point.x, static_cast<float>(screenHeight_) - point.y}; }

    // Only builds the path; the caller strokes it or clips to it. It joins the four corners
    // instead of using the upright box, so a rotated node is drawn rotated.
    void outline(const Node& node) {
        const auto corners = screenCorners(node);
        const Vec2 first = toPicture(corners[0]);
        cairo_move_to(cr_, first.x, first.y);
        for (size_t i = 1; i < corners.size(); ++i) {
            const Vec2 corner = toPicture(corners[i]);
            cairo_line_to(cr_, corner.x, corner.y);
        }
        cairo_close_path(cr_);
    }

    // Dividing by the scale cancels the context's own scaling: a width of 2.5 at a scale of 0.5
    // would be set as 5 units and come out as 2.5 pixels.
    void useStyle(const Style& style) {
        cairo_set_source_rgb(cr_, style.red, style.green, style.blue);
        // In pixels, whatever the scale.
        cairo_set_line_width(cr_, style.lineWidth / kSnapshotScale);
    }

    void drawNode(const Node& node) {
        const Size& size = node.getContentSize();
        // A node without area gets no outline or caption, but drawTree still visits its children.
        if (size.width <= 0 || size.height <= 0) return;
        const Kind kind = kindOf(node);
        // Has to come before the outline, or the white would fade the node's own frame. Colour
        // layers are named here because pictureOf has no case for them.
        if (kind == Kind::Picture || dynamic_cast<const LayerColor*>(&node)) coverWhatLiesBeneath(node);
        const Style style = styleOf(kind);
        useStyle(style);
        // A transparent node (a tap zone over a picture) is dashed.
        const double dash = 12;
        // The third argument is the number of dash lengths. With 1, cairo uses the 12 points for
        // strokes and gaps alike; with 0, the line is solid.
        cairo_set_dash(cr_, &dash, node.getOpacity() == 0 ? 1 : 0, 0);
        outline(node);
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
        const std::string* text = textOf(node);
        const std::string picture = pictureOf(node);
        // The text wins over the picture, and the picture over the fallback. An empty text counts
        // as none, so an empty label can still show its node name.
        const std::string caption = text && !text->empty() ? *text : picture.empty() ? fallbackCaption(node) : picture;
        if (!caption.empty()) writeInside(node, caption, text && !text->empty());
    }

    // What a node without a text or picture of its own shows: a check box's state, else its name.
    static std::string fallbackCaption(const Node& node) {
        if (auto* checkBox = dynamic_cast<const CheckBox*>(&node))
            return checkBox->isSelected() ? "checked" : "unchecked";
        return node.getName();
    }

    // A background over the whole screen hides what was drawn before it, as far as it is opaque:
    // a view over the menu hub leaves the hub faint.
    void coverWhatLiesBeneath(const Node& node) {
        const Rect box = screenBox(node);
        const Size screen = Director::get().getWinSize();
        // Lets a background pass whose edges are slightly off: a left edge at 0.6 still counts as
        // covering the screen, one at 1.5 does not.
        const float slack = 1;
        if (box.getMinX() > slack || box.getMinY() > slack || box.getMaxX() < screen.width - slack ||
            box.getMaxY() < screen.height - slack)
            return;
        // Opacity runs from 0 to 255: 255 gives an alpha of 0.85, 128 about 0.43, and 0 leaves
        // everything as it was. cairo_paint fills the current clip, so inside a clipping layout
        // the white stays within it.
        cairo_set_source_rgba(cr_, 1, 1, 1, kCoverStrength * node.getOpacity() / 255.0);
        cairo_paint(cr_);
    }

    // Short of 1, so that what lies beneath stays faintly there for a reader looking for it.
    static constexpr double kCoverStrength = 0.85;

    // The caption clipped to the node's box: a label's text as large as the box allows, centred, a
    // line of the box a line of the text; a picture's name small, in the upper-left corner.
    void writeInside(const Node& node, const std::string& caption, bool isText) {
        const Rect box = screenBox(node);
        // With y pointing up, the upper edge is the largest y; after the flip it is the smallest.
        const Vec2 upperLeft = toPicture({box.getMinX(), box.getMaxY()});
        cairo_save(cr_);
        cairo_rectangle(cr_, upperLeft.x, upperLeft.y, box.size.width, box.size.height);
        cairo_clip(cr_);
        if (isText) {
            cairo_set_source_rgb(cr_, 0, 0, 0);
            writeLines(box, splitLines(caption));
        } else {
            cairo_set_font_size(cr_, 22);
            cairo_font_extents_t font;
            cairo_font_extents(cr_, &font);
            // cairo places text by its baseline, so the ascent is added to hang the letters 2
            // points below the upper edge.
            cairo_move_to(cr_, upperLeft.x + 4, upperLeft.y + 2 + font.ascent);
            cairo_show_text(cr_, caption.c_str());
        }
        cairo_restore(cr_);
    }

    // Returns at least one line, so writeLines can divide by their number: "" gives one empty
    // line, "a\nb" gives "a" and "b", and "a\n" gives "a" and an empty line.
    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        return lines;
    }

    void writeLines(const Rect& box, const std::vector<std::string>& lines) {
        const double lineHeight = box.size.height / static_cast<double>(lines.size());
        cairo_set_font_size(cr_, std::clamp(lineHeight * 0.7, 14.0, 48.0));
        const Vec2 centre = toPicture({box.getMidX(), box.getMidY()});
        // Holds the middle of a line, starting above the centre by half the height of the lines
        // after the first: three lines of 30 lie at -30, 0 and +30 around it.
        double baseline = centre.y - lineHeight * static_cast<double>(lines.size() - 1) / 2;
        for (const std::string& line : lines) {
            cairo_text_extents_t extents;
            cairo_text_extents(cr_, line.c_str(), &extents);
            // The bearings lead from the text's origin to the box around its ink, so it is the
            // visible letters that are centred.
            cairo_move_to(cr_, centre.x - extents.width / 2 - extents.x_bearing,
                          baseline - extents.height / 2 - extents.y_bearing);
            cairo_show_text(cr_, line.c_str());
            baseline += lineHeight;
        }
    }

    // Not owned: the Context in drawAndWrite destroys it after the painter has finished.
    cairo_t* cr_;
    double screenHeight_;
};

}  // namespace

namespace {

// The context and then the surface are destroyed on return, in reverse order of their declaration,
// which writeSnapshot relies on. A surface that could not be created is not checked for here; it
// shows up in the status of the final write.
cairo_status_t drawAndWrite(const Node& root, const std::string& path) {
    const Size screen = Director::get().getWinSize();
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(screen.width * kSnapshotScale),
                                               static_cast<int>(screen.height * kSnapshotScale)),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // A new RGB24 image starts out black.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // From here on one unit is one design point, for positions, font sizes and dashes alike.
    cairo_scale(cr.get(), kSnapshotScale, kSnapshotScale);
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Painter painter(cr.get(), screen.height);
    painter.drawTree(root);
    painter.drawLegend();
    return cairo_surface_write_to_png(surface.get(), path.c_str());
}

}  // namespace

bool writeSnapshot(const Node& root, const std::string& path, std::string& error) {
    // Kept until the caches are cleared, so that the cleanup runs after a failed write too.
    // `error` is touched only on failure.
    const cairo_status_t status = drawAndWrite(root, path);
    // The font caches would outlive the run and be reported as leaks; a snapshot is rare, so it
    // loads its font anew.
    cairo_debug_reset_static_data();
    // Comes after cairo's reset, because until then cairo's own caches may still hold fontconfig
    // objects.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace engine::host
