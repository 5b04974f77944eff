#pragma once
// The joystick's looks: a background picture and a thumb that follows the stick every frame.
//
//   auto* base = SneakyJoystickSkinnedBase::create();
//   base->setBackgroundSprite(engine::Sprite::create("Back.png"));
//   base->setThumbSprite(engine::Sprite::create("Thumb.png"));
//   base->setJoystick(SneakyJoystick::create(rect));  // radii from the two pictures' widths
#include "SneakyJoystick.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

class SneakyJoystickSkinnedBase : public engine::Layer {
public:
    static SneakyJoystickSkinnedBase* create();
    const char* className() const override { return "SneakyJoystickSkinnedBase"; }
    bool init() override;

    engine::Sprite* getBackgroundSprite() const { return backgroundSprite.get(); }
    engine::Sprite* getThumbSprite() const { return thumbSprite.get(); }
    SneakyJoystick* getJoystick() const { return joystick.get(); }

    // Each replaces the previous one; the base takes the background's size.
    void setBackgroundSprite(engine::Sprite* sprite);
    void setThumbSprite(engine::Sprite* sprite);
    // Also gives the joystick its radii: half the thumb's width (0 without a thumb) and, with a
    // background, half the background's width.
    void setJoystick(SneakyJoystick* stick);

    // Every frame: the thumb goes where the stick is.
    void updatePositions(float dt);

protected:
    SneakyJoystickSkinnedBase() = default;

private:
    template <class T>
    void replaceChild(engine::RefPtr<T>& held, T* replacement, int zOrder);

    engine::RefPtr<engine::Sprite> backgroundSprite;
    engine::RefPtr<engine::Sprite> thumbSprite;
    engine::RefPtr<SneakyJoystick> joystick;
};
