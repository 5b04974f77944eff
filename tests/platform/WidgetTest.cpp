/*
 * Checks the engine's widgets, above all the scrolling list, by simulating touches and reading
 * back layout, scroll offset and recorded events. One fixture resets the engine and runs an empty
 * scene; a second one builds on it with a list of five items whose touch phases and selections are
 * logged. Expected positions are worked out from the list's padding, margin and item height, so
 * changing those constants shifts the numbers in the tests. Dragging up raises the scroll offset
 * and moves the items up by the same amount. The remaining tests cover buttons, check boxes, edit
 * boxes and how widgets share touches with menus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"
#include "platform/engine/Widget.h"

namespace {

using engine::Vec2;
using engine::Widget;
using Phase = Widget::TouchEventType;

// The engine's state is global, so it is reset both before and after each test; otherwise nodes
// and listeners of one test could catch the touches of the next.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::resetForTests();
        scene = engine::Scene::create();
        engine::Director::get().runWithScene(scene);
    }
    void TearDown() override { engine::resetForTests(); }

    engine::Scene* scene = nullptr;
};

// A list of five 400-high items at (0, 500), 1000 high: item i records its touch phases.
class ListViewTest : public WidgetTest {
protected:
    // The list covers world y 500 to 1500. At offset 0 the items span 1480 to 1080, 1070 to 670,
    // 660 to 260 and so on, which means that item 2 is cut by the lower edge and items 3 and 4
    // start out of sight.
    static constexpr float kListY = 500;
    static constexpr float kListHeight = 1000;
    static constexpr float kItemHeight = 400;

    void SetUp() override
    {
        WidgetTest::SetUp();
        list = engine::ListView::create();
        list->setContentSize({1080, kListHeight});
        list->setPosition(0, kListY);
        // Left, top, right, bottom. The top 20 and bottom 100 count towards the scrollable height.
        list->setPadding(13, 20, 0, 100);
        list->setItemsMargin(10);
        // Without bounce the offset stops exactly at its limits, so the tests can compare it right
        // after a drag.
        list->setBounceEnabled(false);
        list->addEventListener([this](engine::Ref*, engine::ListView::EventType type) {
            if (type == engine::ListView::EventType::SelectedItemEnd) selections.push_back(list->getCurSelectedIndex());
        });
        // Must be sized before the items exist, because their listeners index into it.
        phases.resize(5);
        for (int i = 0; i < 5; ++i) {
            Widget* item = Widget::create();
            item->setContentSize({1000, kItemHeight});
            item->setTouchEnabled(true);
            item->addTouchEventListener([this, i](engine::Ref*, Phase phase) { phases[i].push_back(phase); });
            list->pushBackCustomItem(item);
        }
        scene->addChild(list);
    }

    // The world centre of item i at the list's current offset.
    Vec2 centreOf(int i) const { return list->getItem(i)->getWorldCenter(); }

    // Belongs to the scene once added; the fixture only keeps the pointer for the tests to use.
    engine::ListView* list = nullptr;
    std::vector<std::vector<Phase>> phases;
    std::vector<int> selections;
};

TEST_F(ListViewTest, ItemsAreLaidOutFromTheTopWithPaddingAndMargins)
{
    const float listTop = kListY + kListHeight;
    for (int i = 0; i < 5; ++i) {
        const engine::Rect box = list->getItem(i)->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMinX(), 13);
        // Converts the item's top-left corner to world space. For item 2 that is 1500 - 20 - 2 x
        // 410 = 660.
        EXPECT_FLOAT_EQ(list->getItem(i)->convertToWorldSpace({0, kItemHeight}).y,
                        listTop - 20 - static_cast<float>(i) * (kItemHeight + 10))
            << "item " << i;
    }
}

TEST_F(ListViewTest, ScrollOffsetIsClampedAtBothEnds)
{
    // 20 + 5 x 400 + 4 x 10 + 100 = 2160 of content in a 1000-high list.
    const float maxOffset = 1160;
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), maxOffset);

    engine::test::drag({540, 1400}, {540, 900});  // pulling down at the top
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);

    // Each drag moves the finger up 850. Two ask for 1700 in total, so the second one runs into
    // the limit of 1160 after another 310.
    engine::test::drag({540, 600}, {540, 1450});
    engine::test::drag({540, 600}, {540, 1450});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), maxOffset);
    EXPECT_FLOAT_EQ(list->getItem(4)->convertToWorldSpace({0, 0}).y, kListY + 100)
        << "last item above the bottom padding";

    const struct {
        float asked, expected;
    } cases[] = {{-50, 0}, {300, 300}, {5000, maxOffset}};
    for (const auto& c : cases) {
        list->setScrollOffset(c.asked);
        EXPECT_FLOAT_EQ(list->getScrollOffset(), c.expected) << "asked " << c.asked;
    }
    // Brings the item's top to the list's top edge: 20 of padding, item 0 and one margin make 430.
    list->jumpToItem(1);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 20 + kItemHeight + 10);
    // Item 4 starts 20 + 4 x 410 = 1660 down the content, further than the list can scroll, so the
    // jump stops at the limit.
    list->jumpToItem(4);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), maxOffset);
}

TEST_F(ListViewTest, RemovingItemsLaysTheRestOutAgainAndKeepsTheOffsetInRange)
{
    engine::test::tapAt(centreOf(2));
    // Kept as a pointer because the item's index changes from 1 to 0 further down, and the test
    // then checks that it is still the same object.
    engine::Widget* second = list->getItem(1);
    list->setScrollOffset(list->getMaxScrollOffset());

    list->removeItem(4);
    list->removeItem(7);  // not an item: nothing happens
    // 20 + 4 x 400 + 3 x 10 + 100 = 1750 of content in a 1000-high list.
    EXPECT_EQ(list->getItemCount(), 4);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 750);
    // The offset stood at 1160, the limit with five items. Removing one lowers the limit to 750
    // and must pull the offset down with it, or the list would show empty space past its end.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 750);
    EXPECT_FLOAT_EQ(list->getItem(3)->convertToWorldSpace({0, 0}).y, kListY + 100);

    list->removeItem(0);
    // Scrolls back to the top, where the new first item's upper edge must lie just below the top
    // padding, at 1480.
    list->setScrollOffset(0);
    EXPECT_EQ(list->getItem(0), second);
    EXPECT_FLOAT_EQ(second->convertToWorldSpace({0, kItemHeight}).y, kListY + kListHeight - 20);

    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    engine::test::drag({540, 600}, {540, 1400});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0) << "an empty list does not scroll";
}

TEST_F(ListViewTest, ChangesInsideABatchAreLaidOutWhenTheLastBatchEnds)
{
    {
        // The batch lasts as long as this object, so it needs a name: an unnamed temporary would
        // be destroyed at the semicolon and end the batch at once.
        const engine::ListView::LayoutBatch outer(list);
        list->removeAllItems();
        {
            const engine::ListView::LayoutBatch inner(list);
            for (int i = 0; i < 3; ++i) {
                Widget* item = Widget::create();
                item->setContentSize({1000, kItemHeight});
                list->pushBackCustomItem(item);
            }
        }
        // The inner batch has ended here but the outer one is still open, so this removal belongs
        // to the same batch as the additions. Three items added and one removed leave two.
        list->removeItem(0);
    }
    // 20 + 2 x 400 + 10 + 100 = 930 of content fills the 1000-high list from its top.
    EXPECT_EQ(list->getItemCount(), 2);
    // Content shorter than the list gives a limit of 0 rather than the negative 930 - 1000 = -70.
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(list->getItem(i)->convertToWorldSpace({0, kItemHeight}).y,
                        kListY + kListHeight - 20 - static_cast<float>(i) * (kItemHeight + 10))
            << "item " << i;
}

TEST_F(ListViewTest, DragPastTheThresholdScrollsAndCancelsTheItemsTouch)
{
    const Vec2 start = centreOf(0);
    engine::test::touchDown(start);
    engine::test::touchMove(start + Vec2(0, 5));  // within the threshold: still the item's
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);

    // Going past the threshold hands the touch from the item to the list: the item gets Cancelled,
    // and neither the later move nor the lift reaches it.
    engine::test::touchMove(start + Vec2(0, 100));
    engine::test::touchMove(start + Vec2(0, 200));
    engine::test::touchUp(start + Vec2(0, 200));

    EXPECT_EQ(phases[0], (std::vector<Phase>{Phase::Began, Phase::Moved, Phase::Cancelled}));
    // The offset matches the finger's whole way from the press, 200, so the distance covered
    // before the threshold is not lost.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 200);
    EXPECT_TRUE(selections.empty()) << "a drag selects nothing";
}

TEST_F(ListViewTest, TapOnAnItemEndsItsTouchAndSelectsIt)
{
    engine::test::tapAt(centreOf(1));
    EXPECT_EQ(phases[1], (std::vector<Phase>{Phase::Began, Phase::Ended}));
    EXPECT_EQ(selections, std::vector<int>{1});
}

TEST_F(ListViewTest, DisabledListNeitherScrollsNorPassesTouches)
{
    // Only the list is disabled. The items are still enabled themselves, so their silence shows
    // that the list's state governs its children.
    list->setEnabled(false);
    engine::test::tapAt(centreOf(0));
    engine::test::drag(centreOf(0), centreOf(0) + Vec2(0, 300));

    for (const auto& itemPhases : phases) EXPECT_TRUE(itemPhases.empty());
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
    EXPECT_TRUE(selections.empty());
}

TEST_F(ListViewTest, TouchOutsideTheListNeverReachesAnItemThatReachesThere)
{
    // Item 2 spans y 660 down to 260, past the list's bottom edge at 500.
    engine::test::tapAt({540, 300});
    EXPECT_TRUE(phases[2].empty());

    engine::test::tapAt({540, 600});
    EXPECT_EQ(phases[2], (std::vector<Phase>{Phase::Began, Phase::Ended}));
}

TEST_F(ListViewTest, MenuInsideAnItemFollowsTheListsDragsAndClipping)
{
    int activations = 0;
    engine::MenuItemImage* button = engine::MenuItemImage::create(
        "Matches_Box_Leave_02.png", "Matches_Box_Leave_02.png", [&](engine::Ref*) { ++activations; });
    button->setContentSize({200, 200});
    // Relative to the item's lower-left corner. With item 2 starting at world y 260, the button's
    // centre is at 560 and it spans 460 to 660, across the list's lower edge at 500.
    button->setPosition(500, 300);
    engine::Menu* menu = engine::Menu::create(button);
    menu->setPosition(0, 0);
    list->getItem(2)->addChild(menu);

    // Item 2 reaches below the list; its button's lower part lies outside the list's rectangle.
    engine::test::tapAt(button->convertToWorldSpace({100, 20}));
    EXPECT_EQ(activations, 0);

    const Vec2 centre = button->getWorldCenter();
    // The button travels up with the finger and is still under it at the end. The lack of an
    // activation therefore comes from the list taking over the touch, not from the finger leaving
    // the button.
    engine::test::drag(centre, centre + Vec2(0, 300));
    EXPECT_EQ(activations, 0) << "a drag is the list's, not the button's";
    EXPECT_FALSE(button->isSelected());
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 300);

    // The centre is read again because the scroll moved the button up by 300, from 560 to 860.
    engine::test::tapAt(button->getWorldCenter());
    EXPECT_EQ(activations, 1);
}

TEST_F(ListViewTest, DragOverItemsThatTakeNoTouchesScrollsTheList)
{
    // With no item claiming the press, the list must take it on its own instead of taking it over
    // from a child.
    for (Widget* item : list->getItems()) item->setTouchEnabled(false);
    engine::test::drag({540, 900}, {540, 1200});
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 300);
}

// Widgets are placed by their centre, containers by their lower-left corner.
TEST_F(WidgetTest, WidgetsArePlacedByTheirCentreAndContainersByTheirCorner)
{
    const struct {
        const char* name;
        Widget* widget;
        Vec2 anchor;
    } cases[] = {
        {"widget", Widget::create(), {0.5f, 0.5f}},
        {"image view", engine::ImageView::create(), {0.5f, 0.5f}},
        {"button", engine::Button::create(""), {0.5f, 0.5f}},
        {"check box", engine::CheckBox::create("", ""), {0.5f, 0.5f}},
        {"edit box", engine::EditBox::create({200, 100}), {0.5f, 0.5f}},
        {"layout", engine::Layout::create(), {0, 0}},
        {"list view", engine::ListView::create(), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.widget->getAnchorPoint(), c.anchor);
    }
}

TEST_F(WidgetTest, TouchReleasedOffTheButtonIsCancelledNotEnded)
{
    engine::Button* button = engine::Button::create("Gems_Buy.png", "Gems_Buy_Pressed.png");
    ASSERT_NE(button, nullptr);
    button->setContentSize({200, 100});
    button->setPosition(400, 400);
    std::vector<Phase> seen;
    button->addTouchEventListener([&](engine::Ref*, Phase phase) { seen.push_back(phase); });
    scene->addChild(button);

    const Vec2 centre = button->getWorldCenter();
    engine::test::touchDown(centre);
    EXPECT_EQ(button->getDisplayedPicture(), "Gems_Buy_Pressed.png");
    // 500 to the right is well beyond the half width of 100. The button still receives the move,
    // since it keeps the touch until the finger lifts, and only the release becomes Cancelled.
    engine::test::touchMove(centre + Vec2(500, 0));
    engine::test::touchUp(centre + Vec2(500, 0));

    EXPECT_EQ(seen, (std::vector<Phase>{Phase::Began, Phase::Moved, Phase::Cancelled}));
    EXPECT_EQ(button->getDisplayedPicture(), "Gems_Buy.png");
}

// A button taken off the screen while the finger is on it, kept for later or cleaned up:
// lifting the finger taps nothing.
TEST_F(WidgetTest, WidgetRemovedMidTouchGetsNoTap)
{
    for (bool cleanup : {false, true}) {
        SCOPED_TRACE(cleanup);
        engine::Button* button = engine::Button::create("Gems_Buy.png", "Gems_Buy_Pressed.png");
        button->setContentSize({200, 100});
        button->setPosition(400, 400);
        std::vector<Phase> seen;
        button->addTouchEventListener([&](engine::Ref*, Phase phase) { seen.push_back(phase); });
        scene->addChild(button);
        button->retain();  // still alive, only off the screen

        const Vec2 centre = button->getWorldCenter();
        engine::test::touchDown(centre);
        button->removeFromParentAndCleanup(cleanup);
        engine::test::touchUp(centre);

        // Counts only Ended, the phase that means a tap. Whether a Cancelled arrives is left open,
        // as the two ways of removing may differ there.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), Phase::Ended), 0);
        button->release();
    }
}

TEST_F(WidgetTest, WidgetsAndMenusShareTheFrontMostFirstDispatch)
{
    // The first four flags set up the scene and the last two state the outcome. In the fourth row
    // the image is in front and takes touches without swallowing them, so one tap reaches both the
    // image and the menu item.
    const struct {
        const char* name;
        bool imageInFront, touchEnabled, swallows, enabled;
        bool imageTouched, itemTapped;
    } cases[] = {
        {"image behind the menu", false, true, true, true, false, true},
        {"image in front", true, true, true, true, true, false},
        {"image in front taking no touches", true, false, true, true, false, true},
        {"image in front passing touches on", true, true, false, true, true, true},
        {"disabled image in front", true, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        // Begins each case with a reset engine and a new scene. Otherwise the nodes of earlier
        // cases would still lie at the same spot and catch the tap, and their listeners would
        // refer to locals that are gone.
        SetUp();
        int itemTaps = 0;
        std::vector<Phase> seen;
        engine::MenuItemImage* item =
            engine::MenuItemImage::create("Gems_Buy.png", "Gems_Buy_Pressed.png", [&](engine::Ref*) { ++itemTaps; });
        item->setContentSize({200, 200});
        item->setPosition(540, 960);
        engine::ImageView* image = engine::ImageView::create();
        image->setContentSize({300, 300});
        image->setPosition(540, 960);
        image->setTouchEnabled(c.touchEnabled);
        image->setSwallowTouches(c.swallows);
        image->setEnabled(c.enabled);
        image->addTouchEventListener([&](engine::Ref*, Phase phase) { seen.push_back(phase); });
        // Siblings added later lie in front, so the menu goes in before the image or after it,
        // depending on the case. The 300-wide image covers the 200-wide item completely.
        if (c.imageInFront) scene->addChild(engine::Menu::create(item));
        scene->addChild(image);
        if (!c.imageInFront) scene->addChild(engine::Menu::create(item));

        // Asked beforehand, without a touch, the dispatcher names what the tap then reaches.
        const std::vector<engine::Node*> claimants =
            engine::Director::get().touchDispatcher().claimantsAt({540, 960});
        EXPECT_EQ(std::count(claimants.begin(), claimants.end(), image), c.imageTouched ? 1 : 0) << c.name;
        // Looks for the item's parent because the menu, not the item, is what claims touches.
        EXPECT_EQ(std::count(claimants.begin(), claimants.end(), item->getParent()), c.itemTapped ? 1 : 0) << c.name;
        engine::test::tapAt({540, 960});
        EXPECT_EQ(!seen.empty(), c.imageTouched) << c.name;
        EXPECT_EQ(itemTaps, c.itemTapped ? 1 : 0) << c.name;
    }
}

TEST_F(WidgetTest, DisabledButtonShowsItsDisabledPictureAndIgnoresTaps)
{
    const struct {
        const char* disabledPicture;
        const char* shown;
    } cases[] = {
        {"Gems_Buy_Disabled.png", "Gems_Buy_Disabled.png"},
        {"", "Gems_Buy.png"},
    };
    for (const auto& c : cases) {
        engine::Button* button = engine::Button::create("Gems_Buy.png", "Gems_Buy_Pressed.png", c.disabledPicture);
        ASSERT_NE(button, nullptr);
        button->setPosition(400, 400);
        int events = 0;
        button->addTouchEventListener([&](engine::Ref*, Phase) { ++events; });
        scene->addChild(button);
        button->setEnabled(false);
        EXPECT_EQ(button->getDisplayedPicture(), c.shown);
        engine::test::tapAt(button->getWorldCenter());
        EXPECT_EQ(events, 0);
        EXPECT_EQ(button->getDisplayedPicture(), c.shown) << "a tap does not press a disabled button";
        // The next case puts its button at the same place, so this one has to leave first.
        button->removeFromParent();
    }
}

TEST_F(WidgetTest, CheckBoxFiresOnlyOnTapsAndNotWhenSetFromCode)
{
    engine::CheckBox* box = engine::CheckBox::create(
        {"Setting_Off.png", "Setting_On.png", "Setting_On.png", "Setting_Off.png", "Setting_On.png"});
    ASSERT_NE(box, nullptr);
    box->setZoomScale(0);
    box->setPosition(880, 1239);
    std::vector<engine::CheckBox::EventType> events;
    box->addEventListener([&](engine::Ref*, engine::CheckBox::EventType type) { events.push_back(type); });
    scene->addChild(box);

    // Ends unselected, so the first tap below has to select the box.
    box->setSelected(true);
    box->setSelected(false);
    EXPECT_TRUE(events.empty());

    engine::test::tap(box);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(events, std::vector<engine::CheckBox::EventType>{engine::CheckBox::EventType::Selected});

    box->setEnabled(false);
    // Had this tap counted, it would have cleared the box, which the previous tap left selected.
    engine::test::tap(box);
    EXPECT_TRUE(box->isSelected()) << "a disabled box ignores taps";
    EXPECT_EQ(events.size(), 1u);

    box->setEnabled(true);
    engine::test::tap(box);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events.back(), engine::CheckBox::EventType::Unselected);
}

TEST_F(WidgetTest, EditBoxLimitsTypedTextButNotTextSetFromCode)
{
    engine::EditBox* box = engine::EditBox::create({409, 80});
    box->setMaxLength(10);
    box->setInputMode(engine::EditBox::InputMode::SingleLine);
    box->setPosition(405, 690);
    scene->addChild(box);

    // 22 characters against a limit of 10: text set from code is kept whole.
    box->setText("A name longer than ten");
    EXPECT_EQ(box->getText(), "A name longer than ten");

    // Typing appends to the existing text, so the box is emptied first to give the limit its full
    // ten characters.
    box->setText("");
    engine::test::tap(box);
    ASSERT_EQ(engine::EditBox::getEditing(), box);
    // Seven letters, a space and "sp" make ten characters. The four accented letters take two
    // bytes each in UTF-8, so the result is 14 bytes long, and a limit in bytes would have cut it
    // sooner.
    engine::EditBox::getEditing()->typeText("Ünïcödé spider");
    EXPECT_EQ(box->getText(), "Ünïcödé sp") << "ten characters, not ten bytes";

    box->setText("abc");
    // The box is still being edited since the tap above. The line break ends the edit, so "fg" is
    // dropped even though "abcde" is well under the limit.
    box->typeText("de\nfg");
    EXPECT_EQ(box->getText(), "abcde");
    EXPECT_EQ(engine::EditBox::getEditing(), nullptr) << "return ends a single-line edit";
}

}  // namespace
