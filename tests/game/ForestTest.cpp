// The forest as a player meets it: entering from the care screen's spider, the HUD, leaf taps
// through the real touch dispatch, the exit popup, and the bees of a visit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "Forest.h"
#include "ForestWorld.h"
#include "MatchesBoxScene.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/ForestFixture.h"

namespace {

using namespace engine::test;

// In milliseconds, the unit of the clock and of the spider's stored times.
constexpr int64_t kMinute = 60000;

class ForestTest : public ForestFixture {
protected:
    static engine::Node* closeButton(Forest* forest) { return forest->getCloseItem(); }
    // The two buttons are told apart by their pictures; a tag other than kStayTag stands for the
    // leave button.
    static engine::Node* exitButton(int tag)
    {
        return findByPicture(tag == Forest::kStayTag ? "Forest_Stay.png" : "Forest_Leave.png");
    }
    // Counts the looped starts of the forest track over the whole audio log, so a caller compares
    // a count from before with one from after rather than expecting a fixed number.
    static size_t musicStarts()
    {
        size_t count = 0;
        for (const audio::AudioCall& call : audio::AudioEngine::get().callsOf("playMusic"))
            if (call.file == Forest::kMusic && call.loop) ++count;
        return count;
    }
};

TEST_F(ForestTest, EnteringBuildsTheForestAroundTheSpider)
{
    Forest* forest = enter(forestSpider());
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->getWorld().tiles().size(), 3u);
    EXPECT_EQ(forest->getForestSpider()->getPosition(), engine::Vec2(540, 960));
    EXPECT_EQ(forest->getForestSpider()->getLocalZOrder(), 100);
    EXPECT_EQ(forest->getForestSpider()->getCurrentAnimation(1), "Idle");
    // The waits of 0.35 s in the jump tests rest on this length: they end just after the jump.
    EXPECT_FLOAT_EQ(forest->getForestSpider()->getAnimationDuration("Jump"), 0.3f);
    EXPECT_EQ(forest->getForestBees().size(), 5u);

    TopBottomPanel* panel = forest->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitleLabel()->getString(), "Forest");
    EXPECT_EQ(panel->getLocalZOrder(), TopBottomPanel::kZOrder);
    // Scale 0 hides these two; the tests that leave tap the forest's own close button instead.
    EXPECT_EQ(panel->getCloseItem()->getScale(), 0);
    EXPECT_EQ(panel->getMenuItem()->getScale(), 0);
    EXPECT_EQ(audio::AudioEngine::get().currentBackgroundMusic(), Forest::kMusic);
    EXPECT_TRUE(audio::AudioEngine::get().isBackgroundMusicLooping());
}

TEST_F(ForestTest, ATallScreenGetsNineTilesAndTheVerticalScale)
{
    // Both are set before entering, because the grid and the scale are chosen then.
    isiPhoneX = true;
    iPhoneX_Scale = 0.9f;
    Forest* forest = enter(forestSpider());
    EXPECT_EQ(forest->getWorld().tiles().size(), 9u);
    EXPECT_FLOAT_EQ(forest->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(forest->getScaleX(), 1.0f);
}

// The strength regained before the visit is credited once, on entering; the timer then stops.
TEST_F(ForestTest, EnteringCreditsTheRegainedStrengthOnce)
{
    struct Case {
        const char* name;
        int32_t strength;
        int32_t total;
        int64_t elapsedMs;  // since the timer started; -1: no timer
        int32_t expected;
    };
    // A point takes 30 s: ten minutes bring 20, so 10 becomes 30, while 50 would become 70 but
    // stops at 60. One point's time has to be passed and not just reached: 30,000 ms credit
    // nothing, while 119,999 ms credit 3 and drop the rest.
    const Case cases[] = {
        {"ten minutes at 30 s a point", 10, 60, 10 * kMinute, 30},
        {"capped at the total", 50, 60, 10 * kMinute, 60},
        {"exactly one point's time credits nothing", 10, 60, 30000, 10},
        {"a part of a point is dropped", 10, 60, 30000 * 3 + 29999, 13},
        {"no timer", 10, 60, -1, 10},
        {"a clock set back", 10, 60, -10 * kMinute, 10},
        {"no total strength (damaged data) credits nothing", 10, 0, 10 * kMinute, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spiderData_var.clear();
        SpiderData spider = forestSpider(c.strength, c.total);
        spider.strengthToIncTime_init = c.elapsedMs < 0 ? 0 : CommanBridge::getCurrentTime() - c.elapsedMs;
        enter(spider);
        EXPECT_EQ(visitor().strength, c.expected);
        EXPECT_EQ(visitor().strengthToIncTime_init, 0);
        // Half an hour is time enough for 60 more points, so a timer still running would show.
        clock().advanceMinutes(30);
        advance(1);
        EXPECT_EQ(visitor().strength, c.expected);
    }
}

TEST_F(ForestTest, TheHudShowsGrowthAndStrength)
{
    struct Case {
        const char* name;
        int32_t growth;
        int64_t hatchInMs;
        int32_t strength;
        int32_t total;
        std::string growthText;
        std::string strengthText;
        float strengthBar;
    };
    // The strength bar is in whole percent: 30 of 60 gives 50, 5 of 60 gives 8.33 and shows 8, and
    // a total of 0 gives 0 instead of a division by zero. The growing spider has 90 minutes and 30
    // s left; the text drops the half minute, which also leaves room for the time entering takes.
    const Case cases[] = {
        {"adult", 100, 0, 30, 60, "Adult", "30/60 Strength", 50},
        {"growing", 50, 90 * kMinute + 30000, 5, 60, "01h30m Left", "5/60 Strength", 8},
        {"hatch time passed below 100", 95, -kMinute, 60, 60, "", "60/60 Strength", 100},
        {"no total strength", 100, 0, 0, 0, "Adult", "0/0 Strength", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spiderData_var.clear();
        SpiderData spider = forestSpider(c.strength, c.total);
        spider.growth = c.growth;
        // Here 0 stands for no hatch time and is stored as it is; other values, the negative one
        // too, are offsets from now.
        spider.eggToHatchTime = c.hatchInMs ? CommanBridge::getCurrentTime() + c.hatchInMs : 0;
        spider.eggToHatchTime_init = c.hatchInMs ? 180 : 0;
        Forest* forest = enter(spider);
        EXPECT_EQ(forest->getGrowthLabel()->getString(), c.growthText);
        EXPECT_FLOAT_EQ(forest->getGrowthBar()->getPercentage(), static_cast<float>(c.growth));
        EXPECT_EQ(forest->getStrengthLabel()->getString(), c.strengthText);
        EXPECT_FLOAT_EQ(forest->getStrengthBar()->getPercentage(), c.strengthBar);
    }
}

TEST_F(ForestTest, ALongStrengthTextIsScaledTo170Wide)
{
    Forest* forest = enter(forestSpider(250, 300));
    engine::Label* label = forest->getStrengthLabel();
    // The text has to be too wide to begin with, or nothing would need scaling. The content size
    // leaves the scale out, so the drawn width is the product: a text 200 wide needs a scale of
    // 0.85.
    ASSERT_GT(label->getContentSize().width, 170);
    EXPECT_NEAR(label->getContentSize().width * label->getScale(), 170, 0.01);
}

TEST_F(ForestTest, StayingInTheExitPopupStillStopsRegeneration)
{
    Forest* forest = enter(forestSpider(10, 60));
    // Entering has already stopped the timer, so it is started again here to see the popup stop
    // it.
    visitor().strengthToIncTime_init = CommanBridge::getCurrentTime();
    tapAndStep(closeButton(forest));
    ASSERT_TRUE(forest->getExitPopup().isShowing());
    // The timer stops as soon as the popup opens, before stay or leave is chosen.
    EXPECT_EQ(visitor().strengthToIncTime_init, 0);
    EXPECT_FALSE(forest->getCloseItem()->isEnabled());

    advance(0.5);
    tapAndStep(exitButton(Forest::kStayTag));
    advance(0.5);
    EXPECT_FALSE(forest->getExitPopup().isShowing());
    EXPECT_TRUE(forest->getCloseItem()->isEnabled());
    EXPECT_EQ(runningLayer<Forest>(), forest);
    EXPECT_EQ(visitor().strengthToIncTime_init, 0);
}

TEST_F(ForestTest, LeavingGoesHomeWithTheForestMusicStartedAgain)
{
    Forest* forest = enter(forestSpider());
    const size_t startsOnEntering = musicStarts();
    tapAndStep(closeButton(forest));
    advance(0.5);
    // Opening the popup has cleared the timer; starting it once more shows that leaving clears it
    // too.
    visitor().strengthToIncTime_init = CommanBridge::getCurrentTime();
    tapAndStep(exitButton(Forest::kLeaveTag));
    step();
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_EQ(musicStarts(), startsOnEntering + 1);
    EXPECT_EQ(visitor().strengthToIncTime_init, 0);
}

TEST_F(ForestTest, TheCloseButtonIsDeadUnderTheAlertAndUnderAView)
{
    Forest* forest = enter(forestSpider());
    forest->displayAlertPopup("Hello", AlertPopup::kMessage);
    advance(0.5);
    tapAndStep(closeButton(forest));
    EXPECT_FALSE(forest->getExitPopup().isShowing());

    forest->closeAlertPopup(true);
    engine::Node* view = engine::Node::create();
    forest->addChild(view, 5001);
    node_menu = view;
    tapAndStep(closeButton(forest));
    EXPECT_FALSE(forest->getExitPopup().isShowing());

    // The view is still a child of the forest. Clearing node_menu alone brings the button back, so
    // it is that pointer that decides, not what is drawn on top.
    node_menu = nullptr;
    tapAndStep(closeButton(forest));
    EXPECT_TRUE(forest->getExitPopup().isShowing());
}

// The care screen always opens the forest for a spider it shows; a stale index goes home.
TEST_F(ForestTest, AnIndexNamingNoSpiderGoesHome)
{
    currentSelectedSpider = 3;
    // Run directly, without enter, which takes a spider to visit with. The forest then gives way
    // to the home screen, which takes a step.
    runScene(Forest::createScene());
    step();
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(ForestTest, TheBackKeyDoesNothing)
{
    Forest* forest = enter(forestSpider());
    pressBackAndStep();
    EXPECT_EQ(runningLayer<Forest>(), forest);
    EXPECT_FALSE(forest->getExitPopup().isShowing());
}

TEST_F(ForestTest, ATapOnALeafJumpsTheSpiderOntoIt)
{
    Forest* forest = enter(forestSpider());
    engine::ImageView* leaf = leafToJumpTo(forest);
    ASSERT_NE(leaf, nullptr);
    const engine::Vec2 spiderOnScreen = forest->getForestSpider()->getWorldCenter();
    // The jump sound serves as a count of jumps: a tap that is dropped leaves it unchanged.
    const size_t jumpsBefore = effectCount("Spider_Jump.mp3");
    jumpTo(leaf);

    EXPECT_EQ(effectCount("Spider_Jump.mp3"), jumpsBefore + 1);
    EXPECT_NEAR(forest->getForestSpider()->getPositionX(), leaf->getPositionX(), 0.01);
    EXPECT_NEAR(forest->getForestSpider()->getPositionY(), leaf->getPositionY(), 0.01);
    // The spider stays where it was on the screen: the world slid under it.
    EXPECT_NEAR(forest->getForestSpider()->getWorldCenter().x, spiderOnScreen.x, 0.01);
    EXPECT_NEAR(forest->getForestSpider()->getWorldCenter().y, spiderOnScreen.y, 0.01);

    // Again on the leaf it stands on: nothing.
    const engine::Vec2 layerAt = forest->getForestLayer()->getPosition();
    tap(leaf);
    advance(0.35);
    EXPECT_EQ(forest->getForestLayer()->getPosition(), layerAt);
    EXPECT_EQ(effectCount("Spider_Jump.mp3"), jumpsBefore + 1);

    // A second tap during a jump is dropped: the first jump ends where it was going.
    engine::ImageView* next = leafToJumpTo(forest);
    // The second argument keeps leafToJumpTo from returning the same leaf again; a second tap on
    // that one could not be told from the first jump.
    engine::ImageView* during = leafToJumpTo(forest, next);
    ASSERT_NE(during, nullptr);
    tap(next);
    // Three steps keep the jump under way, as it needs 0.3 s to end.
    step(3);
    tap(during);
    advance(0.35);
    EXPECT_EQ(effectCount("Spider_Jump.mp3"), jumpsBefore + 2);
    EXPECT_NEAR(forest->getForestSpider()->getPositionX(), next->getPositionX(), 0.01);
    EXPECT_NEAR(forest->getForestSpider()->getPositionY(), next->getPositionY(), 0.01);
}

// Leaf taps count only with nothing over the forest.
TEST_F(ForestTest, LeafTapsAreDroppedWhileAnythingIsOverTheForest)
{
    struct Case {
        const char* name;
        std::function<void(Forest*)> cover;
    };
    // The first two covers are popups of the forest itself, the third is a view known through
    // node_menu. They are separate states, and the handler has to refuse the leaf for each of
    // them.
    const std::vector<Case> cases = {
        {"the exit popup", [](Forest* forest) { forest->displayExitPopup(); }},
        {"the alert popup", [](Forest* forest) { forest->displayAlertPopup("Hello", AlertPopup::kMessage); }},
        {"a view over the forest",
         [](Forest* forest) {
             engine::Node* view = engine::Node::create();
             forest->addChild(view, 5001);
             node_menu = view;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spiderData_var.clear();
        // A view left here by an earlier case would block the leaves by itself and hide what the
        // case's own cover does.
        node_menu = nullptr;
        Forest* forest = enter(forestSpider());
        c.cover(forest);
        step();
        const engine::Vec2 spiderAt = forest->getForestSpider()->getPosition();
        const size_t jumps = effectCount("Spider_Jump.mp3");
        // Straight through the handler: a popup's dimming would keep the touch from the leaf anyway.
        engine::ImageView* leaf = leaves(forest).back();
        forest->objectClickAction(leaf, engine::Widget::TouchEventType::Began);
        EXPECT_EQ(effectCount("Spider_Jump.mp3"), jumps);
        // Time for a whole jump, so that one started without its sound would still be seen from
        // the spider's position.
        advance(0.35);
        EXPECT_EQ(forest->getForestSpider()->getPosition(), spiderAt);
    }
}

}  // namespace
