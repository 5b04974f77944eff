/*
 * Ties a progress node to a sprite and copies the sprite's size when it is set; a later resize of
 * the sprite needs another setSprite.
 */
#include "platform/engine/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* bar = initAndAutorelease(new ProgressTimer());
    bar->setSprite(sprite);
    return bar;
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

}  // namespace engine
