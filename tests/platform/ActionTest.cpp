/*
 * Checks how actions change a node over time, alone and combined by Sequence, Spawn, Repeat and
 * RepeatForever. A test adds a node to the running scene, starts actions with runAction and moves
 * time by hand, with test::step for frames or test::advance for seconds. By default sixty steps
 * make one second, so half-way values of a one-second action are read after step(30). Finished
 * actions leave their node, which the count of running actions shows.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Action.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Sprite.h"

using namespace engine;

namespace {

TEST_F(EngineTest, ConcurrentMovesAddUp)
{
    Node* node = addBox(10, 10);
    node->setPosition(100, 100);
    node->runAction(MoveTo::create(0.5f, {300, 200}));
    node->runAction(MoveBy::create(0.25f, {0, 20}));
    // MoveTo covers (200, 100) in the half second and MoveBy adds 20 upwards meanwhile, so y ends
    // at 100 + 100 + 20 = 220. A move that wrote absolute positions would wipe out the other's
    // share.
    test::advance(0.5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 300);
    EXPECT_FLOAT_EQ(node->getPositionY(), 220);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, PositionSetDuringAnEndlessMoveContinuesFromThere)
{
    Node* node = addBox(10, 10);
    node->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    test::step(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // The move adds its share per frame, 1 unit here, to wherever the node is, so 30 more frames
    // give 530 instead of a jump back to the old path.
    node->setPosition(500, 0);
    test::step(30);
    EXPECT_NEAR(node->getPositionX(), 530, 1e-3);
}

TEST_F(EngineTest, RotateToTakesTheShorterWayAndEndsOnTarget)
{
    struct Case {
        float from, to, halfway;
    };
    // From 350 to 10 the short way is +20, so half-way is 360; 0 to 270 goes -90 and passes -45;
    // 720 counts as a full turn, so 90 lies +90 away and half-way is 765. At exactly 180 both ways
    // are equal and the turn goes up.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {720, 90, 765}, {0, 180, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Node* node = addBox(1, 1);
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        test::step(30);
        EXPECT_NEAR(node->getRotation(), c.halfway, 1e-2);
        test::step(30);
        // The end value is the target as given, not the running sum: 350 plus 20 would be 370, yet
        // the node must read 10.
        EXPECT_FLOAT_EQ(node->getRotation(), c.to);
    }
}

TEST_F(EngineTest, RotateByIsAdditiveAndUnwrapped)
{
    Node* node = addBox(1, 1);
    node->setRotation(300);
    node->runAction(RotateBy::create(0.5f, 120));
    node->runAction(RotateBy::create(0.5f, 30));
    test::advance(0.5);
    // 300 + 120 + 30 = 450, and the result is not brought back below 360.
    EXPECT_NEAR(node->getRotation(), 450, 1e-3);
}

TEST_F(EngineTest, SequenceRunsAnInstantActionInTheStepThePreviousEnds)
{
    Node* node = addBox(1, 1);
    uint64_t calledInFrame = 0;
    uint64_t startFrame = Director::get().getFrameCount();
    node->runAction(Sequence::create(MoveBy::create(0.05f, {30, 0}), CallFunc::create([&] {
                                         calledInFrame = Director::get().getFrameCount();
                                         // The move must have been applied in full before the
                                         // callback runs.
                                         EXPECT_FLOAT_EQ(node->getPositionX(), 30);
                                     })));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    test::step(3);
    // 0.05 seconds are three frames, and the callback must run in the third, not one frame later.
    EXPECT_EQ(calledInFrame, startFrame + 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A step that ends one action part-way through starts the next with the time left over.
TEST_F(EngineTest, SequenceCarriesLeftOverTimeIntoTheNextAction)
{
    Node* node = addBox(1, 1);
    node->runAction(Sequence::create(MoveBy::create(0.1f, {40, 0}), MoveBy::create(0.1f, {0, 40})));
    // The first move uses 0.1 of the 0.15 seconds; the 0.05 left over is half of the second move,
    // hence y = 20.
    test::step(1, 0.15f);
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
}

TEST_F(EngineTest, ZeroSecondActionCompletesOnItsFirstStep)
{
    Node* node = addBox(1, 1);
    node->runAction(ScaleTo::create(0, 0));
    // The delay and the fade must both finish in one step, so a zero duration passes straight on
    // to the next action.
    node->runAction(Sequence::create(DelayTime::create(0), FadeOut::create(0)));
    test::step();
    EXPECT_EQ(node->getScale(), 0);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineTest, ActionStartedDuringAFrameBeginsAtTheNextStep)
{
    Node* node = addBox(1, 1);
    // The new move would finish at once, but it waits for the next step: after the first one the
    // position is still 0 and one action is left.
    node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(0, {5, 0})); }));
    test::step();
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    test::step();
    EXPECT_EQ(node->getPositionX(), 5);
}

TEST_F(EngineTest, RepeatSpawnAndStopByTag)
{
    Node* node = addBox(1, 1);
    int calls = 0;
    // Three rounds of 0.1 seconds, so the last call comes at about 0.3 seconds.
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    Action* pulse = node->runAction(Spawn::create(ScaleTo::create(0.2f, 2), FadeTo::create(0.4f, 100)));
    Action* endless = node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    endless->setTag(9);
    EXPECT_EQ(node->getActionByTag(9), endless);
    // At 0.25 seconds the scaling of 0.2 is done but the fade of 0.4 is not; the spawn lasts as
    // long as its longest part.
    test::advance(0.25);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_NE(node->getOpacity(), 100);
    node->stopActionByTag(9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    test::advance(0.2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    (void)pulse;
}

TEST_F(EngineTest, TintProgressAndFrameAnimation)
{
    Pictures::get().setSize("Bar.png", 100, 10);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("Bar.png"));
    scene()->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(0.5f, 80));
    bar->runAction(TintTo::create(0.5f, 0, 0, 0));

    Sprite* spinner = Sprite::create("Loading_1.png");
    scene()->addChild(spinner);
    spinner->runAction(RepeatForever::create(
        Animate::create(Animation::create({"Loading_1.png", "Loading_2.png", "Loading_3.png"}, 0.1f))));

    // Half-way between 20 and 80 is 50, and 0.25 seconds at 0.1 per picture falls into the third
    // picture.
    test::advance(0.25);
    EXPECT_NEAR(bar->getPercentage(), 50, 1);
    EXPECT_EQ(spinner->getPicture(), "Loading_3.png");
    // 0.45 seconds is picture index 4, which wraps round the three pictures to index 1, the
    // second.
    test::advance(0.2);
    EXPECT_EQ(spinner->getPicture(), "Loading_2.png");
    test::advance(0.1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    EXPECT_EQ(bar->getColor(), Color3B::BLACK);
}

TEST_F(EngineTest, NodeStoppingItsOwnActionsOrRemovingItselfInsideACallIsSafe)
{
    Node* stopper = addBox(1, 1);
    // Stopping from inside the callback must also cancel the rest of this sequence, or the move by
    // (9, 9) would still happen.
    stopper->runAction(
        Sequence::create(CallFunc::create([&] { stopper->stopAllActions(); }), MoveBy::create(0, {9, 9})));
    Node* leaver = addBox(1, 1);
    leaver->runAction(
        Sequence::create(CallFuncN::create([](Node* self) { self->removeFromParent(); }), MoveBy::create(0, {9, 9})));
    // The step is expected to free the leaver, so its raw pointer must not be used afterwards; the
    // weak reference can still be asked.
    WeakRef<Node> weak(leaver);
    test::step();
    EXPECT_EQ(stopper->getPositionX(), 0);
    EXPECT_EQ(stopper->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
