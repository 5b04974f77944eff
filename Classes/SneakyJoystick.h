#pragma once
// The on-screen stick: turns one touch into a stick position, a direction and a velocity of
// length 0 to 1, and reports every change through `velocityChangedCallback`.
//
//   SneakyJoystick* stick = SneakyJoystick::create(engine::Rect(0, 0, 190, 190));
//   stick->setNumberOfDirections(16);
//   stick->setIsDPad(true);  // snapped directions, dead radius 10
//   stick->velocityChangedCallback = [](SneakyJoystick*, engine::Vec2, engine::Vec2 now) { ... };
#include <functional>
#include <memory>

#include "platform/engine/Node.h"

class SneakyJoystick : public engine::Node {
public:
    using VelocityCallback = std::function<void(SneakyJoystick* joystick, engine::Vec2 previous, engine::Vec2 current)>;

    // A node made with initWithRect(rect); null when it fails.
    static SneakyJoystick* create(const engine::Rect& rect);
    const char* className() const override { return "SneakyJoystick"; }

    // Centred, free mode, 4 directions, no dead zone, joystick radius half the rectangle's width,
    // thumb radius 32, placed at the rectangle's origin, touch handling on.
    bool initWithRect(const engine::Rect& rect);

    virtual engine::Vec2 getStickPosition() const { return stickPosition; }
    // 0 to 360, counter-clockwise from the positive x axis.
    virtual float getDegrees() const { return degrees; }
    virtual engine::Vec2 getVelocity() const { return velocity; }
    virtual bool getAutoCenter() const { return autoCenter; }
    virtual void setAutoCenter(bool on) { autoCenter = on; }
    virtual bool getIsDPad() const { return isDPad; }
    // On: directions snap to sectors, with a dead zone of radius 10. Off changes nothing else.
    void setIsDPad(bool on);
    virtual bool getHasDeadzone() const { return hasDeadzone; }
    virtual void setHasDeadzone(bool on) { hasDeadzone = on; }
    virtual int getNumberOfDirections() const { return numberOfDirections; }
    virtual void setNumberOfDirections(int directions) { numberOfDirections = directions; }
    virtual float getJoystickRadius() const { return joystickRadius; }
    virtual float getThumbRadius() const { return thumbRadius; }
    virtual float getDeadRadius() const { return deadRadius; }
    void setJoystickRadius(float radius);
    void setThumbRadius(float radius);
    void setDeadRadius(float radius);

    // Replaces the touch listener (never two); off leaves none, and a touch in progress hears
    // nothing more.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchListener != nullptr; }

    // The stick follows a point in the joystick's own space (centre at (0, 0)).
    void updateVelocity(engine::Vec2 point);
    // Back to the centre, reporting velocity (0, 0).
    void resetPosition() { updateVelocity({0, 0}); }

    // Claims a touch only strictly inside the circle of the joystick radius.
    virtual bool ccTouchBegan(const engine::Touch& touch);
    bool isInsideCircle(const engine::Vec2& worldPoint) const;
    // Steers wherever the finger goes once claimed.
    virtual void ccTouchMoved(const engine::Touch& touch);
    // The stick always returns to the centre, whatever autoCenter says.
    virtual void ccTouchEnded(const engine::Touch& touch);
    virtual void ccTouchCancelled(const engine::Touch& touch);

    VelocityCallback velocityChangedCallback;

protected:
    SneakyJoystick() = default;

private:
    engine::Vec2 toJoystickSpace(const engine::Touch& touch) const;

    engine::Vec2 stickPosition;
    float degrees = 0;
    engine::Vec2 velocity;
    bool autoCenter = false;
    bool isDPad = false;
    bool hasDeadzone = false;
    int numberOfDirections = 0;
    float joystickRadius = 0;
    float thumbRadius = 0;
    float deadRadius = 0;
    float joystickRadiusSq = 0;
    float thumbRadiusSq = 0;
    float deadRadiusSq = 0;
    std::shared_ptr<engine::TouchClaimListener> touchListener;
};
