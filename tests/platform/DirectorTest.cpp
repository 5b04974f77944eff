/*
 * Checks the frame loop: the order of work within a frame, the moment at which a scene replacement
 * takes effect, stopping and starting, the clock and the mapping from window to design points.
 * Tests set up work on the running scene, move on with test::step or test::advance, and compare
 * counters or the shared log, into which RecordingScene writes its own life cycle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Action.h"
#include "platform/engine/Clock.h"
#include "platform/engine/MainQueue.h"

using namespace engine;

namespace {

// Records its entry, exit and destruction into a shared log.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(std::vector<std::string>& log, std::string name)
    {
        auto* scene = initAndAutorelease(new RecordingScene());
        // log_ is null until this line, so nothing that runs inside initAndAutorelease may write
        // to it.
        scene->log_ = &log;
        scene->name_ = std::move(name);
        return scene;
    }
    void onEnter() override
    {
        Scene::onEnter();
        log_->push_back(name_ + " enters");
    }
    void onExit() override
    {
        // Written before the base class leaves, just as the entry is written after the base class
        // has entered, so both lines fall while the scene is active.
        log_->push_back(name_ + " exits");
        Scene::onExit();
    }

private:
    // Still writes to the log, so the log must outlive the scene.
    ~RecordingScene() override { log_->push_back(name_ + " freed"); }
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class DirectorTest : public EngineTest {
protected:
    // Held by the fixture, so it is still there when TearDown resets the engine and a scene may
    // write its last lines.
    std::vector<std::string> log;
};

TEST_F(DirectorTest, FrameRunsItsStepsInOrder)
{
    Director::get().runWithScene(RecordingScene::create(log, "old"));
    test::step();  // the fixture's scene gives way to "old"
    log.clear();

    Node* node = Node::create();
    Director::get().getRunningScene()->addChild(node);
    // The work is registered in another order than the expected one, so the result shows the
    // director's order and not that of the calls.
    node->scheduleOnce([&](float) { log.push_back("timer"); }, 0, "t");
    node->schedule([&](float) { log.push_back("update"); }, "u");
    node->runAction(CallFunc::create([&] { log.push_back("action"); }));
    MainQueue::post([&] { log.push_back("queue"); });
    Director::get().replaceScene(RecordingScene::create(log, "new"));
    Director::get().setDrawHook([&](Scene&) { log.push_back("draw"); });

    test::step();
    // The swap comes after the queue and before the drawing, so the new scene is the one drawn,
    // and the old one is freed only once that is done.
    const std::vector<std::string> expected = {"action",    "update",     "timer", "queue",
                                               "old exits", "new enters", "draw",  "old freed"};
    EXPECT_EQ(log, expected);
}

TEST_F(DirectorTest, ReplacementWaitsForTheFrameBoundaryAndDropsInputMeanwhile)
{
    Scene* old = scene();
    WeakRef<Scene> oldWeak(old);
    int touches = 0, keys = 0, oldTimer = 0;
    auto listener = std::make_shared<AllTouchesListener>();
    listener->onBegan = [&](const std::vector<Touch>&) { ++touches; };
    old->addTouchListener(listener);
    auto back = std::make_shared<KeyListener>();
    back->onKeyReleased = [&](int code) { keys += code == kKeyBack; };
    old->addKeyListener(back);
    // The interval is shorter than a frame, so the timer would fire in any frame in which the old
    // scene is still stepped.
    old->schedule([&](float) { ++oldTimer; }, 0.01f, "t");

    Scene* next = RecordingScene::create(log, "next");
    Director::get().replaceScene(next);
    EXPECT_EQ(Director::get().getRunningScene(), old);  // the caller still runs against the old screen
    EXPECT_TRUE(Director::get().isReplacementPending());
    // The old scene is still the running one, but with a replacement pending neither a touch nor
    // the back key may reach its listeners.
    test::tapAt({10, 10});
    test::pressBack();
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);

    test::step();
    EXPECT_EQ(Director::get().getRunningScene(), next);
    EXPECT_FALSE(oldWeak);
    // Read after the swap, because the old scene's timers may still run in the frame that ends
    // with it.
    int timerAfterReplace = oldTimer;
    test::step(5);
    EXPECT_EQ(oldTimer, timerAfterReplace);
}

TEST_F(DirectorTest, StoppedAnimationStepsNothing)
{
    Node* node = addBox(1, 1);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "u");
    Director::get().stopAnimation();
    test::step(3);
    EXPECT_EQ(ticks, 0);
    Director::get().startAnimation();
    test::step(3);
    // Exactly 3: the steps made while stopped are not caught up on.
    EXPECT_EQ(ticks, 3);
}

TEST_F(DirectorTest, ManualClockFollowingFramesAdvancesByFrameTime)
{
    auto clock = std::make_shared<ManualClock>(1000);
    clock->setFollowFrames(true);
    Clock::install(clock);
    // One second of frames moves the clock from 1000 to 2000 milliseconds, without any real
    // waiting.
    test::advance(1);
    EXPECT_EQ(clock->nowMillis(), 2000);
}

TEST_F(DirectorTest, DesignSizeIsExactFitOverTheFrame)
{
    // Exact fit stretches the axes separately: 1080 / 540 = 2 across and 1920 / 1200 = 1.6
    // upwards. Window y runs down and design y runs up, so (0, 0) becomes (0, 1920), and (270,
    // 600) becomes (540, 1920 - 960).
    GLView* view = GLView::createWithFrameSize("test", {540, 1200});
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    Director::get().setOpenGLView(view);
    EXPECT_EQ(Director::get().getFrameSize(), Size(540, 1200));
    EXPECT_EQ(Director::get().getWinSize(), Size(1080, 1920));
    Vec2 topLeft = view->windowToDesign({0, 0});
    Vec2 middle = view->windowToDesign({270, 600});
    EXPECT_EQ(topLeft, Vec2(0, 1920));
    EXPECT_EQ(middle, Vec2(540, 960));
}

}  // namespace
