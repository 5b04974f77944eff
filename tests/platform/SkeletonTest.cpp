/*
 * Checks how skeleton animations play, queue and follow each other on numbered tracks, and how
 * skeleton data is shared. The fixture loads one renderer, and makeSpider() builds animations on
 * that renderer's data, so a change to the data is seen by the spiders made from it. Time moves
 * either by calling advance() on a spider directly or by running frames with the spider in a
 * running scene. Durations are set or left at the default so that each check falls just before or
 * just after a change of animation.
 */
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonRenderer.h"

namespace {

using skeleton::SkeletonAnimation;

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetForTests();
        // Clears marks such as those from markMissing, which are static and would otherwise carry
        // over between tests.
        skeleton::SkeletonFiles::reset();
        renderer = engine::RefPtr<skeleton::SkeletonRenderer>(
            skeleton::SkeletonRenderer::create("Pattern_01_01.json", "Pattern_03_07.atlas"));
    }
    void TearDown() override
    {
        // The fixture's reference is dropped before the engine is reset beneath it.
        renderer = {};
        skeleton::SkeletonFiles::reset();
        engine::resetForTests();
    }

    // The caller gets a plain pointer and no reference of its own. A test that runs frames must
    // first add the spider to a scene.
    SkeletonAnimation* makeSpider() { return SkeletonAnimation::createWithData(renderer->getSkeletonData()); }

    engine::RefPtr<skeleton::SkeletonRenderer> renderer;
};

TEST_F(SkeletonTest, QueuedAnimationStartsWhenTheCurrentOneEnds)
{
    renderer->getSkeletonData()->setAnimationDuration("Jump", 0.3f);
    SkeletonAnimation* spider = makeSpider();
    spider->setAnimation(1, "Idle", true);
    spider->clearTrack(1);
    // The track has just been cleared, so this one starts at once instead of waiting; only the
    // "Idle" after it is queued.
    spider->addAnimation(1, "Jump", false);
    spider->addAnimation(1, "Idle", true);
    ASSERT_EQ(spider->getCurrentAnimation(1), "Jump");
    ASSERT_EQ(spider->getQueue(1).size(), 1u);

    spider->advance(0.29f);
    EXPECT_EQ(spider->getCurrentAnimation(1), "Jump");
    // 0.29 + 0.02 = 0.31 s passes the 0.3 s of "Jump".
    spider->advance(0.02f);
    EXPECT_EQ(spider->getCurrentAnimation(1), "Idle");
    EXPECT_TRUE(spider->isLooping(1));
    EXPECT_TRUE(spider->getQueue(1).empty());
}

TEST_F(SkeletonTest, TracksAdvanceWithTheFramesOfTheRunningScene)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Director::get().runWithScene(scene);
    SkeletonAnimation* spider = makeSpider();
    scene->addChild(spider);

    spider->setAnimation(0, "Idle_To_Aggressive", false);
    spider->addAnimation(0, "Aggressive", true);
    spider->addAnimation(0, "Aggressive_To_Idle", false, 2.5f);  // 2.5 s after "Aggressive" starts

    engine::test::advance(1.1);
    // "Aggressive" has started by 1.1 s, so its 2.5 s are over by 3.6 s. The delay ends it
    // although it loops and would have no end of its own.
    EXPECT_EQ(spider->getCurrentAnimation(0), "Aggressive");
    engine::test::advance(2.5);
    EXPECT_EQ(spider->getCurrentAnimation(0), "Aggressive_To_Idle");
}

TEST_F(SkeletonTest, ChangedDurationIsSeenByEverySkeletonOfTheData)
{
    SkeletonAnimation* first = makeSpider();
    SkeletonAnimation* second = makeSpider();
    // The change is made through the first spider after both exist, so the second can only see it
    // through shared data.
    first->getSkeletonData()->setAnimationDuration("Jump_Back", 0.5f);

    EXPECT_FLOAT_EQ(second->getAnimationDuration("Jump_Back"), 0.5f);
    EXPECT_FLOAT_EQ(second->getAnimationDuration("Idle"), skeleton::SkeletonData::kDefaultDuration);

    second->setAnimation(1, "Jump_Back", false);
    second->addAnimation(1, "Idle", true);
    // 0.45 s is still within the new 0.5 s; another 0.1 s makes 0.55 and moves on to the queued
    // "Idle".
    second->advance(0.45f);
    EXPECT_EQ(second->getCurrentAnimation(1), "Jump_Back");
    second->advance(0.1f);
    EXPECT_EQ(second->getCurrentAnimation(1), "Idle");
}

TEST_F(SkeletonTest, UnknownAnimationIsLoggedAndIgnored)
{
    // Once the names are declared, one outside the list is refused, and the track keeps what it
    // was playing.
    renderer->getSkeletonData()->declareAnimations({"Idle", "Jump"});
    SkeletonAnimation* spider = makeSpider();
    spider->setAnimation(1, "Idle", true);
    engine::Log::startCapture();

    EXPECT_FALSE(spider->setAnimation(1, "Dance", true));
    EXPECT_FALSE(spider->addAnimation(1, "Dance", false));
    EXPECT_EQ(spider->getCurrentAnimation(1), "Idle");
    EXPECT_TRUE(spider->getQueue(1).empty());
    EXPECT_TRUE(engine::Log::contains("Dance"));
}

TEST_F(SkeletonTest, MissingFileGivesAnEmptyNodeThatIsHarmlessToAnimate)
{
    // The mark has to be set before create() looks for the file.
    skeleton::SkeletonFiles::markMissing("Female_03_07.atlas");
    engine::RefPtr<skeleton::SkeletonRenderer> missing(
        skeleton::SkeletonRenderer::create("Female_01.json", "Female_03_07.atlas"));
    SkeletonAnimation* spider = SkeletonAnimation::createWithData(missing->getSkeletonData());
    spider->setPosition(540, 960);

    EXPECT_TRUE(missing->getSkeletonData()->isEmpty());
    // On empty data even a usual name is refused, and the calls below must work without a current
    // animation.
    EXPECT_FALSE(spider->setAnimation(1, "Idle", true));
    spider->clearTracks();
    spider->advance(1.0f);
    EXPECT_EQ(spider->getCurrentAnimation(1), "");
    EXPECT_FLOAT_EQ(spider->getBoundingBox().size.width, 0);
}

TEST_F(SkeletonTest, BoundingBoxFollowsTheBoundsScaleAndRotation)
{
    renderer->getSkeletonData()->setLocalBounds(engine::Rect(-50, 0, 100, 200));
    SkeletonAnimation* spider = makeSpider();
    spider->setPosition(500, 500);
    spider->setScale(0.5f);

    engine::Rect box = spider->getBoundingBox();
    // Half scale turns the bounds into x -25 to 25 and y 0 to 100, then the position adds 500 to
    // both.
    EXPECT_FLOAT_EQ(box.getMinX(), 475);
    EXPECT_FLOAT_EQ(box.getMinY(), 500);
    EXPECT_FLOAT_EQ(box.size.width, 50);
    EXPECT_FLOAT_EQ(box.size.height, 100);

    spider->setRotation(90);  // clockwise: up turns to the right
    box = spider->getBoundingBox();
    // Turning clockwise maps (x, y) to (y, -x): the height of 100 now runs along x from 500 to
    // 600, and the width spans 475 to 525 in y.
    EXPECT_NEAR(box.getMinX(), 500, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 600, 1e-3);
    EXPECT_NEAR(box.getMinY(), 475, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 525, 1e-3);
}

}  // namespace
