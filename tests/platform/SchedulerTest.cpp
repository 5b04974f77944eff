/*
 * Checks when timers, per-frame updates and actions fire, counted in frames of chosen length.
 * test::step(n, dt) runs n frames of dt seconds, while test::advance covers a span of time.
 * Callbacks write into locals captured by reference, and the tests read those after the frames
 * have run. Several tests use a frame much longer than the interval, because catching up is where
 * unscheduling or freeing a node in its own callback matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Action.h"

using namespace engine;

namespace {

TEST_F(EngineTest, TimerCatchesUpWithinOneFrame)
{
    Node* node = addBox(1, 1);
    std::vector<uint64_t> fires;
    node->schedule([&](float) { fires.push_back(Director::get().getFrameCount()); }, 0.01f, "fast");
    test::step(1, 0.05f);
    // 0.05 s holds five intervals of 0.01 s; the next frame of 0.016 s holds one, with a remainder
    // too short for another.
    EXPECT_EQ(fires.size(), 5u);
    test::step(1, 0.016f);
    EXPECT_EQ(fires.size(), 6u);
}

TEST_F(EngineTest, RepeatCountDelayAndOneShot)
{
    Node* node = addBox(1, 1);
    int repeated = 0, once = 0;
    // The 2 counts repeats after the first fire, so the callback runs three times, and not before
    // the 0.5 s delay is over.
    node->schedule([&](float) { ++repeated; }, 0.1f, 2, 0.5f, "three");
    node->scheduleOnce([&](float) { ++once; }, 0.2f, "once");
    test::advance(0.45);
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    test::advance(1);
    EXPECT_EQ(repeated, 3);
    EXPECT_FALSE(node->isScheduled("three"));
}

// A timer set up during a frame (here by an action, which runs before the timers) waits for the
// next frame, even when that frame is long enough for it.
TEST_F(EngineTest, TimerMadeDuringAFrameDoesNotFireInThatFrame)
{
    Node* node = addBox(1, 1);
    std::vector<uint64_t> fires;
    node->runAction(CallFunc::create(
        [&] { node->schedule([&](float) { fires.push_back(Director::get().getFrameCount()); }, 0.01f, "late"); }));
    test::step(1, 0.1f);
    EXPECT_TRUE(fires.empty());
    const uint64_t next = Director::get().getFrameCount() + 1;
    test::step(1, 0.016f);
    ASSERT_FALSE(fires.empty());
    EXPECT_EQ(fires.front(), next);
}

TEST_F(EngineTest, UnschedulingInsideTheCallbackStopsTheCatchUp)
{
    Node* node = addBox(1, 1);
    int fired = 0;
    node->schedule(
        [&](float) {
            ++fired;
            node->unschedule("tick");
        },
        0.01f, "tick");
    // The frame is long enough for ten fires; the nine still owed must be dropped.
    test::step(1, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("tick"));
    test::step(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, RescheduleByKeyReplacesTheTimer)
{
    Node* node = addBox(1, 1);
    std::string log;
    node->schedule(
        [&](float) {
            log += "a";
            node->scheduleOnce([&](float) { log += "b"; }, 0.2f, "key");
        },
        0.1f, "key");
    test::advance(0.5);
    // The "a" timer fires once at about 0.1 s and is replaced under its own key while running, so
    // "b" follows about 0.2 s later and nothing more comes.
    EXPECT_EQ(log, "ab");
}

TEST_F(EngineTest, PerFrameUpdatesRunInSchedulingOrder)
{
    std::string order;
    Node* first = addBox(1, 1);
    Node* second = addBox(1, 1);
    // The second node schedules first, so scheduling order can be told apart from the order in the
    // scene.
    second->schedule([&](float) { order += "2"; }, "u");
    first->schedule([&](float) { order += "1"; }, "u");
    test::step(2);
    EXPECT_EQ(order, "2121");
}

TEST_F(EngineTest, NodesOutsideTheRunningSceneRunNothing)
{
    Node* loose = Node::create();
    // Without a parent nothing else would keep the node through the three frames; the reference is
    // given up once the scene holds it.
    loose->retain();
    int fired = 0;
    loose->schedule([&](float) { ++fired; }, "u");
    loose->scheduleOnce([&](float) { ++fired; }, 0, "t");
    loose->runAction(MoveBy::create(0, {1, 1}));
    test::step(3);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene()->addChild(loose);
    loose->release();
    test::step();
    // One fire is the per-frame update, the other the one-shot with no delay.
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(loose->getPositionX(), 1);
}

TEST_F(EngineTest, TimerOfAFreedNodeEndsWithIt)
{
    Node* node = addBox(1, 1);
    int fired = 0;
    node->schedule(
        [&](float) {
            ++fired;
            node->removeFromParent();  // removing itself inside its own timer
        },
        0.01f, "tick");
    // Taken before the step, since the plain pointer must not be used once the node is freed.
    WeakRef<Node> weak(node);
    test::step(1, 0.1f);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(weak);
    test::step(3);
    EXPECT_EQ(fired, 1);
}

}  // namespace
