/*
 * Keeps a sprite's picture name, texture and content size in step, whether it shows a named
 * picture or a ready texture.
 */
#include "platform/engine/Sprite.h"

#include "platform/engine/Pictures.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return initAndAutorelease(new Sprite()); }

Sprite* Sprite::create(const std::string& picture) {
    auto* sprite = new Sprite();
    if (!sprite->setPicture(picture)) {
        // Drops the only reference, which frees the sprite.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(TexturePtr texture) {
    if (!texture) return nullptr;
    Sprite* sprite = create();
    sprite->setTexture(std::move(texture));
    return sprite;
}

bool Sprite::setPicture(const std::string& picture) {
    std::optional<Size2> size = Pictures::get().sizeOf(picture);
    if (!size) return false;
    picture_ = picture;
    // A texture from an earlier setTexture() would otherwise stay behind under the new picture
    // name.
    texture_.reset();
    setContentSize({size->width, size->height});
    return true;
}

void Sprite::setTexture(TexturePtr texture) {
    if (!texture) return;
    picture_ = texture->key;
    setContentSize({static_cast<float>(texture->width), static_cast<float>(texture->height)});
    // Moved last, because the lines above still read the key and size through the pointer.
    texture_ = std::move(texture);
}

}  // namespace engine
