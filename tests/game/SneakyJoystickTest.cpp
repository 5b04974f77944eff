/*
 * Drives an on-screen joystick with simulated touches and checks its position, velocity, angle and
 * change reports. The fixture puts a skinned base with background, thumb and stick into a running
 * scene, and a callback on the stick collects the reports for the tests to count and read. The
 * stick starts in free mode, where it follows the finger inside its circle; padMode switches it to
 * fixed directions on the rim. Touches are given as offsets from the centre, so they can be
 * compared directly with stick positions.
 */
#include <cmath>
#include <vector>

#include "SneakyJoystickSkinnedBase.h"
#include "platform/engine/Pictures.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

// Both the place of the base and the origin for the offsets in down and move; the two must agree,
// or touches land off the joystick.
const engine::Vec2 kCentre(140, 140);

// Angles run counter-clockwise from the right, so atAngle(90, 50) is about (0, 50). The result is
// rounded to float and needs a tolerance when compared.
engine::Vec2 atAngle(float degrees, float distance)
{
    const double radians = degrees * M_PI / 180.0;
    return {static_cast<float>(std::cos(radians) * distance), static_cast<float>(std::sin(radians) * distance)};
}

// The fight's joystick: a 190-wide background and a 64-wide thumb on a base at (140, 140).
class SneakyJoystickTest : public ScreenTest {
protected:
    struct Report {
        engine::Vec2 previous;
        engine::Vec2 current;
    };

    void SetUp() override
    {
        ScreenTest::SetUp();
        // The radii are half of these widths, 190 / 2 = 95 and 64 / 2 = 32, and the numbers in the
        // tests rest on them.
        engine::Pictures::get().setSize("Back.png", 190, 190);
        engine::Pictures::get().setSize("Thumb.png", 64, 64);
        engine::Scene* scene = engine::Scene::create();
        base = SneakyJoystickSkinnedBase::create();
        base->setBackgroundSprite(engine::Sprite::create("Back.png"));
        base->setThumbSprite(engine::Sprite::create("Thumb.png"));
        base->setJoystick(SneakyJoystick::create(engine::Rect(0, 0, 190, 190)));
        base->setPosition(kCentre);
        scene->addChild(base);
        stick = base->getJoystick();
        // Appends to the fixture's own list, in order of arrival, so a test can check how often
        // the velocity changed as well as the values.
        stick->velocityChangedCallback = [this](SneakyJoystick*, engine::Vec2 previous, engine::Vec2 current) {
            reports.push_back({previous, current});
        };
        runScene(scene);
    }

    // Sixteen directions lie 360 / 16 = 22.5 degrees apart. Tests of free steering leave this call
    // out.
    void padMode()
    {
        stick->setNumberOfDirections(16);
        stick->setIsDPad(true);
    }
    void down(engine::Vec2 offset) { touchDown(kCentre + offset); }
    void move(engine::Vec2 offset) { touchMove(kCentre + offset); }

    SneakyJoystickSkinnedBase* base = nullptr;
    SneakyJoystick* stick = nullptr;
    std::vector<Report> reports;
};

TEST_F(SneakyJoystickTest, RadiiComeFromThePictureWidths)
{
    EXPECT_FLOAT_EQ(stick->getJoystickRadius(), 95);
    EXPECT_FLOAT_EQ(stick->getThumbRadius(), 32);
    EXPECT_EQ(base->getContentSize(), engine::Size(190, 190));

    // Without a thumb the thumb radius is 0; a scaled background counts at its drawn width.
    auto* bare = SneakyJoystickSkinnedBase::create();
    engine::Sprite* wide = engine::Sprite::create("Back.png");
    wide->setScale(2);
    bare->setBackgroundSprite(wide);
    bare->setJoystick(SneakyJoystick::create(engine::Rect(0, 0, 50, 50)));
    EXPECT_FLOAT_EQ(bare->getJoystick()->getThumbRadius(), 0);
    // 190 * 2 / 2 = 190; the 50 by 50 rectangle handed to create has no part in it.
    EXPECT_FLOAT_EQ(bare->getJoystick()->getJoystickRadius(), 190);
}

TEST_F(SneakyJoystickTest, ATouchIsClaimedOnlyStrictlyInsideTheCircle)
{
    struct Case {
        engine::Vec2 offset;
        bool claimed;
    };
    // The radius is 95, so 94 is still claimed and 95 is not. (70, 70) lies about 99 from the
    // centre although both coordinates are below 95.
    const Case cases[] = {
        {{50, 0}, true},    {{0, -94}, true}, {{95, 0}, false},  // on the rim
        {{70, 70}, false},                                       // inside the square, outside the circle
        {{200, 10}, false},                                      // outside both
    };
    for (const Case& c : cases) {
        // Drops what the previous case's lift reported, so a report seen below can only come from
        // this touch down.
        reports.clear();
        down(c.offset);
        EXPECT_EQ(!reports.empty(), c.claimed) << c.offset.x << "," << c.offset.y;
        if (!c.claimed) {
            EXPECT_EQ(stick->getVelocity(), engine::Vec2(0, 0));
        }
        touchUp(kCentre + c.offset);
    }
}

TEST_F(SneakyJoystickTest, AClaimedTouchKeepsSteeringOnTheRimWhenItLeavesTheCircle)
{
    down({30, 40});
    EXPECT_EQ(stick->getStickPosition(), engine::Vec2(30, 40));  // free mode: under the finger
    // Velocity is the position divided by the radius, here about 0.316.
    EXPECT_FLOAT_EQ(stick->getVelocity().x, 30.0f / 95);
    // The finger is now 400 below the centre, but the touch was claimed inside the circle and goes
    // on steering. The position is pulled back to length 95 and the velocity to length 1.
    move({0, -400});
    EXPECT_NEAR(stick->getStickPosition().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(stick->getStickPosition().y, -95);
    EXPECT_NEAR(stick->getVelocity().y, -1, 1e-6);
    // Straight down counts as 270, not as -90.
    EXPECT_FLOAT_EQ(stick->getDegrees(), 270);
    step();
    EXPECT_EQ(base->getThumbSprite()->getPosition(), stick->getStickPosition());
}

TEST_F(SneakyJoystickTest, PadModeSnapsToSixteenDirectionsOnTheRim)
{
    padMode();
    struct Case {
        float pointDegrees;
        float distance;
        float snappedDegrees;
    };
    // 30 / 22.5 is about 1.33 and rounds to step 1, or 22.5 degrees; 35 / 22.5 is about 1.56 and
    // rounds to step 2, or 45. 350 rounds up to step 16, which is reported as 360 rather than 0.
    const Case cases[] = {
        {30, 50, 22.5f}, {35, 50, 45}, {350, 50, 360}, {0, 20, 0}, {180, 80, 180}, {100, 300, 90},
    };
    for (const Case& c : cases) {
        // Fed directly with a point relative to the centre, which allows a distance of 300 where a
        // touch down would not be claimed.
        stick->updateVelocity(atAngle(c.pointDegrees, c.distance));
        EXPECT_NEAR(stick->getDegrees(), c.snappedDegrees, 1e-3) << c.pointDegrees;
        const engine::Vec2 expected = atAngle(c.snappedDegrees, 1);
        EXPECT_NEAR(stick->getVelocity().x, expected.x, 1e-5) << c.pointDegrees;
        EXPECT_NEAR(stick->getVelocity().y, expected.y, 1e-5) << c.pointDegrees;
        const engine::Vec2 p = stick->getStickPosition();
        EXPECT_NEAR(std::hypot(p.x, p.y), 95, 1e-3) << c.pointDegrees;
    }
}

TEST_F(SneakyJoystickTest, PadModeDeadZoneGivesNoVelocityWithTheThumbUnderTheFinger)
{
    padMode();
    EXPECT_TRUE(stick->getHasDeadzone());
    EXPECT_FLOAT_EQ(stick->getDeadRadius(), 10);
    // Starts outside the dead zone so that there is a velocity to lose: (50, 0) snaps to (1, 0),
    // the previous value in the second report. The move then ends exactly 10 from the centre, so
    // the edge belongs to the zone.
    down({50, 0});
    move({6, 8});  // distance 10: inside the dead zone
    EXPECT_EQ(stick->getVelocity(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(stick->getDegrees(), 0);
    EXPECT_EQ(stick->getStickPosition(), engine::Vec2(6, 8));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].previous, engine::Vec2(1, 0));
    EXPECT_EQ(reports[1].current, engine::Vec2(0, 0));
    step();
    EXPECT_EQ(base->getThumbSprite()->getPosition(), engine::Vec2(6, 8));
}

TEST_F(SneakyJoystickTest, LiftingOrCancellingReportsTheCentreWithThePreviousVelocity)
{
    padMode();
    for (const bool cancel : {false, true}) {
        reports.clear();
        down({0, 60});
        if (cancel)
            engine::Director::get().touchCancelled(0, kCentre);
        else
            touchUp(kCentre + engine::Vec2(0, 300));
        // One report for the touch down and one for its end. Lifting 300 above the centre adds no
        // report for that last position.
        ASSERT_EQ(reports.size(), 2u) << cancel;
        EXPECT_NEAR(reports[1].previous.y, 1, 1e-6);
        EXPECT_EQ(reports[1].current, engine::Vec2(0, 0));
        EXPECT_EQ(stick->getStickPosition(), engine::Vec2(0, 0));
    }
}

TEST_F(SneakyJoystickTest, TouchHandlingKeepsOneListenerAndOffSilencesATouchInProgress)
{
    // Switching on repeatedly must not add a listener each time, or one touch would be handled
    // more than once.
    stick->setTouchEnabled(true);
    stick->setTouchEnabled(true);
    EXPECT_EQ(stick->claimListeners().size(), 1u);

    down({40, 0});
    // Takes the listener away in the middle of a touch, so neither the move nor the lift below
    // reaches the stick and it keeps its last velocity.
    stick->setTouchEnabled(false);
    EXPECT_EQ(stick->claimListeners().size(), 0u);
    reports.clear();
    move({0, 40});
    touchUp(kCentre);
    EXPECT_TRUE(reports.empty());
    EXPECT_NEAR(stick->getVelocity().x, 40.0f / 95, 1e-6);  // only resetPosition brings it back
    stick->resetPosition();
    EXPECT_EQ(stick->getVelocity(), engine::Vec2(0, 0));
    // The reset reports its change even while touch is off. The list is not cleared afterwards, so
    // the same count of 1 below shows that the new touch added nothing.
    ASSERT_EQ(reports.size(), 1u);

    down({40, 0});
    EXPECT_EQ(reports.size(), 1u);  // off: not claimed
}

}  // namespace
