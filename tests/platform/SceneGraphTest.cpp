/*
 * Runs the engine's node tree, text measuring, menu layout and picture lookup through small scenes
 * and checks the results by exact numbers. Tests on EngineTest build nodes under scene(), often
 * with addBox, and move time on with test::step or test::advance. Node lifetime depends on those
 * frames: a freshly created or just removed node lives until the current frame ends. Picture sizes
 * are registered by name before a sprite or menu item asks for them, so expected sizes come from
 * the test itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Action.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Sprite.h"

using namespace engine;

namespace {

// Transforms go through float trigonometry, so points are compared within a thousandth of a unit,
// not exactly.
void expectNear(Vec2 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_F(EngineTest, WeakRefReadsNullOnceTheNodeIsFreed)
{
    Node* node = Node::create();
    WeakRef<Node> weak(node);
    scene()->addChild(node);
    test::step();
    EXPECT_EQ(weak.get(), node);  // held by its parent
    node->removeFromParent();
    EXPECT_EQ(weak.get(), node);  // the parent's reference waits for the end of the frame
    test::step();
    EXPECT_EQ(weak.get(), nullptr);
}

// After the first step the reference from creation is gone, so only the holder keeps the object
// alive. Freeing the holder must then free it too.
TEST_F(EngineTest, UserObjectStaysAliveWithItsNode)
{
    Node* holder = addBox(1, 1);
    Node* kept = Node::create();
    WeakRef<Node> weak(kept);
    holder->setUserObject(kept);
    test::step();
    ASSERT_TRUE(weak);
    holder->removeFromParent();
    test::step();
    EXPECT_FALSE(weak);
}

TEST_F(EngineTest, ChildrenSortByZThenInsertionAndZCanChange)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene()->addChild(a, 5, "a");
    scene()->addChild(b, -1, "b");
    scene()->addChild(c, 5, "c");
    auto names = [&] {
        std::string out;
        for (Node* n : scene()->getChildren()) out += n->getName();
        return out;
    };
    EXPECT_EQ(names(), "bac");
    // The value is the 5 it already had, yet the call still moves the node behind "c".
    a->setLocalZOrder(5);  // a changed z puts the node last among its equals
    EXPECT_EQ(names(), "bca");
    c->setLocalZOrder(-2);
    EXPECT_EQ(names(), "cba");
    EXPECT_EQ(scene()->getChildByName("b"), b);
    c->setTag(7);
    EXPECT_EQ(scene()->getChildByTag(7), c);
    EXPECT_EQ(scene()->getChildByTag(8), nullptr);
}

// Cleanup happens inside removeFromParent, before any frame passes. The child may still be read
// here because the subtree is freed only at the end of the frame; after the advance only the
// counter is touched.
TEST_F(EngineTest, RemovingWithCleanupStopsTheSubtreesActionsAndTimers)
{
    Node* parent = addBox(10, 10);
    Node* child = addBox(10, 10, parent);
    int fired = 0;
    child->schedule([&](float) { ++fired; }, 0.1f, "tick");
    child->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isRunning());
    test::advance(1);
    EXPECT_EQ(fired, 0);
}

TEST_F(EngineTest, TransformsCombinePositionAnchorScaleAndClockwiseRotation)
{
    Node* parent = addBox(200, 100);
    parent->setPosition(500, 500);
    parent->setRotation(90);
    Node* child = addBox(40, 20, parent);
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(100, 0);
    child->setScale(2, 3);

    // Rotating clockwise by 90 turns the parent's +x into world -y.
    expectNear(parent->convertToWorldSpace({100, 0}), {500, 400});
    expectNear(child->getWorldCenter(), {500, 400});
    // The corner lies (-20, -10) from the child's centre, which scales to (-40, -30). Turning
    // clockwise by 90 maps (x, y) to (y, -x), giving (-30, 40).
    expectNear(child->convertToWorldSpace({0, 0}), {500 - 30, 400 + 40});
    Vec2 world{512, 377};
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
    expectNear(child->convertToNodeSpaceAR(child->getWorldCenter()), {0, 0});

    // The box is in the parent's space, so the parent's rotation plays no part: 40x20 scaled to
    // 80x60 around (100, 0) starts at (60, -30).
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 60, 1e-3);
    EXPECT_NEAR(box.getMinY(), -30, 1e-3);
    EXPECT_NEAR(box.size.width, 80, 1e-3);
    EXPECT_NEAR(box.size.height, 60, 1e-3);
}

// Each code point is 0.6 of the font size wide and each line is one font size high, so "Hello" at
// 10 is 5 * 6 = 30 by 10. A fixed dimension of 0 is measured; any other is returned as given, even
// when a word is wider.
TEST(TextMetricsTest, DeterministicWidthsLinesAndFixedDimensions)
{
    struct Case {
        std::string text;
        float size;
        Size fixed;
        Size expected;
        size_t lines;
    };
    const Case cases[] = {
        {"Hello", 10, {}, {30, 10}, 1},
        {"", 10, {}, {0, 10}, 1},
        {"ab\nabcd", 10, {}, {24, 20}, 2},
        {"\xC3\xA9t\xC3\xA9", 10, {}, {18, 10}, 1},  // code points, not bytes
        {"aaa bbb ccc", 10, {45, 0}, {45, 20}, 2},   // "aaa bbb" is 42 wide
        {"aaaaaaaaaa b", 10, {30, 0}, {30, 20}, 2},  // a long word stands alone
        {"aaa bbb", 10, {100, 300}, {100, 300}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Size measured = TextMetrics::measure(c.text, c.size, c.fixed);
        EXPECT_FLOAT_EQ(measured.width, c.expected.width);
        EXPECT_FLOAT_EQ(measured.height, c.expected.height);
        EXPECT_EQ(TextMetrics::lines(c.text, c.size, c.fixed.width).size(), c.lines);
    }
}

TEST_F(EngineTest, MenuAlignsItsItemsInARowCentredOnItsOrigin)
{
    Pictures::get().setSize("Narrow.png", 100, 50);
    Pictures::get().setSize("Wide.png", 300, 50);
    MenuItemImage* first = MenuItemImage::create("Narrow.png", "");
    MenuItemImage* second = MenuItemImage::create("Narrow.png", "");
    MenuItemImage* third = MenuItemImage::create("Wide.png", "");
    second->setScale(2);  // 200 wide on screen
    // The alignment has to overwrite this position, the y value included.
    first->setPosition(7, 9);
    Menu* menu = Menu::create(first, second, third);
    scene()->addChild(menu);

    // 100 + 10 + 200 + 10 + 300 = 620 wide, from -310 to 310.
    menu->alignItemsHorizontallyWithPadding(10);
    // Items are placed by their centres: the first is -310 + 50 = -260, the second starts at -200
    // and centres on -100, and the third starts at 10 and centres on 160.
    expectNear(first->getPosition(), {-260, 0});
    expectNear(second->getPosition(), {-100, 0});
    expectNear(third->getPosition(), {160, 0});
}

TEST_F(EngineTest, LabelContentSizeFollowsTextAndDimensions)
{
    Label* label = Label::createWithTTF("Coins", "ARLRDBD.TTF", 50);
    // At size 50 a character is 30 wide, so 5 characters give 150 and the 11 below give 330.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 150);
    label->setString("Coins: 1000");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 330);
    label->setDimensions(200, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
    // "Coins: 1000" does not fit into 200, so it breaks at the space into two lines of 50.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 100);
}

TEST_F(EngineTest, MissingPictureGivesPlaceholderOrNullWhenStrict)
{
    Pictures::get().setSize("Known.png", 64, 32);
    Pictures::get().markMissing("Gone.png");

    Sprite* known = Sprite::create("Known.png");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->getContentSize(), Size(64, 32));
    EXPECT_NE(Sprite::create("Gone.png"), nullptr);

    Pictures::get().setStrict(true);
    EXPECT_EQ(Sprite::create("Gone.png"), nullptr);
    // A refused picture leaves the sprite with the one it had.
    EXPECT_FALSE(known->setPicture("Gone.png"));
    EXPECT_EQ(known->getPicture(), "Known.png");
}

}  // namespace
