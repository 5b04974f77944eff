/*
 * Sends simulated touches and back-key presses through the engine's dispatcher and checks who
 * receives them. The tests build menus and listeners in the scene, then press, move and lift at
 * world coordinates, while button callbacks record themselves in the fixture for the assertions to
 * read. The press decides who owns a touch, and later moves and the lift go to that owner, so the
 * order of adding nodes and pressing matters. Several tests change the tree, the scene or the
 * claim while the finger is still down.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Pictures.h"

using namespace engine;

namespace {

class TouchTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Fixes the button's hit area, on which the offsets in the tests rely: 50 to either side
        // of the centre, 25 above and below.
        Pictures::get().setSize("Button.png", 100, 50);
    }

    // A menu at the origin of `parent` holding one button at `position`.
    MenuItemImage* addButton(Vec2 position, Node* parent = nullptr)
    {
        MenuItemImage* item = MenuItemImage::create("Button.png", "Button_Pressed.png", [this](Ref* sender) {
            taps.push_back(static_cast<MenuItemImage*>(sender));
            selectedDuringCallback = static_cast<MenuItem*>(sender)->isSelected();
        });
        item->setPosition(position);
        (parent ? parent : scene())->addChild(Menu::create(item));
        return item;
    }

    // Tapped items in callback order, so a test can tell both how many taps fired and which item
    // took each.
    std::vector<MenuItemImage*> taps;
    // Starts as true, so an expected false can only come from a callback that ran and found the
    // item unselected.
    bool selectedDuringCallback = true;
};

TEST_F(TouchTest, MenuHitsThroughTransformsAndIgnoresHiddenDisabledOrScaledAway)
{
    Node* panel = addBox(400, 400);
    panel->setPosition(500, 500);
    panel->setScale(2);
    panel->setRotation(90);
    MenuItemImage* item = addButton({100, 100}, panel);

    // The item's 100, 100 doubles to 200, 200, the clockwise quarter turn makes it 200, -200, and
    // the panel's 500, 500 brings it to 700, 300. It is read once here because the blockers below
    // alter the transforms it comes from.
    Vec2 centre = item->getWorldCenter();
    EXPECT_NEAR(centre.x, 700, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    test::tapAt({centre.x + 45, centre.y});  // inside: the button is 100 tall after rotation and scale
    EXPECT_EQ(taps.size(), 1u);
    // The button's 50-high side lies along world x after the turn and doubles to 100, so its edge
    // is 50 from the centre: 45 hits and 60 misses.
    test::tapAt({centre.x + 60, centre.y});
    EXPECT_EQ(taps.size(), 1u);

    struct Blocker {
        const char* what;
        std::function<void(bool)> apply;
    };
    const Blocker blockers[] = {
        {"disabled", [&](bool on) { item->setEnabled(!on); }},
        {"hidden ancestor", [&](bool on) { panel->setVisible(!on); }},
        {"ancestor at scale 0", [&](bool on) { panel->setScale(on ? 0 : 2); }},
        {"item at scale y 0", [&](bool on) { item->setScaleY(on ? 0 : 1); }},
    };
    // Each blocker is on only for its own tap, so a count that stays at 1 is due to that blocker
    // alone.
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.what);
        b.apply(true);
        test::tapAt(centre);
        b.apply(false);
        EXPECT_EQ(taps.size(), 1u);
    }
    EXPECT_TRUE(test::tap(item));
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(TouchTest, MenuUnselectsBeforeTheCallbackAndCallsOnlyIfStillOverTheItem)
{
    MenuItemImage* item = addButton({540, 960});
    test::touchDown({540, 960});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getDisplayedImage(), "Button_Pressed.png");
    test::touchMove({800, 960});
    EXPECT_FALSE(item->isSelected());
    test::touchUp({800, 960});
    EXPECT_TRUE(taps.empty());

    // The finger ends 20 right and 10 up, within the 50 by 25 half extents, so the movement does
    // not cost the tap.
    test::drag({540, 960}, {560, 970});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_FALSE(selectedDuringCallback);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(TouchTest, OnlyTheDisabledPictureIsDrawnAtItsOwnOpacity)
{
    MenuItemImage* item = MenuItemImage::create("Button.png", "Button.png", "Button.png");
    item->setDisabledImageOpacity(200);
    item->setOpacity(0);
    EXPECT_EQ(item->getDisplayedImageOpacity(), 0);
    item->setEnabled(false);
    EXPECT_EQ(item->getDisplayedImageOpacity(), 200);

    MenuItemImage* withoutDisabledPicture = MenuItemImage::create("Button.png", "Button.png");
    withoutDisabledPicture->setDisabledImageOpacity(200);
    withoutDisabledPicture->setEnabled(false);
    EXPECT_EQ(withoutDisabledPicture->getDisplayedImageOpacity(), 255);
}

TEST_F(TouchTest, FrontMostClaimantWinsAndSwallowsUnlessToldNot)
{
    MenuItemImage* back = addButton({540, 960});
    // Added later at the same spot, so it lies in front.
    MenuItemImage* front = addButton({540, 960});
    std::vector<std::string> seen;
    auto frame = std::make_shared<AllTouchesListener>();
    frame->onBegan = [&](const std::vector<Touch>&) { seen.push_back("frame began"); };
    frame->onEnded = [&](const std::vector<Touch>&) { seen.push_back("frame ended"); };
    scene()->addTouchListener(frame);

    test::tapAt({540, 960});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], front);
    EXPECT_EQ(seen, (std::vector<std::string>{"frame began", "frame ended"}));  // never consumed

    auto watcher = std::make_shared<TouchClaimListener>();
    int watched = 0;
    // The count is at least 1 after the increment, so this claims each touch while counting it.
    watcher->onBegan = [&](const Touch&) { return ++watched > 0; };
    watcher->swallowTouches = false;
    // The box is only 1 by 1, yet its listener is offered a touch at 540, 960: claim listeners are
    // not limited to their node's area.
    Node* overlay = addBox(1, 1);
    overlay->addClaimListener(watcher);
    test::tapAt({540, 960});
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[1], front);
    (void)back;
}

TEST_F(TouchTest, CallbackRemovingItsOwnMenuIsHarmless)
{
    Node* popup = addBox(1080, 1920);
    MenuItemImage* close = MenuItemImage::create("Button.png", "", [&](Ref*) { popup->removeFromParent(); });
    close->setPosition(540, 960);
    popup->addChild(Menu::create(close));
    WeakRef<Node> weak(popup);
    EXPECT_TRUE(test::tap(close));
    EXPECT_TRUE(weak);  // still alive until the frame ends
    test::step();
    EXPECT_FALSE(weak);
    // Taps the same spot once the popup is destroyed, to check that the dispatcher no longer
    // reaches for it.
    test::tapAt({540, 960});
}

TEST_F(TouchTest, MenuRemovedMidTouchGetsNoTap)
{
    MenuItemImage* item = addButton({540, 960});
    Node* menu = item->getParent();
    menu->retain();  // still alive, only off the screen, kept to be shown again
    test::touchDown({540, 960});
    menu->removeFromParentAndCleanup(false);
    test::touchUp({540, 960});
    EXPECT_TRUE(taps.empty());
    menu->release();
}

// The screen changes under a finger: lifting it reaches nothing on the new screen.
TEST_F(TouchTest, TouchBegunInTheOldSceneDoesNotReachTheNewOne)
{
    MenuItemImage* old = addButton({540, 960});
    test::touchDown({540, 960});
    ASSERT_TRUE(old->isSelected());

    Director::get().replaceScene(Scene::create());
    // Lets the swap take effect while the finger is still down, so that the nodes added next
    // belong to the new scene.
    test::step();
    MenuItemImage* fresh = addButton({540, 960});
    std::vector<std::string> seen;
    auto frame = std::make_shared<AllTouchesListener>();
    frame->onMoved = [&](const std::vector<Touch>&) { seen.push_back("moved"); };
    frame->onEnded = [&](const std::vector<Touch>&) { seen.push_back("ended"); };
    scene()->addTouchListener(frame);
    auto claimer = std::make_shared<TouchClaimListener>();
    claimer->onMoved = [&](const Touch&) { seen.push_back("claim moved"); };
    claimer->onEnded = [&](const Touch&) { seen.push_back("claim ended"); };
    addBox(1080, 1920)->addClaimListener(claimer);

    test::touchMove({540, 950});
    test::touchUp({540, 960});
    EXPECT_TRUE(taps.empty());
    EXPECT_FALSE(fresh->isSelected());
    // The streamed front() is evaluated only if the check fails, so it never runs on an empty
    // vector.
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST_F(TouchTest, TransferredClaimCancelsTheChildAndFeedsTheNewOwner)
{
    MenuItemImage* item = addButton({540, 960});
    Node* list = addBox(1080, 1920);
    // Without an onBegan the scroller does not take the press itself, which leaves the button to
    // be selected first although the list box is in front.
    auto scroller = std::make_shared<TouchClaimListener>();
    std::vector<float> moves;
    scroller->onMoved = [&](const Touch& t) { moves.push_back(t.location.y); };
    list->addClaimListener(scroller);

    test::touchDown({540, 960});
    ASSERT_TRUE(item->isSelected());
    EXPECT_TRUE(Director::get().touchDispatcher().transferClaim(0, scroller, list));
    EXPECT_FALSE(item->isSelected());
    test::touchMove({540, 900});
    // The finger lifts right over the button, so the missing tap comes from the cancelled claim
    // and not from the position.
    test::touchUp({540, 960});
    EXPECT_EQ(moves, std::vector<float>{900});
    EXPECT_TRUE(taps.empty());
}

TEST_F(TouchTest, BackKeyReachesEveryKeyListener)
{
    int backs = 0;
    for (int i = 0; i < 2; ++i) {
        auto listener = std::make_shared<KeyListener>();
        // Adds 1 for the back key and 0 for other codes. A total of 2 shows that neither listener
        // consumes the key.
        listener->onKeyReleased = [&](int code) { backs += code == kKeyBack; };
        addBox(1, 1)->addKeyListener(listener);
    }
    test::pressBack();
    EXPECT_EQ(backs, 2);
}

}  // namespace
