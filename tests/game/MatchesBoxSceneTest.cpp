/*
 * Drives the home screen of matchboxes through layout, lids, popups, care-screen taps, hatching,
 * strength regeneration, wandering and bad saved data. A typical test edits the global records and
 * mode flags, calls openHome() to build the scene from them, then taps or moves the test clock and
 * steps frames, checking both the nodes and the records the scene wrote back. Compartments are
 * addressed by code: (matchbox index + 1) * 100 + compartment index + 1, so 201 is the first
 * compartment of the second matchbox. Whatever the build reads, forced random numbers included,
 * has to be in place before openHome().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "EatingScene.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/Builders.h"
#include "support/ScreenTest.h"

namespace {

using engine::test::step;

// The clock and an egg's end time are in milliseconds, while its total hatching time is in
// minutes, so this factor joins the two.
constexpr int64_t kMinute = 60000;

// Starts each test from an open nursery of eight compartments and one open matchbox with a single
// compartment, with no spiders added here.
class HomeScreenTest : public ScreenTest {
protected:
    // The base class sets up first. The globals written afterwards are what MatchesBoxScene is
    // built from, so a test can still change them before it calls openHome().
    void SetUp() override
    {
        ScreenTest::SetUp();
        engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("test", {1080, 1920}));
        targetPoints = 1300;
        SplashScreen::setSpiderInitiallyData();
        SplashScreen::Load_Habitat_shop_Data();
        SplashScreen::Load_Skeleton_Data();
        // Pictures for numbers 0 to 11 get a size, which covers the twelve matchboxes the screen
        // shows at most.
        for (int n = 0; n <= 11; ++n)
            for (const char* part : {"Back_Part", "Open", "Close"})
                engine::Pictures::get().setSize("Matches_Box_" + std::to_string(n) + "_" + part + ".png", 1150, 705);
        engine::Pictures::get().setSize("Matches_Box_Leave_01.png", 250, 280);
        engine::Pictures::get().setSize("Matches_Box_Leave_02.png", 100, 100);
        // Index 0 is the nursery with codes 101 to 108, and index 1 holds the single compartment
        // 201. Tests that need code 301 push a third matchbox themselves.
        matchesBoxData_var = {std::vector<MatchesBoxData>(8, MatchesBoxData{0, "Forest", 0, true, {}}),
                              {MatchesBoxData{1, "Bamboo", 0, true, {}}}};
    }

    // The defaults describe a full-grown spider at 50 of 50 strength; a test lowers growth to get
    // an egg, or strength to watch it regenerate.
    static SpiderData spiderAt(int32_t code, int32_t growth = 100, int32_t strength = 50, int32_t total = 50)
    {
        return build::spiderAt(code, growth, strength, total);
    }

    // The reference points into spiderData_var, and adding another spider may move the records.
    // Finish with it before the next add, or take references once all the spiders are in.
    static SpiderData& addSpider(const SpiderData& spider)
    {
        spiderData_var.push_back(spider);
        return spiderData_var.back();
    }

    // Can be called repeatedly in one test; each call builds a new scene from the records as they
    // stand then, so changes made by an earlier round carry over unless the test resets them.
    MatchesBoxScene* openHome()
    {
        runScene(MatchesBoxScene::createScene());
        return runningHome();
    }

    static MatchesBoxScene* runningHome() { return engine::test::findFirstOf<MatchesBoxScene>(); }

    // The code must name a compartment that was built: compartmentButtonAt() gives null for
    // others, and the result is used here unchecked.
    static engine::Node* eggOn(MatchesBoxScene* home, int32_t code)
    {
        return home->compartmentButtonAt(code)->getChildByName(MatchesBoxScene::kEggNodeName);
    }

    // The static_cast holds because the predicate accepts a node only after a dynamic_cast to
    // ImageView succeeds. The first match wins, so tests give the items they look up different
    // picture numbers.
    static engine::ImageView* itemPicture(const std::string& picture)
    {
        return static_cast<engine::ImageView*>(engine::test::findFirst([&](engine::Node* node) {
            auto* image = dynamic_cast<engine::ImageView*>(node);
            return image && image->getPicture() == picture;
        }));
    }

    static size_t tapSounds() { return effectCount("tap_button.mp3"); }

    // Half a unit of slack absorbs float rounding in scaled or animated positions.
    static void expectNear(const engine::Vec2& actual, const engine::Vec2& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 0.5f);
        EXPECT_NEAR(actual.y, expected.y, 0.5f);
    }
};

// --- layout --------------------------------------------------------------------------------------

TEST_F(HomeScreenTest, LaysOutMatchboxesCompartmentsAndItemsFromTheRecords)
{
    // The false marks this matchbox as saved closed, so one build covers the nursery, an open lid
    // and a closed lid.
    matchesBoxData_var.push_back({MatchesBoxData{2, "Grizzly", 0, false, {}}});
    matchesBoxData_var[0][2].matchBoxData = {{4, 635, 525, 2}, {21, 705, 445, 4}};
    matchesBoxData_var[1][0].matchBoxData = {{7, 440, 575, 2}};
    MatchesBoxScene* home = openHome();
    ASSERT_NE(home, nullptr);

    EXPECT_EQ(home->getMatchboxCount(), 3);
    EXPECT_EQ(home->getMatchboxList()->getItemCount(), 3);
    // The nursery has no working lid: its picture is hidden and its button disabled, unlike
    // matchboxes 1 and 2 below.
    EXPECT_FALSE(home->getLid(0)->isVisible());
    EXPECT_FALSE(home->getLidButton(0)->isEnabled());
    EXPECT_EQ(home->getLid(1)->getPicture(), "Matches_Box_1_Open.png");
    EXPECT_EQ(home->getLidButton(1)->getTag(), MatchesBoxScene::kLidOpenTag);
    EXPECT_EQ(home->getLid(2)->getPicture(), "Matches_Box_2_Close.png");
    EXPECT_EQ(home->getLidButton(2)->getTag(), MatchesBoxScene::kLidClosedTag);
    EXPECT_FALSE(matchesBoxData_var[2][0].isOpen);
    EXPECT_EQ(tapSounds(), 1u) << "closing the closed matchbox at build plays the tap sound once";

    for (int k = 0; k < 8; ++k) {
        engine::MenuItemImage* button = home->compartmentButtonAt(101 + k);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTag(), 101 + k);
        expectNear(button->getPosition(), home->getItemPoints()[0][k]);
        EXPECT_FALSE(button->isEnabled()) << "an empty nursery compartment ignores taps without a mode";
    }
    // A matchbox outside the nursery places its compartment at (680, 375), which is also where a
    // wandering spider starts its first leg.
    expectNear(home->compartmentButtonAt(201)->getPosition(), {680, 375});
    expectNear(home->compartmentButtonAt(301)->getPosition(), {680, 375});
    // The second matchbox has one compartment, so code 202 finds no button.
    EXPECT_EQ(home->compartmentButtonAt(202), nullptr);

    auto* stone = itemPicture("habitat_use_21.png");
    ASSERT_NE(stone, nullptr);
    expectNear(stone->getPosition(), {705, 445});
    // The item carries its address in the records: matchbox 0, compartment 2, item 1. That is the
    // second entry written to matchesBoxData_var[0][2] above.
    EXPECT_EQ(*stone->userDataAs<std::vector<int32_t>>(), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(stone->getParent(), home->getMatchboxList()->getItem(0));
    auto* flower = itemPicture("habitat_use_7.png");
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->getParent(), home->getMatchboxList()->getItem(1));
    // The right-hand number is targetPoints as set in SetUp().
    EXPECT_EQ(home->getPanel()->getTitleLabel()->getString(), "0/1300");
    EXPECT_EQ(home->getPanel()->getMenuItem()->getTag(), TopBottomPanel::kMenuTag);
}

TEST_F(HomeScreenTest, PanelModeAndNurseryButtonsFollowTheArmedMode)
{
    // The flag is held by pointer so that the loop can arm the global itself.
    struct Case {
        bool* flag;
        int closeTag;
    };
    // The close tag is 100 plus the panel mode, so mode 3 gives 103 and mode 6 gives 106. Both
    // mailbox modes are mode 5 and share 105.
    const Case cases[] = {
        {&isMoveCurrentSpider, 103}, {&isMoveCurrentHabitatItem, 106}, {&isAddSpider, 105}, {&isAddHabitatItem, 105}};
    matchesBoxData_var[0][0].matchBoxData = {{4, 115, 525, 2}};
    for (const Case& c : cases) {
        // The flags are globals that outlive a scene, so the previous round's flag has to be
        // dropped before the next one is armed.
        isMoveCurrentSpider = isMoveCurrentHabitatItem = isAddSpider = isAddHabitatItem = false;
        *c.flag = true;
        MatchesBoxScene* home = openHome();
        EXPECT_EQ(home->getPanel()->getCloseItem()->getTag(), c.closeTag);
        // Here 105 is a compartment code, unrelated to the close tag 105. That compartment is
        // empty, so it is the armed mode that enables its button.
        EXPECT_TRUE(home->compartmentButtonAt(105)->isEnabled());
        auto* item = itemPicture("habitat_use_4.png");
        EXPECT_FALSE(item->isTouchEnabled()) << "items ignore touches while a mode is armed";
    }
}

// Several modes armed at once (a flow that left a flag behind): the panel shows the first in this order.
TEST_F(HomeScreenTest, PanelModeFollowsTheFirstArmedFlag)
{
    struct Case {
        const char* name;
        std::vector<bool*> armed;
        int mode;
    };
    // Moving a spider (3) beats moving an item (6), which beats the mailbox modes (5). With
    // nothing armed the mode is 2.
    const Case cases[] = {
        {"all four", {&isMoveCurrentSpider, &isMoveCurrentHabitatItem, &isAddSpider, &isAddHabitatItem}, 3},
        {"item move over both mailbox modes", {&isMoveCurrentHabitatItem, &isAddSpider, &isAddHabitatItem}, 6},
        {"item move over a mailbox item", {&isMoveCurrentHabitatItem, &isAddHabitatItem}, 6},
        {"both mailbox modes", {&isAddSpider, &isAddHabitatItem}, 5},
        {"none", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        isMoveCurrentSpider = isMoveCurrentHabitatItem = isAddSpider = isAddHabitatItem = false;
        for (bool* flag : c.armed) *flag = true;
        openHome();
        EXPECT_EQ(scenetype, c.mode);
    }
}

TEST_F(HomeScreenTest, MatchboxPicturesKeepTheirSizeWhileButtonsAndItemsFollowTheScreen)
{
    // Two thirds of 1080 by 1920 on both axes. It is set before openHome() because the scales are
    // worked out while the scene is built.
    screenSize = {720, 1280};
    matchesBoxData_var[1][0].matchBoxData = {{7, 440, 575, 2}};
    MatchesBoxScene* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->getLid(1)->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(home->getLid(1)->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(home->getLidButton(1)->getScaleY(), 4.0f);
    EXPECT_FLOAT_EQ(home->compartmentButtonAt(201)->getScaleX(), 720.0f / 1080);
    EXPECT_FLOAT_EQ(itemPicture("habitat_use_7.png")->getScaleY(), 1280.0f / 1920);
}

TEST_F(HomeScreenTest, BackKeyLeavesOnlyThePanelsLogLine)
{
    MatchesBoxScene* home = openHome();
    // Cleared after the scene is up, so that the count below covers the key press and not the
    // build.
    engine::Log::clear();
    engine::test::pressBack();
    step(1);
    size_t keyLines = 0;
    for (const std::string& line : engine::Log::captured())
        if (line.find("Key with keycode 6 released") != std::string::npos) ++keyLines;
    EXPECT_EQ(keyLines, 1u) << "the panel logs the key, the home screen itself stays silent";
    EXPECT_EQ(runningHome(), home);
}

// --- lids ----------------------------------------------------------------------------------------

TEST_F(HomeScreenTest, LidClosesOnlyByItsButtonAndOpensByATapAnywhere)
{
    addSpider(spiderAt(201));
    matchesBoxData_var[1][0].matchBoxData = {{7, 440, 575, 2}};
    MatchesBoxScene* home = openHome();
    engine::MenuItemImage* lidButton = home->getLidButton(1);
    engine::MenuItemImage* compartment = home->compartmentButtonAt(201);
    // Confirms the starting state: the lid is open and a spider lives at 201. Without this check,
    // the disabled state after closing would prove nothing.
    ASSERT_TRUE(compartment->isEnabled());

    ASSERT_TRUE(engine::test::tap(lidButton));
    EXPECT_EQ(lidButton->getTag(), MatchesBoxScene::kLidClosedTag);
    EXPECT_EQ(home->getLid(1)->getPicture(), "Matches_Box_1_Close.png");
    EXPECT_FALSE(matchesBoxData_var[1][0].isOpen);
    EXPECT_FALSE(compartment->isEnabled()) << "the spider of a closed matchbox cannot be tapped";

    // A tap on the closed matchbox's item opens it instead of the habitat item screen.
    engine::test::tap(itemPicture("habitat_use_7.png"));
    EXPECT_EQ(lidButton->getTag(), MatchesBoxScene::kLidOpenTag);
    EXPECT_TRUE(matchesBoxData_var[1][0].isOpen);
    EXPECT_TRUE(compartment->isEnabled());
    // An empty selection shows that the tap was spent on opening the lid and did not also pick the
    // item.
    EXPECT_TRUE(currentSelectedHabitatItem.empty());

    // The matchbox is closed again so that the second way of opening, a tap on the list entry
    // itself, starts from a closed lid.
    engine::test::tap(lidButton);
    ASSERT_EQ(lidButton->getTag(), MatchesBoxScene::kLidClosedTag);
    engine::Widget* widget = home->getMatchboxList()->getItem(1);
    // The point is in the matchbox's own coordinates and is converted because tapAt() works in
    // world coordinates.
    engine::test::tapAt(widget->convertToWorldSpace({300, 650}));
    EXPECT_EQ(lidButton->getTag(), MatchesBoxScene::kLidOpenTag);
    EXPECT_EQ(home->getLid(1)->getPicture(), "Matches_Box_1_Open.png");
}

// Opening a matchbox makes its compartment tappable only when a spider lives there.
TEST_F(HomeScreenTest, OpeningALidEnablesTheCompartmentOnlyWithASpider)
{
    matchesBoxData_var.push_back({MatchesBoxData{2, "Bamboo", 0, false, {}}});
    // Both matchboxes start closed, but only 201 has a spider; 301 is the empty one to compare
    // with.
    matchesBoxData_var[1][0].isOpen = false;
    addSpider(spiderAt(201));
    for (const char* way : {"lid button", "matchbox"}) {
        SCOPED_TRACE(way);
        MatchesBoxScene* home = openHome();
        ASSERT_FALSE(home->compartmentButtonAt(201)->isEnabled());
        for (int matchbox : {1, 2}) {
            if (std::string(way) == "lid button")
                engine::test::tap(home->getLidButton(matchbox));
            else
                engine::test::tapAt(home->getMatchboxList()->getItem(matchbox)->convertToWorldSpace({300, 650}));
            ASSERT_EQ(home->getLidButton(matchbox)->getTag(), MatchesBoxScene::kLidOpenTag);
        }
        EXPECT_TRUE(home->compartmentButtonAt(201)->isEnabled());
        EXPECT_FALSE(home->compartmentButtonAt(301)->isEnabled());
        // Opening the lids wrote true into the records. Without this reset the second round would
        // build open matchboxes, and its first assertion would fail.
        matchesBoxData_var[1][0].isOpen = matchesBoxData_var[2][0].isOpen = false;
    }
}

// While the alert or the received-gift popup shows, taps on the list, its items and its lids wait.
TEST_F(HomeScreenTest, ListItemAndLidTapsWaitWhileAPopupShows)
{
    matchesBoxData_var.push_back({MatchesBoxData{2, "Bamboo", 0, true, {}}});
    // Matchbox 1 is closed and matchbox 2 open, so a tap that slipped past the popup would show up
    // as a lid changing in either direction.
    matchesBoxData_var[1][0].isOpen = false;
    matchesBoxData_var[1][0].matchBoxData = {{7, 440, 575, 2}};
    matchesBoxData_var[0][2].matchBoxData = {{4, 635, 525, 2}};
    const Gift gift = build::habitatGift(1, 1, "FRIEND");
    for (const char* popup : {"alert", "gift"}) {
        SCOPED_TRACE(popup);
        const bool giftPopup = std::string(popup) == "gift";
        gift_values_var.clear();
        // The gift popup comes up by itself when a gift is waiting as the screen opens, so it is
        // queued before openHome(). The alert is requested on the finished scene.
        if (giftPopup) gift_values_var = {gift};
        MatchesBoxScene* home = openHome();
        if (!giftPopup) home->displayAlertPopup("The Spider is already in that box.");
        engine::test::advance(0.5);
        ASSERT_TRUE(home->isPopupShowing());
        // Counted after the build, because building a closed matchbox plays the tap sound once
        // itself.
        const size_t soundsBefore = tapSounds();

        engine::test::tap(home->getLidButton(2));
        engine::test::tapAt(home->getMatchboxList()->getItem(1)->convertToWorldSpace({300, 650}));
        engine::test::tap(itemPicture("habitat_use_7.png"));
        engine::test::tap(itemPicture("habitat_use_4.png"));
        step(1);

        ASSERT_EQ(runningHome(), home);
        EXPECT_EQ(home->getLidButton(2)->getTag(), MatchesBoxScene::kLidOpenTag);
        EXPECT_EQ(home->getLidButton(1)->getTag(), MatchesBoxScene::kLidClosedTag);
        EXPECT_FALSE(matchesBoxData_var[1][0].isOpen);
        EXPECT_TRUE(currentSelectedHabitatItem.empty());
        EXPECT_EQ(tapSounds(), soundsBefore);
    }
    // The gift list is global, so it is emptied to leave nothing waiting for a later screen.
    gift_values_var.clear();
}

// A spider is drawn with the atlas its record names: species and colour, or, for a legendary
// spider (saved with colour 0), its legendary number.
TEST_F(HomeScreenTest, EachSpiderShowsTheAtlasOfItsRecord)
{
    SpiderData common = spiderAt(102);
    // The first two numbers, 3 and 7, are padded to two digits in the atlas name, giving
    // Pattern_03_07.
    common.spiderData = {3, 7, 1, "Forest Quentarro", 3, 10, 37};
    SpiderData legendary = spiderAt(201);
    // The colour 0 selects the legendary naming, which uses the number 4 without padding.
    legendary.spiderData = {4, 0, 3, "Maratus Nigromaculutus", 5, 40, 40};
    addSpider(common);
    addSpider(legendary);
    MatchesBoxScene* home = openHome();
    for (const auto& [code, atlas] :
         {std::pair{102, "Pattern_03_07.atlas"}, std::pair{201, "extra_character_4.atlas"}}) {
        skeleton::SkeletonAnimation* spider = home->spiderNodeAt(code);
        ASSERT_NE(spider, nullptr) << code;
        ASSERT_NE(spider->getSkeletonData(), nullptr) << code;
        EXPECT_EQ(spider->getSkeletonData()->atlasFile(), atlas);
    }
}

// --- taps to the care screen ---------------------------------------------------------------------

TEST_F(HomeScreenTest, TappingASpiderOrAnEggOpensItsCareScreen)
{
    addSpider(spiderAt(103));      // 1: nursery compartment 3, adult
    addSpider(spiderAt(106, 10));  // 2: an egg in the nursery
    addSpider(spiderAt(201));      // 3: wandering in the second matchbox
    for (int32_t code : {103, 106, 201}) {
        MatchesBoxScene* home = openHome();
        // The tag is the spider's place in spiderData_var counted from 1, hence the minus one
        // below. It is read before the tap because the tap replaces the home screen.
        const int expected = home->spiderNodeAt(code)->getTag();
        ASSERT_TRUE(engine::test::tap(home->compartmentButtonAt(code)));
        step(1);
        auto* care = engine::test::findFirstOf<EatingScene>();
        ASSERT_NE(care, nullptr) << "code " << code;
        EXPECT_EQ(currentSelectedSpider, expected);
        EXPECT_EQ(spiderData_var[currentSelectedSpider - 1].matchboxPosition, code);
    }
}

TEST_F(HomeScreenTest, EmptyCompartmentsAndTapsUnderAPopupStayHome)
{
    addSpider(spiderAt(201));
    MatchesBoxScene* home = openHome();
    engine::test::tap(home->compartmentButtonAt(104));
    step(1);
    EXPECT_EQ(runningHome(), home);

    home->displayAlertPopup("The Spider is already in that box.");
    step(20);
    ASSERT_TRUE(home->isPopupShowing());
    // Compartment 201 has a spider and would open the care screen without the popup, so staying
    // home here is the popup's doing.
    engine::test::tapAt(home->compartmentButtonAt(201)->getWorldCenter());
    step(1);
    EXPECT_EQ(runningHome(), home);
    // Spider numbers start at 1, so 0 means none was selected.
    EXPECT_EQ(currentSelectedSpider, 0);
}

TEST_F(HomeScreenTest, MatchboxesAfterTheTwelfthStaySavedButAreNotShown)
{
    while (matchesBoxData_var.size() < 14) matchesBoxData_var.push_back({MatchesBoxData{1, "Bamboo", 0, true, {}}});
    addSpider(spiderAt(1301));
    // Capture starts before the screen opens because the line about hidden matchboxes is checked
    // after the build.
    engine::Log::startCapture();
    MatchesBoxScene* home = openHome();

    EXPECT_EQ(home->getMatchboxCount(), 12);
    EXPECT_EQ(home->getMatchboxList()->getItemCount(), 12);
    EXPECT_NE(home->compartmentButtonAt(1201), nullptr);
    EXPECT_EQ(home->compartmentButtonAt(1301), nullptr);
    EXPECT_TRUE(engine::Log::contains("Matchboxes 13 to 14 are not shown"));
    // The limit of twelve applies to display only: all 14 records and the spider's code 1301 are
    // left as saved.
    EXPECT_EQ(matchesBoxData_var.size(), 14u);
    EXPECT_EQ(spiderData_var[0].matchboxPosition, 1301);
}

// --- hatching ------------------------------------------------------------------------------------

TEST_F(HomeScreenTest, GrowthFollowsTheTimeLeftWhenTheScreenIsBuilt)
{
    struct Case {
        int64_t initMinutes;
        int64_t leftMillis;
        int32_t growth;
        bool egg;
    };
    // Growth is the elapsed share of the total, rounded down. With 600 of 795 minutes left, 195 /
    // 795 gives 24, still an egg; with 556 left, 239 / 795 gives 30, which is hatched. Less than a
    // whole minute left counts as none, so the third case reaches 100.
    const Case cases[] = {{795, 600 * kMinute, 24, true},
                          {795, 556 * kMinute, 30, false},
                          {795, kMinute - 1, 100, false},
                          {60, -5 * 60 * kMinute, 100, false}};
    for (const Case& c : cases) {
        spiderData_var.clear();
        SpiderData& egg = addSpider(spiderAt(102, 0));
        egg.eggToHatchTime_init = c.initMinutes;
        egg.eggToHatchTime = clock().nowMillis() + c.leftMillis;
        MatchesBoxScene* home = openHome();
        EXPECT_EQ(spiderData_var[0].growth, c.growth) << c.leftMillis;
        EXPECT_EQ(eggOn(home, 102)->isVisible(), c.egg);
        EXPECT_EQ(home->spiderNodeAt(102)->isVisible(), !c.egg);
        // Reaching 100 ends the hatching: both timer fields go back to 0 and the spider is drawn
        // at its full scale.
        if (c.growth == 100) {
            EXPECT_EQ(spiderData_var[0].eggToHatchTime, 0);
            EXPECT_EQ(spiderData_var[0].eggToHatchTime_init, 0);
            EXPECT_FLOAT_EQ(home->spiderNodeAt(102)->getScaleX(), 0.35f);
        }
    }
}

TEST_F(HomeScreenTest, HatchTimersBeyondTheArithmeticCountAsHatchedAndALaterEndLeavesAnEgg)
{
    struct Case {
        int64_t end;
        int64_t initMinutes;
        int32_t growth;
    };
    const int64_t soon = clock().nowMillis() + 10 * kMinute;
    // The extreme ends and the totals that are negative or too large count as finished and are
    // logged. In the last case 805 minutes remain of 795, which is more than the total yet
    // sensible, so growth stays at 0 and nothing is logged.
    const Case cases[] = {{INT64_MIN, 795, 100},         {INT64_MAX, 795, 100}, {soon, INT64_MAX, 100},
                          {soon, INT64_MIN, 100},        {soon, -5, 100},       {INT64_MAX / 2, 795, 100},
                          {soon + 795 * kMinute, 795, 0}};
    for (const Case& c : cases) {
        spiderData_var.clear();
        SpiderData& egg = addSpider(spiderAt(102, 0));
        egg.eggToHatchTime = c.end;
        egg.eggToHatchTime_init = c.initMinutes;
        engine::Log::startCapture();
        // Drops lines from the previous case, since the check below looks for the same message in
        // each round.
        engine::Log::clear();
        MatchesBoxScene* home = openHome();
        step(2);
        EXPECT_EQ(spiderData_var[0].growth, c.growth) << c.end << " " << c.initMinutes;
        EXPECT_EQ(eggOn(home, 102)->isVisible(), c.growth == 0);
        EXPECT_EQ(engine::Log::contains("hatch timer out of range"), c.growth == 100) << c.end;
    }
}

TEST_F(HomeScreenTest, EggsHatchFrameByFrameOnTheWallClockAndAfterHoursAway)
{
    addSpider(spiderAt(101, 0));
    // A second egg laid before the app was closed for five hours.
    addSpider(spiderAt(102, 0));
    // Both references are taken after the second add, so no later push can move the records under
    // them.
    SpiderData& egg = spiderData_var[0];
    egg.eggToHatchTime_init = 100;
    egg.eggToHatchTime = clock().nowMillis() + 100 * kMinute;
    SpiderData& old = spiderData_var[1];
    old.eggToHatchTime_init = 120;
    old.eggToHatchTime = clock().nowMillis() + 120 * kMinute;
    // The clock moves on by 300 - 100 = 200 minutes. The second egg's 120 minutes are then 80
    // minutes overdue, and it hatches on opening.
    clock().advanceMinutes(5 * 60 - 100);
    // Shifting the first egg's end by the same 200 minutes keeps its full 100 minutes ahead, so it
    // is still at growth 0 when the screen opens.
    egg.eggToHatchTime += (5 * 60 - 100) * kMinute;

    MatchesBoxScene* home = openHome();
    EXPECT_EQ(spiderData_var[1].growth, 100) << "time away is caught up when the screen compares the clock";
    EXPECT_EQ(spiderData_var[0].growth, 0);
    EXPECT_TRUE(eggOn(home, 101)->isVisible());

    // With a total of 100 minutes, each minute is one point of growth: 29 is the last egg value
    // and 30 the first hatched one.
    clock().advanceMinutes(29);
    step(1);
    EXPECT_EQ(spiderData_var[0].growth, 29);
    EXPECT_TRUE(eggOn(home, 101)->isVisible());
    clock().advanceMinutes(1);
    step(1);
    EXPECT_EQ(spiderData_var[0].growth, 30);
    EXPECT_FALSE(eggOn(home, 101)->isVisible());
    EXPECT_TRUE(home->spiderNodeAt(101)->isVisible());
    // A newly hatched spider is drawn at 0.28, against 0.35 at growth 100.
    EXPECT_FLOAT_EQ(home->spiderNodeAt(101)->getScaleX(), 0.28f);

    // This makes 99 minutes and 1 ms in total. The 59999 ms left are less than a whole minute, so
    // growth goes straight to 100.
    clock().advanceMillis(69 * kMinute + 1);
    step(1);
    EXPECT_EQ(spiderData_var[0].growth, 100);
    EXPECT_EQ(spiderData_var[0].eggToHatchTime, 0);
}

// --- strength ------------------------------------------------------------------------------------

TEST_F(HomeScreenTest, StrengthComesBackPointByPointWithTheRemainderCarried)
{
    // Changed before the screen opens; 10 minutes are 600000 ms, shared over the spider's 50
    // points.
    spiderInitiallyData_var[1][1].strengthRegenMinutes = 10;  // 50 points: one every 12000 ms
    SpiderData& spider = addSpider(spiderAt(201, 100, 45, 50));
    const int64_t start = clock().nowMillis();
    openHome();
    // Opening the screen starts the timer of a spider below full strength.
    EXPECT_EQ(spider.strengthToIncTime_init, start);

    for (int64_t elapsed : {11999, 12000}) {
        // Advances to a moment measured from start, not by a further amount: 11999 ms in the first
        // round, then 1 ms more.
        clock().advanceMillis(elapsed - (clock().nowMillis() - start));
        step(1);
        EXPECT_EQ(spider.strength, 45) << "a point only after strictly more than 12000 ms, not at " << elapsed;
        EXPECT_EQ(spider.strengthToIncTime_init, start);
    }
    clock().advanceMillis(1);
    step(1);
    EXPECT_EQ(spider.strength, 46);
    // Of the 12001 ms passed, 12000 pay for the point, and the remaining 1 ms counts towards the
    // next one.
    EXPECT_EQ(spider.strengthToIncTime_init, clock().nowMillis() - 1);

    spider.strength = 45;
    // 70000 ms hold five whole steps of 12000, lifting 45 to 50. The unused 10000 ms stay on the
    // timer.
    spider.strengthToIncTime_init = clock().nowMillis() - 70000;
    step(1);
    EXPECT_EQ(spider.strength, 50);
    EXPECT_EQ(spider.strengthToIncTime_init, clock().nowMillis() - 10000) << "full, the timer keeps running";
    // 10000 + 2001 = 12001 ms, just past one step. At full strength no point is added and the
    // timer is cleared.
    clock().advanceMillis(2001);
    step(1);
    EXPECT_EQ(spider.strength, 50);
    EXPECT_EQ(spider.strengthToIncTime_init, 0);
}

TEST_F(HomeScreenTest, NurseryAndYoungSpidersDoNotRegenerate)
{
    matchesBoxData_var.push_back({MatchesBoxData{2, "Grizzly", 0, true, {}}});
    addSpider(spiderAt(104, 100, 10, 50));  // nursery
    addSpider(spiderAt(301, 30, 10, 50));   // growth 30 is not above 30
    // The grown spider outside the nursery is the control: its recovery shows that the time passed
    // was enough, so the other two stayed at 10 because of their place and age.
    SpiderData& grown = addSpider(spiderAt(201, 100, 10, 50));
    openHome();
    clock().advanceMinutes(5 * 60);
    step(1);
    EXPECT_EQ(spiderData_var[0].strength, 10);
    EXPECT_EQ(spiderData_var[0].strengthToIncTime_init, 0);
    EXPECT_EQ(spiderData_var[1].strength, 10);
    EXPECT_EQ(grown.strength, 50);
}

TEST_F(HomeScreenTest, ASpiderSharingACompartmentRegeneratesThroughTheFirstOnesNode)
{
    addSpider(spiderAt(201));
    SpiderData& second = addSpider(spiderAt(201, 100, 10, 50));
    MatchesBoxScene* home = openHome();
    // Two records share code 201 but there is one node, tagged for the first. The second record
    // must still be found by its code when strength is handed out.
    EXPECT_EQ(home->spiderNodeAt(201)->getTag(), 1);
    clock().advanceMinutes(5 * 60);
    step(1);
    EXPECT_EQ(second.strength, 50);
}

// --- wandering -----------------------------------------------------------------------------------

// Only hatched spiders walk: an egg in a matchbox stays on its spot, as a spider in the nursery does.
TEST_F(HomeScreenTest, EggsOutsideTheNurseryAndNurserySpidersDoNotWander)
{
    matchesBoxData_var.push_back({MatchesBoxData{2, "Bamboo", 0, true, {}}});
    SpiderData egg = spiderAt(201, 10);
    // 100 of 120 minutes left gives a growth of 16, so the spider remains an egg for the whole
    // test.
    egg.eggToHatchTime = clock().nowMillis() + 100 * kMinute;
    egg.eggToHatchTime_init = 120;
    addSpider(egg);
    addSpider(spiderAt(103));
    addSpider(spiderAt(301));
    MatchesBoxScene* home = openHome();
    const engine::Vec2 eggStart = home->compartmentButtonAt(201)->getPosition();
    const engine::Vec2 nurseryStart = home->compartmentButtonAt(103)->getPosition();
    const engine::Vec2 walkerStart = home->compartmentButtonAt(301)->getPosition();
    engine::test::advance(3);
    EXPECT_EQ(home->compartmentButtonAt(201)->getPosition(), eggStart);
    EXPECT_EQ(home->compartmentButtonAt(103)->getPosition(), nurseryStart);
    // The walker proves that three seconds are long enough for movement to be seen.
    EXPECT_NE(home->compartmentButtonAt(301)->getPosition(), walkerStart);
}

TEST_F(HomeScreenTest, SpidersWalkLegByLegAndNeverEndTwoLegsOnOnePoint)
{
    addSpider(spiderAt(105));  // in the nursery: never moves
    addSpider(spiderAt(201));
    // First leg: point 4, no pause. Second: 4 again is redrawn as 5, then a pause of 1.5 s.
    engine::Random::get().forceNextInts({4, 3});
    MatchesBoxScene* home = openHome();
    engine::MenuItemImage* button = home->compartmentButtonAt(201);
    skeleton::SkeletonAnimation* spider = home->spiderNodeAt(201);
    EXPECT_EQ(spider->getCurrentAnimation(1), "Right");
    // A leg begins with half a second of turning under a side animation; at 0.6 s the turn is over
    // and the walk has begun.
    engine::test::advance(0.6);
    EXPECT_NEAR(button->getRotation(), MatchesBoxScene::getAngle({680, 375}, {880, 585}), 0.01f);
    EXPECT_EQ(spider->getCurrentAnimation(1), "Front");

    // Queued while the first leg is still running, so that these values are used when the spider
    // arrives and draws its next leg.
    engine::Random::get().forceNextInts({4, 5, 2});
    engine::Random::get().forceNextReals({0.5});
    // Walking takes 2 s per 100 units, so about 290 units take 5.8 s. With the 0.5 s turn the
    // arrival is at 6.3 s, and 0.6 s have already passed, hence the 0.1 taken off below.
    const float firstLeg = std::hypot(200.0f, 210.0f) * 2 / 100;
    engine::test::advance(firstLeg - 0.1);
    expectNear(button->getPosition(), {880, 585});
    EXPECT_EQ(spider->getCurrentAnimation(1), "Idle") << "the pause starts with the idle animation";
    engine::test::advance(1.6);
    EXPECT_EQ(spider->getCurrentAnimation(1), "Left");
    // Half a second of turning, 4 s for the 200 units from (880, 585) to (680, 585), and a small
    // margin.
    engine::test::advance(0.5 + 4.0 + 0.1);
    expectNear(button->getPosition(), {680, 585});
    expectNear(home->compartmentButtonAt(105)->getPosition(), home->getItemPoints()[0][4]);
}

TEST_F(HomeScreenTest, HeadingFacesTheDirectionOfTravel)
{
    EXPECT_FLOAT_EQ(MatchesBoxScene::getAngle({0, 0}, {0, 100}), 0.0f);
    // Headings count from straight up and come out negative; -270 is the same direction as 90.
    EXPECT_FLOAT_EQ(MatchesBoxScene::getAngle({0, 0}, {100, 0}), -270.0f);
    EXPECT_FLOAT_EQ(MatchesBoxScene::getAngle({0, 0}, {-100, 0}), -90.0f);
    // The number 9 gives the same spot that the walk test reaches as point 4.
    expectNear(MatchesBoxScene::wanderPoint(9), {880, 585});
}

// --- bad saved or synced data --------------------------------------------------------------------

TEST_F(HomeScreenTest, SpidersOnCodesWithoutACompartmentGetNoNodeAndALogLine)
{
    // Codes ending in 00 name no compartment, 202 and 250 lie beyond the single one in matchbox 2,
    // and 301 and up name matchboxes that are not there.
    for (int32_t code : {0, 100, 200, 202, 250, 301, 1301, -5, 99999}) {
        spiderData_var.clear();
        engine::Log::clear();
        addSpider(spiderAt(code));
        addSpider(spiderAt(201));
        MatchesBoxScene* home = openHome();
        ASSERT_NE(home, nullptr) << code;
        step(5);
        // The tag stays 2 although the first spider got no node, because it counts records and not
        // nodes. Care-screen selection relies on that.
        EXPECT_EQ(home->spiderNodeAt(201)->getTag(), 2) << code;
        EXPECT_EQ(home->spiderNodeAt(code), nullptr) << code;
        EXPECT_TRUE(engine::Log::contains("names no compartment")) << code;
    }
}

TEST_F(HomeScreenTest, ANurseryWithoutEightCompartmentsStillBuilds)
{
    // None, too few and too many. Compartment 107 exists only with ten records, and since the
    // nursery is built with eight at most, 109 is missing in each case.
    for (size_t size : {0u, 5u, 10u}) {
        matchesBoxData_var[0].assign(size, MatchesBoxData{0, "Forest", 0, true, {}});
        // An item in the tenth compartment has no place on screen; the build has to get past it.
        if (size == 10) matchesBoxData_var[0][9].matchBoxData = {{4, 100, 100, 2}};
        spiderData_var.clear();
        engine::Log::clear();
        addSpider(spiderAt(107));
        addSpider(spiderAt(201));
        MatchesBoxScene* home = openHome();
        ASSERT_NE(home, nullptr) << size;
        step(5);
        EXPECT_EQ(home->spiderNodeAt(107) != nullptr, size == 10) << size;
        EXPECT_NE(home->spiderNodeAt(201), nullptr) << size;
        EXPECT_EQ(home->compartmentButtonAt(109), nullptr) << size;
        EXPECT_TRUE(engine::Log::contains("Nursery has")) << size;
    }
}

TEST_F(HomeScreenTest, ATemplateOrRecordWithoutARegenerationTimeRegeneratesNothing)
{
    spiderInitiallyData_var[2][1].strengthRegenMinutes = 0;
    SpiderData& noTime = addSpider(spiderAt(201, 100, 10, 50));
    // Points the spider at the template whose time was set to 0 above. The reference is last used
    // here, before another spider is added.
    noTime.spiderData.spiderNo = 2;
    matchesBoxData_var.push_back({MatchesBoxData{2, "Grizzly", 0, true, {}}});
    addSpider(spiderAt(301, 100, 0, 0));  // no total strength to divide by
    openHome();
    clock().advanceMinutes(600);
    step(3);
    EXPECT_EQ(spiderData_var[0].strength, 10);
    // The timer is not even started when no step length can be worked out.
    EXPECT_EQ(spiderData_var[0].strengthToIncTime_init, 0);
    EXPECT_EQ(spiderData_var[1].strength, 0);
    EXPECT_TRUE(engine::Log::contains("gets no strength back"));
}

}  // namespace
