/*
 * Assembles the fight's stick from a frame picture and a skinned base that holds background, thumb
 * and touch control. The stick's callback just stores the latest velocity in joystickVelocity;
 * updatePlayerInfo later compares it with the last one sent, walks the spider and tells the other
 * device. The frame may fail to load, so its uses are guarded.
 */
#include "FightScene.h"

#include "GameData.h"
#include "SneakyJoystickSkinnedBase.h"

namespace {

const engine::Vec2 kJoystickCentre(140, 140);
constexpr float kTouchAreaSide = 190;
constexpr float kTallScaleY = 0.9f;
constexpr float kTallDrop = 8;
constexpr int kDirections = 16;

}  // namespace

void FightScene::createJoyStick()
{
    joystickVelocity = {0, 0};
    joystickFrame = engine::Sprite::create("Fight_Gear_Back_Part.png");
    if (joystickFrame) {
        joystickFrame->setPosition(kJoystickCentre);
        addChild(joystickFrame);
    }

    joystickBase = SneakyJoystickSkinnedBase::create();
    joystick = SneakyJoystick::create(engine::Rect(0, 0, kTouchAreaSide, kTouchAreaSide));
    joystickBase->setBackgroundSprite(engine::Sprite::create("Fight_Gear_Back_Part1.png"));
    joystickBase->setThumbSprite(engine::Sprite::create("Fight_Gear.png"));
    joystickBase->setJoystick(joystick);
    joystickBase->setPosition(kJoystickCentre);
    addChild(joystickBase);
    joystick = joystickBase->getJoystick();

    if (isiPhoneX) {
        joystickBase->setScale(1, kTallScaleY);
        // The base moves down to y = 140 - 8 = 132, while the frame is squeezed but stays at 140.
        joystickBase->setPositionY(kJoystickCentre.y - kTallDrop);
        if (joystickFrame) joystickFrame->setScale(1, kTallScaleY);
    }
    joystick->setNumberOfDirections(kDirections);
    joystick->setIsDPad(true);
    joystick->velocityChangedCallback = [this](SneakyJoystick*, engine::Vec2, engine::Vec2 velocity) {
        joystickVelocity = velocity;
    };
}
