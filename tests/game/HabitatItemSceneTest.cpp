/*
 * Drives the screen of one placed habitat item through taps and checks what its buttons do to the
 * player, the compartment and the running scene. The fixture fills the globals first, because the
 * screen finds its item through currentSelectedHabitatItem and matchesBoxData_var. Selling and
 * moving lead back to the home screen, while gifting opens a friends list inside the same screen,
 * held in node_menu. Popups grow and shrink over time, so the tests let time pass before they tap
 * or measure again.
 */
#include "AddFriendScene.h"
#include "GameData.h"
#include "HabitatItemScene.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "support/Builders.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

// "Bird Of Paradise": catalogue item 2, price 140, strength 4.
constexpr int32_t kBirdOfParadise = 2;
// The neighbours on both sides of the chosen item; a sale that removed the wrong index would leave
// a different pair of numbers.
constexpr int32_t kAnthurium = 1;
constexpr int32_t kHibiscus = 5;

class HabitatItemSceneTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SplashScreen::Load_Habitat_shop_Data();
        build::levelOnePlayer();
        // One matchbox with compartments 0 to 7; the refused places further down depend on these
        // bounds.
        matchesBoxData_var.assign(1, std::vector<MatchesBoxData>(8));
        matchesBoxData_var[0][2].matchBoxData = {
            {kAnthurium, 635, 525, 2}, {kBirdOfParadise, 635, 525, 2}, {kHibiscus, 635, 525, 2}};
        // Matchbox, compartment and index inside the compartment, each counted from 0: the second
        // item of the third compartment, Bird Of Paradise.
        currentSelectedHabitatItem = {0, 2, 1};
    }

    HabitatItemScene* openScreen()
    {
        runScene(HabitatItemScene::createScene());
        return runningLayer<HabitatItemScene>();
    }

    static engine::Node* picture(const std::string& name) { return findByPicture(name); }
    static std::vector<int32_t> itemsOfCompartment()
    {
        std::vector<int32_t> numbers;
        for (const MatchesBoxItemData& item : matchesBoxData_var[0][2].matchBoxData) numbers.push_back(item.itemNo);
        return numbers;
    }
    // Taps an action button and lets its popup finish growing.
    void tapAndSettle(engine::Node* node)
    {
        tapAndStep(node);
        advance(0.5);
    }
};

TEST_F(HabitatItemSceneTest, ShowsTheSelectedItemAndClearsTheMoveAndGiftFlags)
{
    // Set before the screen opens, as if an earlier move or gift had been left unfinished; opening
    // has to clear them.
    isMoveCurrentSpider = isGiftCurrentSpider = isMoveCurrentHabitatItem = true;
    HabitatItemScene* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(isMoveCurrentSpider || isGiftCurrentSpider || isMoveCurrentHabitatItem);
    EXPECT_NE(findLabel("Bird Of Paradise"), nullptr);
    EXPECT_NE(findLabel("+4 Strength"), nullptr);
    EXPECT_NE(picture("habitat_use_2.png"), nullptr);
    EXPECT_EQ(screen->getPanel()->getTitleLabel()->getString(), "Menu");
    EXPECT_TRUE(
        engine::Log::contains("Habitat Item Count : 3 , MatchBoxNo : 0 , MatchBox Sub Box No : 2 , Item No : 1"));
}

TEST_F(HabitatItemSceneTest, TheBackgroundFollowsTheScreenSize)
{
    screenSize = {720, 1280};
    openScreen();
    engine::Node* background = picture("Menu_BG.png");
    ASSERT_NE(background, nullptr);
    // The picture is scaled against 1080 by 1920 on each axis; 720 / 1080 and 1280 / 1920 both
    // give about 0.67.
    EXPECT_FLOAT_EQ(background->getScaleX(), 720.0f / 1080);
    EXPECT_FLOAT_EQ(background->getScaleY(), 1280.0f / 1920);
}

TEST_F(HabitatItemSceneTest, SellingPaysHalfThePriceRemovesTheItemAndGoesHome)
{
    HabitatItemScene* screen = openScreen();
    tapAndSettle(picture("Eating_Sell.png"));
    EXPECT_NE(findLabel("Sell This\nBird Of Paradise\nFor 70 Coins ?"), nullptr);
    EXPECT_FALSE(screen->getPanel()->getCloseItem()->isEnabled());

    engine::Node* sell = picture("Sell_Sell.png");
    ASSERT_TRUE(tap(sell));
    tap(sell);                                          // a second tap before the home screen has replaced this one
    dynamic_cast<engine::MenuItem*>(sell)->activate();  // and once more straight through its handler
    step();

    // Three activations may pay only once: 500 + 140 / 2 = 570, where a second payment would give
    // 640.
    EXPECT_EQ(my_info.coin, 570);
    EXPECT_EQ(my_info.points, 102);
    EXPECT_EQ(itemsOfCompartment(), (std::vector<int32_t>{kAnthurium, kHibiscus}));
    EXPECT_TRUE(currentSelectedHabitatItem.empty());
    EXPECT_EQ(effectCount("coin_pay.mp3"), 1u);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(HabitatItemSceneTest, CancelInTheSellPopupGoesHomeAndCancelInTheGiftPopupStays)
{
    openScreen();
    tapAndSettle(picture("Eating_Sell.png"));
    tapAndStep(picture("Sell_Cancle.png"));
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(itemsOfCompartment().size(), 3u);

    HabitatItemScene* screen = openScreen();
    tapAndSettle(picture("Eating_Gift.png"));
    EXPECT_NE(findLabel("Send This\nBird Of Paradise\nto a friend 46 Coins ?"), nullptr);
    // The sell popup uses the same cancel picture, so the search is limited to the popup that
    // holds the Send This label.
    tapAndSettle(findByPicture("Sell_Cancle.png", findLabelContaining("Send This")->getParent()));
    EXPECT_EQ(runningLayer<HabitatItemScene>(), screen);
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_TRUE(screen->getPanel()->getCloseItem()->isEnabled());
    // A closed popup stays in the node tree at zero scale, so its label is still found and only
    // the scale tells that it is hidden.
    EXPECT_TRUE(findLabelContaining("Send This")->hasZeroWorldScale());
}

TEST_F(HabitatItemSceneTest, SendingOpensTheFriendsListAsRecipientPicker)
{
    HabitatItemScene* screen = openScreen();
    tapAndSettle(picture("Eating_Gift.png"));
    tapAndStep(picture("Sell_Send.png"));

    auto* picker = dynamic_cast<AddFriendScene*>(node_menu.get());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getParent(), screen);
    EXPECT_TRUE(picker->isGiftHabitatItemMode());
    EXPECT_FALSE(picker->isGiftSpiderMode());
    EXPECT_FALSE(isGiftCurrentHabitatItem);
    EXPECT_EQ(screen->getPanel()->getTitleLabel()->getString(), "Choose Neighbor");
    EXPECT_TRUE(screen->getPanel()->getCloseItem()->isEnabled());
    EXPECT_EQ(currentSelectedHabitatItem, (std::vector<int32_t>{0, 2, 1}));

    // While the list is open the screen's own buttons do nothing.
    tapAndSettle(picture("Eating_Sell.png"));
    EXPECT_EQ(findLabelContaining("Sell This"), nullptr);
    tapAndSettle(picture("Eating_Move.png"));
    EXPECT_FALSE(isMoveCurrentHabitatItem);

    // With the list open, the panel's close button removes only the list; without one it leads
    // home, as the last test shows for a place without an item.
    tapAndSettle(screen->getPanel()->getCloseItem());
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_EQ(screen->getPanel()->getTitleLabel()->getString(), "Menu");
    EXPECT_EQ(runningLayer<HabitatItemScene>(), screen);
    EXPECT_EQ(findFirstOf<AddFriendScene>(), nullptr);
}

TEST_F(HabitatItemSceneTest, MoveArmsTheHomeScreenAndLeavesTheItemInPlace)
{
    openScreen();
    tapAndStep(picture("Eating_Move.png"));
    EXPECT_TRUE(isMoveCurrentHabitatItem);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    // Move leaves both the selection and the compartment as they were; the flag tells the home
    // screen that a move is under way.
    EXPECT_EQ(currentSelectedHabitatItem, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(itemsOfCompartment().size(), 3u);
}

TEST_F(HabitatItemSceneTest, TheEnlargedPictureBlocksTheOtherButtonsUntilClosed)
{
    HabitatItemScene* screen = openScreen();
    tapAndSettle(picture("habitat_use_2.png"));
    engine::Node* close = picture("Spider_popup_Close.png");
    ASSERT_FALSE(close->hasZeroWorldScale());
    EXPECT_FALSE(screen->getPanel()->getCloseItem()->isEnabled());

    tapAndSettle(picture("Eating_Gift.png"));
    // Either outcome means the popup is hidden: the label was never made, or it exists at zero
    // scale.
    EXPECT_TRUE(findLabelContaining("Send This") == nullptr || findLabelContaining("Send This")->hasZeroWorldScale());

    tapAndSettle(close);
    EXPECT_TRUE(close->hasZeroWorldScale());
    EXPECT_TRUE(screen->getPanel()->getCloseItem()->isEnabled());
    tapAndSettle(picture("Eating_Gift.png"));
    EXPECT_FALSE(findLabelContaining("Send This")->hasZeroWorldScale());
}

TEST_F(HabitatItemSceneTest, APlaceThatNamesNoItemShowsNothingToSell)
{
    // Compartment 3 holds an item numbered 99, so {0, 3, 0} is a real place whose item cannot be
    // shown.
    matchesBoxData_var[0][3].matchBoxData = {{99, 0, 0, 2}};
    // In order: no place, too few numbers, an index past the last item (2), a negative index, a
    // matchbox and a compartment that do not exist, the item numbered 99, and a fourth number
    // behind an otherwise good place.
    const std::vector<std::vector<int32_t>> places = {{},        {0, 2},    {0, 2, 3}, {0, 2, -1},
                                                      {1, 0, 0}, {0, 8, 0}, {0, 3, 0}, {0, 2, 1, 4}};
    for (const auto& place : places) {
        SCOPED_TRACE(::testing::PrintToString(place));
        currentSelectedHabitatItem = place;
        HabitatItemScene* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(picture("Eating_Sell.png"), nullptr);
        EXPECT_EQ(findLabelContaining("Strength"), nullptr);
        tapAndStep(screen->getPanel()->getCloseItem());
        EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    }
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(itemsOfCompartment().size(), 3u);
}

}  // namespace
