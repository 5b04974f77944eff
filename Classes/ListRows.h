#pragma once
// The scrolling lists of pictures (friends, leaderboard, spiderdex): the list itself, its picture
// items and the labels laid on them (also the fight result's rows).
//
//   engine::ListView* list = ListRows::createVerticalList({1080, 1790}, true);
//   engine::ImageView* row = ListRows::appendPicture(list, "Add_Friend_Box_02.png");
//   ListRows::addLabel(row, name, {54, SceneFrame::kPopupTextColour, {0, 0.5f}, {17, 111}, 800});
#include <string>

#include "platform/engine/Label.h"
#include "platform/engine/ListView.h"

class ListRows {
public:
    // Vertical, clipping, without bounce, its scroll bar invisible; lower-left corner at the origin.
    static engine::ListView* createVerticalList(const engine::Size& size, bool swallowsTouches);
    // The picture as the list's next item, at its own size and not touchable; null when missing.
    static engine::ImageView* appendPicture(engine::ListView* list, const std::string& picture);

    struct LabelStyle {
        float fontSize = 0;
        engine::Color4B colour;
        engine::Vec2 anchor{0.5f, 0.5f};
        engine::Vec2 position;
        float fitWidth = 0;  // shrunk to this width when wider; 0: any width
    };
    // A label in the game's font on `row`, in the row's own coordinates.
    static engine::Label* addLabel(engine::Node* row, const std::string& text, const LabelStyle& style);
};
