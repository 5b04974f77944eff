#pragma once
// A player's avatar in its frame: "EditProfile_photo_frame.png" with "EditProfile_photo_back.png"
// behind it and the picture of a base64 photo text covering the frame. A photo that is empty or
// does not decode shows the default avatar "Avtar_0.png".
#include <string>

#include "platform/engine/Sprite.h"

class PlayerAvatar {
public:
    static constexpr const char* kDefaultPicture = "Avtar_0.png";

    // The frame scaled to `size`; null when the frame picture is missing.
    static engine::Sprite* create(const std::string& photo, const engine::Size& size);
    // The avatar picture of the frame.
    static engine::Sprite* pictureOf(engine::Node* frame);
};
