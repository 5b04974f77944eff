/*
 * Builds scrolling picture lists in steps: create the list, append a picture to it as an item,
 * then put labels on the item that came back. No state is held here; the caller positions the list
 * and adds it to its own node.
 */
#include "ListRows.h"

#include "SceneFrame.h"
#include "platform/engine/Widget.h"

engine::ListView* ListRows::createVerticalList(const engine::Size& size, bool swallowsTouches)
{
    engine::ListView* list = engine::ListView::create();
    list->setDirection(engine::ListView::Direction::Vertical);
    list->setTouchEnabled(true);
    list->setBounceEnabled(false);
    list->setClippingEnabled(true);
    list->setContentSize(size);
    list->setAnchorPoint({0, 0});
    list->setPosition(0, 0);
    list->setSwallowTouches(swallowsTouches);
    list->setScrollBarWidth(0);
    list->setScrollBarOpacity(0);
    return list;
}

engine::ImageView* ListRows::appendPicture(engine::ListView* list, const std::string& picture)
{
    engine::ImageView* item = engine::ImageView::create(picture);
    // Nothing has been appended at this point, so callers must check for null before they add
    // labels.
    if (!item) return nullptr;
    item->setTouchEnabled(false);
    list->pushBackCustomItem(item);
    return item;
}

engine::Label* ListRows::addLabel(engine::Node* row, const std::string& text, const LabelStyle& style)
{
    engine::Label* label = SceneFrame::createLabel(text, style.fontSize);
    label->setTextColor(style.colour);
    label->setAnchorPoint(style.anchor);
    label->setPosition(style.position);
    // A width of 100, as the leaderboard's rank column passes, limits the label; 0, as its title
    // passes, skips the fitting.
    if (style.fitWidth > 0) SceneFrame::fitLabelWidth(label, style.fitWidth);
    row->addChild(label);
    return label;
}
