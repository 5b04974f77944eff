/*
 * Builds an avatar as a small node tree: the frame is the root, and the back and the picture are
 * its centred children. Only a missing frame makes creation fail; a missing back or picture is
 * left out. The picture carries a fixed name, by which pictureOf finds it again.
 */
#include "PlayerAvatar.h"

#include "GameApplication.h"
#include "platform/engine/Log.h"

namespace {

// Both orders are negative, below the frame itself, with the back beneath the picture.
constexpr int kBackZOrder = -2;
constexpr int kPictureZOrder = -1;
constexpr const char* kPictureName = "avatar";

engine::Sprite* avatarPicture(const std::string& photo)
{
    if (!photo.empty()) {
        if (engine::TexturePtr texture = GameApplication::getPhotoTextureFromString(photo))
            return engine::Sprite::createWithTexture(texture);
        engine::log("Avatar: the photo does not decode, the default avatar is shown");
    }
    return engine::Sprite::create(PlayerAvatar::kDefaultPicture);
}

}  // namespace

engine::Sprite* PlayerAvatar::create(const std::string& photo, const engine::Size& size)
{
    engine::Sprite* frame = engine::Sprite::create("EditProfile_photo_frame.png");
    if (!frame) return nullptr;
    const engine::Size frameSize = frame->getContentSize();
    // Guards the division against an empty frame. A frame 200 wide asked to be 100 wide gets a
    // scale of 0.5, which its children inherit.
    if (frameSize.width > 0 && frameSize.height > 0)
        frame->setScale(size.width / frameSize.width, size.height / frameSize.height);
    const engine::Vec2 centre{frameSize.width * 0.5f, frameSize.height * 0.5f};
    if (engine::Sprite* back = engine::Sprite::create("EditProfile_photo_back.png")) {
        back->setPosition(centre);
        frame->addChild(back, kBackZOrder);
    }
    if (engine::Sprite* picture = avatarPicture(photo)) {
        const engine::Size pictureSize = picture->getContentSize();
        // Measured against the frame's unscaled size, because the frame's scale is applied on top:
        // a 400 wide photo in a 200 wide frame gets 0.5. Width and height scale separately, so a
        // photo of other proportions is stretched.
        if (pictureSize.width > 0 && pictureSize.height > 0)
            picture->setScale(frameSize.width / pictureSize.width, frameSize.height / pictureSize.height);
        picture->setPosition(centre);
        picture->setName(kPictureName);
        frame->addChild(picture, kPictureZOrder);
    }
    return frame;
}

engine::Sprite* PlayerAvatar::pictureOf(engine::Node* frame)
{
    return frame ? dynamic_cast<engine::Sprite*>(frame->getChildByName(kPictureName)) : nullptr;
}
