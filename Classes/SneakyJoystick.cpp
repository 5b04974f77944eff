/*
 * Turns a claimed touch into a stick position, an angle and a velocity. The listener set up by
 * setTouchEnabled passes touches to the ccTouch methods, which convert them to the joystick's own
 * space and hand them to updateVelocity. That method updates the state and then calls the
 * callback, so a callback that reads the getters sees the new values. Letting go or cancelling
 * sends the centre point down the same path.
 */
#include "SneakyJoystick.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDefaultThumbRadius = 32;
constexpr float kDPadDeadRadius = 10;
constexpr int kDefaultDirections = 4;

// Halves go away from zero, in double precision.
float round_loc(float value)
{
    const double v = value;
    return static_cast<float>(v > 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

}  // namespace

SneakyJoystick* SneakyJoystick::create(const engine::Rect& rect)
{
    auto* joystick = new SneakyJoystick();
    // The new node starts with one reference of its own: release gives it up on failure,
    // autorelease passes it to the pool on success.
    if (!joystick->init() || !joystick->initWithRect(rect)) {
        joystick->release();
        return nullptr;
    }
    joystick->autorelease();
    return joystick;
}

bool SneakyJoystick::initWithRect(const engine::Rect& rect)
{
    stickPosition = {0, 0};
    degrees = 0;
    velocity = {0, 0};
    autoCenter = true;
    isDPad = false;
    numberOfDirections = kDefaultDirections;
    hasDeadzone = false;
    setJoystickRadius(rect.size.width / 2);
    setThumbRadius(kDefaultThumbRadius);
    setDeadRadius(0);
    setPosition(rect.origin);
    setTouchEnabled(true);
    return true;
}

void SneakyJoystick::setIsDPad(bool on)
{
    isDPad = on;
    if (!on) return;
    hasDeadzone = true;
    setDeadRadius(kDPadDeadRadius);
}

void SneakyJoystick::setJoystickRadius(float radius)
{
    // The radius and its square must change together, because the circle and distance tests
    // compare squares to avoid a square root.
    joystickRadius = radius;
    joystickRadiusSq = radius * radius;
}

void SneakyJoystick::setThumbRadius(float radius)
{
    thumbRadius = radius;
    thumbRadiusSq = radius * radius;
}

void SneakyJoystick::setDeadRadius(float radius)
{
    deadRadius = radius;
    deadRadiusSq = radius * radius;
}

void SneakyJoystick::setTouchEnabled(bool on)
{
    // The joystick carries no other listener, so dropping all drops exactly this one.
    removeAllListeners();
    touchListener.reset();
    if (!on) return;
    touchListener = std::make_shared<engine::TouchClaimListener>();
    touchListener->swallowTouches = true;
    touchListener->onBegan = [this](const engine::Touch& t) { return ccTouchBegan(t); };
    touchListener->onMoved = [this](const engine::Touch& t) { ccTouchMoved(t); };
    touchListener->onEnded = [this](const engine::Touch& t) { ccTouchEnded(t); };
    touchListener->onCancelled = [this](const engine::Touch& t) { ccTouchCancelled(t); };
    touchListener->claimsAt = [this](engine::Vec2 point) { return isInsideCircle(point); };
    addClaimListener(touchListener);
}

void SneakyJoystick::updateVelocity(engine::Vec2 point)
{
    // Kept before any change, since the callback receives both the old and the new velocity.
    const engine::Vec2 previous = velocity;
    float x = point.x;
    float y = point.y;
    const float distanceSq = x * x + y * y;
    // Inside the dead radius the stick still follows the finger, but velocity and angle stay zero.
    // With radius 0 only the exact centre ends here, which also keeps atan2 away from (0, 0).
    if (distanceSq <= deadRadiusSq) {
        velocity = {0, 0};
        stickPosition = point;
        degrees = 0;
        if (velocityChangedCallback) velocityChangedCallback(this, previous, velocity);
        return;
    }

    float angle = std::atan2(y, x);
    // atan2 gives -pi to pi; a full turn is added to negative angles, so -90 degrees becomes 270.
    if (angle < 0) angle += kTwoPi;
    if (isDPad && numberOfDirections > 0) {
        // With 4 directions a sector is 90 degrees: 50 / 90 rounds to 1 and gives 90, while 350 /
        // 90 rounds to 4 and gives 360, not 0.
        const float sector = (360.0f / static_cast<float>(numberOfDirections)) * kPi / 180.0f;
        angle = sector * round_loc(angle / sector);
    }
    // A snapped or overshooting stick is put on the rim, so its velocity has length 1. A free
    // stick inside the circle keeps its point: (30, 40) at radius 95 gives a length of about 0.53.
    if (isDPad || distanceSq > joystickRadiusSq) {
        x = std::cos(angle) * joystickRadius;
        y = std::sin(angle) * joystickRadius;
    }
    stickPosition = {x, y};
    velocity = joystickRadius > 0 ? engine::Vec2(x / joystickRadius, y / joystickRadius) : engine::Vec2();
    degrees = angle * 180.0f / kPi;
    if (velocityChangedCallback) velocityChangedCallback(this, previous, velocity);
}

engine::Vec2 SneakyJoystick::toJoystickSpace(const engine::Touch& touch) const
{
    return convertToNodeSpace(touch.getLocation());
}

bool SneakyJoystick::isInsideCircle(const engine::Vec2& worldPoint) const
{
    const engine::Vec2 point = convertToNodeSpace(worldPoint);
    const float r = joystickRadius;
    // The bounding square rejects far points before the exact circle test.
    if (point.x < -r || point.x > r || point.y < -r || point.y > r) return false;
    return point.x * point.x + point.y * point.y < joystickRadiusSq;
}

bool SneakyJoystick::ccTouchBegan(const engine::Touch& touch)
{
    if (!isInsideCircle(touch.getLocation())) return false;
    updateVelocity(toJoystickSpace(touch));
    return true;
}

void SneakyJoystick::ccTouchMoved(const engine::Touch& touch) { updateVelocity(toJoystickSpace(touch)); }

void SneakyJoystick::ccTouchEnded(const engine::Touch&) { updateVelocity({0, 0}); }

void SneakyJoystick::ccTouchCancelled(const engine::Touch&) { updateVelocity({0, 0}); }
