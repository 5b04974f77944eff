/*
 * Layers a background, a thumb and a joystick, and moves the thumb to the stick position through a
 * scheduled update. The joystick's radii are read from the sprites only inside setJoystick, so
 * both sprites must be set before it; a later sprite swap leaves the radii as they were.
 */
#include "SneakyJoystickSkinnedBase.h"

SneakyJoystickSkinnedBase* SneakyJoystickSkinnedBase::create()
{
    return engine::Ref::initAndAutorelease(new SneakyJoystickSkinnedBase());
}

bool SneakyJoystickSkinnedBase::init()
{
    if (!engine::Layer::init()) return false;
    backgroundSprite = nullptr;
    thumbSprite = nullptr;
    joystick = nullptr;
    schedule([this](float dt) { updatePositions(dt); }, "updatePositions");
    return true;
}

template <class T>
void SneakyJoystickSkinnedBase::replaceChild(engine::RefPtr<T>& held, T* replacement, int zOrder)
{
    // The held reference keeps the old node alive while it is detached, so passing the same node
    // again is harmless.
    if (held) held->removeFromParent();
    held = replacement;
    if (replacement) addChild(replacement, zOrder);
}

void SneakyJoystickSkinnedBase::setBackgroundSprite(engine::Sprite* sprite)
{
    replaceChild(backgroundSprite, sprite, 0);
    if (!sprite) return;
    const engine::Size size = sprite->getContentSize();
    setContentSize(size);
    sprite->setContentSize(size);
}

void SneakyJoystickSkinnedBase::setThumbSprite(engine::Sprite* sprite) { replaceChild(thumbSprite, sprite, 1); }

void SneakyJoystickSkinnedBase::setJoystick(SneakyJoystick* stick)
{
    replaceChild(joystick, stick, 2);
    if (!stick) return;
    stick->setThumbRadius(thumbSprite ? thumbSprite->getBoundingBox().size.width / 2 : 0);
    if (backgroundSprite) stick->setJoystickRadius(backgroundSprite->getBoundingBox().size.width / 2);
}

void SneakyJoystickSkinnedBase::updatePositions(float)
{
    // The position is relative to the joystick's centre and goes unconverted into the layer's
    // space.
    if (joystick && thumbSprite) thumbSprite->setPosition(joystick->getStickPosition());
}
