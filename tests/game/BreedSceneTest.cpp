/*
 * Plays the breeding screen from choosing a partner to the egg in the nursery, using real taps on
 * a running scene. The tests fill the global spiderData_var first, then openBreeding builds the
 * screen from it; a tap on a partner reveals its offspring, a tap on an offspring reveals the
 * Breed button, and that button opens the confirm popup. Checks read both the screen's nodes and
 * the globals for spiders, coins and points. Menus are shown and hidden by scale 1 and 0, while
 * partners on another page are moved far off the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BreedScene.h"
#include "CommanBridge.h"
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "SpiderLooks.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using engine::Vec2;

// Sets up one cared-for spider and the pictures and skeletons the screen draws with. The helpers
// count partners from 1, as the screen's tags do, but offspring from 0, as the menu's children do.
class BreedSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        CommanBridge::getInstance()->setSpiderDexData();
        // Caches 120 common skeletons, 12 species in 10 colours, so whichever offspring a pair
        // yields can be drawn.
        for (int32_t species = 1; species <= 12; ++species)
            for (int32_t colour = 1; colour <= 10; ++colour)
                cacheSkeleton(SpiderLooks::atlasName(species, colour, kCommonSpiderType));
        // Pictures of their real proportions, so that neighbouring buttons do not overlap.
        engine::Pictures& pictures = engine::Pictures::get();
        pictures.setSize("Breed_Brown.png", 160, 160);
        pictures.setSize("Breed_Green.png", 160, 160);
        pictures.setSize("Breed_Leaf.png", 280, 220);
        pictures.setSize("Breed_Breed.png", 500, 150);
        pictures.setSize("Breed_Information.png", 220, 120);
        for (const char* button : {"Breed.png", "Breed_View_Nursery.png", "Sell_Cancle.png"})
            pictures.setSize(button, 260, 120);
        // Has to stay the first entry: tests reset the list with resize(1), which keeps just this
        // spider.
        addBreeder(1, 1);  // the cared-for spider
    }

    void TearDown() override
    {
        // The cache is global, so it is emptied here to keep one test's skeletons out of the next.
        skeleRendererCache.clear();
        HomeFlowsFixture::TearDown();
    }

    // Appends a spider that qualifies as a partner unless an argument says otherwise. The place is
    // 201 plus the current list size, so the first gets 201 and the second 202, clear of the
    // nursery places 101 to 108.
    static void addBreeder(int32_t spiderNo, int32_t spiderColor, int32_t type = kCommonSpiderType,
                           int32_t growth = 100, bool tamed = true)
    {
        SpiderData spider = build::spiderAt(201 + static_cast<int32_t>(spiderData_var.size()), growth);
        spider.spiderData = {spiderNo, spiderColor, type, "Mine", spiderNo, 1, 100};
        spider.isTamed = tamed;
        spiderData_var.push_back(spider);
    }

    // All partners are the same variant, (2, 4), so each has the same offspring with (1, 1) and
    // only their number matters.
    static void addPartners(int count)
    {
        for (int i = 0; i < count; ++i) addBreeder(2, 4);
    }

    BreedScene* openBreeding(int32_t spider = 1)
    {
        // Must be set before the scene is created, which builds its partners around this spider.
        // The default 1 means the spider added in SetUp.
        currentSelectedSpider = spider;
        runScene(BreedScene::createScene());
        return runningLayer<BreedScene>();
    }

    // Taps, then lets the pulse and the popup's growth finish.
    void tapAndSettle(engine::Node* node)
    {
        // True here does not prove that the button acted: taps on buttons covered by the popup
        // pass this check too.
        ASSERT_TRUE(tapAndStep(node));
        engine::test::advance(0.5);
    }

    // Partner n has tag n but sits at index n - 1.
    static engine::MenuItemImage* partner(BreedScene* screen, int n) { return screen->getPartnerItems()[n - 1].get(); }

    static engine::MenuItemImage* offspring(BreedScene* screen, int partnerNo, size_t i)
    {
        return dynamic_cast<engine::MenuItemImage*>(screen->getPairMenus()[partnerNo - 1]->getChildren()[i]);
    }

    // A leaf carries its species as its own tag and its colour as the tag of its "spider" child;
    // together they make the variant.
    static SpiderVariant variantOn(engine::Node* leaf)
    {
        return {leaf->getTag(), leaf->getChildByName("spider")->getTag()};
    }

    // The information plate is switched by its visible flag, unlike the menus, which are scaled.
    static bool informationShown(engine::Node* leaf) { return leaf->getChildByName("information")->isVisible(); }

    // Partner 1 ((2, 4) against (1, 1)) and its third offspring, (2, 10), for 20 coins.
    void chooseTwentyCoinOffspring(BreedScene* screen)
    {
        // The partner comes first, because its offspring menu is at scale 0 until then.
        tapAndSettle(partner(screen, 1));
        tapAndSettle(offspring(screen, 1, 2));
    }

    // Needs a chosen offspring, as the Breed button is hidden without one. Ends with the popup
    // showing the outcome.
    void offerAndBreed(BreedScene* screen)
    {
        tapAndSettle(screen->getBreedItem());
        BreedConfirmPopup& confirm = screen->getConfirm();
        tapAndSettle(confirm.getOfferMenu()->getChildByTag(BreedConfirmPopup::kBreedTag));
    }

    static engine::Node* continueButton(BreedScene* screen)
    {
        return screen->getConfirm().getResultMenu()->getChildByTag(BreedConfirmPopup::kCloseTag);
    }
};

TEST_F(BreedSceneTest, PartnersAreTheOtherTamedAdultCommonSpidersNumberedInListOrder)
{
    addBreeder(2, 4);
    // The next three each fail one condition: legendary, not tamed, and growth 99 instead of 100.
    // The spider after them still becomes partner 2, so skipped ones leave no gap in the
    // numbering.
    addBreeder(5, 0, kLegendarySpiderType);
    addBreeder(3, 3, kCommonSpiderType, 100, false);
    addBreeder(4, 4, kCommonSpiderType, 99);
    addBreeder(6, 6);

    BreedScene* screen = openBreeding();

    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "Breed");
    ASSERT_EQ(screen->getPartnerItems().size(), 2u);
    const struct {
        const char* atlas;
        Vec2 place;
    } expected[] = {{"Pattern_02_04.atlas", {270, 590}}, {"Pattern_06_06.atlas", {448, 590}}};
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(partner(screen, n)->getTag(), n);
        EXPECT_EQ(partner(screen, n)->getName(), expected[n - 1].atlas);
        EXPECT_EQ(partner(screen, n)->getPosition(), expected[n - 1].place);
        EXPECT_TRUE(partner(screen, n)->isEnabled());
    }
    // The offspring menus are built up front, one for each partner, and wait at scale 0.
    EXPECT_EQ(screen->getPairMenus().size(), 2u);
    EXPECT_EQ(screen->getNavigationMenu()->getScale(), 0);
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 0);
}

TEST_F(BreedSceneTest, WithoutPartnersOrASpiderNothingCanBeChosen)
{
    addBreeder(3, 3, kCommonSpiderType, 100, false);
    // Spider 1 has only an untamed companion, while 9 is not in the list at all. In the second
    // case even the tamed adult (1, 1) must not turn up as a partner.
    for (int32_t spider : {1, 9}) {
        SCOPED_TRACE(spider);
        BreedScene* screen = openBreeding(spider);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->getPartnerItems().empty());
        EXPECT_TRUE(screen->getPairMenus().empty());
        // An empty list still counts as one page, not zero.
        EXPECT_EQ(screen->getPageCount(), 1);
        EXPECT_EQ(screen->getNavigationMenu()->getScale(), 0);
        EXPECT_EQ(screen->getBreedMenu()->getScale(), 0);
    }
}

TEST_F(BreedSceneTest, EightPartnersFillOnePageAndANinthOpensASecond)
{
    const struct {
        int partners;
        int pages;
    } cases[] = {{8, 1}, {9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partners);
        // Drops the partners of the previous case and keeps the cared-for spider.
        spiderData_var.resize(1);
        addPartners(c.partners);
        BreedScene* screen = openBreeding();
        EXPECT_EQ(screen->getPageCount(), c.pages);
        EXPECT_EQ(screen->getNavigationMenu()->getScale(), c.pages == 1 ? 0 : 1);
        // A page holds two rows of four, 178 apart: the eighth partner is at 270 + 3 * 178 = 804
        // and 590 - 178 = 412.
        EXPECT_EQ(partner(screen, 8)->getPosition(), Vec2(804, 412));
        EXPECT_FALSE(screen->getPrevItem()->isEnabled());
        EXPECT_EQ(screen->getNextItem()->isEnabled(), c.pages == 2);
    }
    // The loop's last case is still running, so from here on there are nine partners on two pages.
    BreedScene* screen = runningLayer<BreedScene>();
    // Partners of other pages are parked at 9000 or beyond instead of being hidden, so they are
    // out of reach of taps.
    EXPECT_GE(partner(screen, 9)->getPositionX(), 9000);
    EXPECT_GE(partner(screen, 9)->getPositionY(), 9000);
    EXPECT_EQ(screen->getPrevItem()->getDisplayedImageOpacity(), 150);

    // Clears what opening the screen logged, so the messages found below come from the page turn.
    engine::Log::clear();
    tapAndSettle(screen->getNextItem());
    EXPECT_EQ(screen->getCurrentPage(), 2);
    EXPECT_EQ(partner(screen, 9)->getPosition(), Vec2(270, 590));
    for (int n = 1; n <= 8; ++n) EXPECT_GE(partner(screen, n)->getPositionX(), 9000) << n;
    EXPECT_TRUE(screen->getPrevItem()->isEnabled());
    EXPECT_FALSE(screen->getNextItem()->isEnabled());
    // The end is exclusive: 1 to 9 covers partners 1 to 8 leaving the screen, and 9 to 10 covers
    // partner 9 alone coming in.
    EXPECT_TRUE(engine::Log::contains("For Close Start : 1 , End : 9"));
    EXPECT_TRUE(engine::Log::contains("For Close Start : 9 , End : 10"));

    tapAndSettle(screen->getPrevItem());
    EXPECT_EQ(screen->getCurrentPage(), 1);
    EXPECT_EQ(partner(screen, 1)->getPosition(), Vec2(270, 590));
    EXPECT_GE(partner(screen, 9)->getPositionX(), 9000);
    EXPECT_FALSE(screen->getPrevItem()->isEnabled());
    EXPECT_TRUE(screen->getNextItem()->isEnabled());
}

TEST_F(BreedSceneTest, ChoosingAPartnerShowsItsOffspringAndAnotherPartnerClearsTheChoice)
{
    addBreeder(2, 4);
    addBreeder(1, 1);  // the same variant as the cared-for spider
    BreedScene* screen = openBreeding();

    tapAndSettle(partner(screen, 1));

    EXPECT_EQ(screen->getSelectedPartner(), 1);
    // The chosen partner is disabled, so it cannot be chosen twice; it is enabled again when
    // another takes its place.
    EXPECT_FALSE(partner(screen, 1)->isEnabled());
    EXPECT_EQ(partner(screen, 1)->getDisplayedImage(), "Breed_Green.png");
    EXPECT_EQ(screen->getPairMenus()[0]->getScale(), 1);
    EXPECT_EQ(screen->getPairMenus()[1]->getScale(), 0);
    ASSERT_NE(screen->getPartnerAnimation(), nullptr);
    EXPECT_EQ(screen->getPartnerAnimation()->getPosition(), Vec2(793.125732f, 1570.984985f));
    // A partner alone is not enough; the Breed button waits for an offspring.
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 0);
    const struct {
        SpiderVariant variant;
        Vec2 place;
    } offspringTable[] = {{{1, 1}, {370, 1194}}, {{1, 5}, {710, 1194}}, {{2, 10}, {370, 944}}, {{2, 4}, {710, 944}}};
    ASSERT_EQ(screen->getPairMenus()[0]->getChildrenCount(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(variantOn(offspring(screen, 1, i)), offspringTable[i].variant) << i;
        EXPECT_EQ(offspring(screen, 1, i)->getPosition(), offspringTable[i].place) << i;
        EXPECT_FALSE(informationShown(offspring(screen, 1, i))) << i;
    }

    tapAndSettle(offspring(screen, 1, 2));
    // Counts from 0, so 2 is the third offspring; -1 stands for no choice.
    EXPECT_EQ(screen->getSelectedPair(), 2);
    EXPECT_TRUE(offspring(screen, 1, 2)->isSelected());
    EXPECT_TRUE(informationShown(offspring(screen, 1, 2)));
    EXPECT_EQ(screen->getBreedLabel()->getString(), "Breed (20c)");
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 1);
    engine::Label* name =
        engine::test::findFirstOf<engine::Label>(offspring(screen, 1, 2)->getChildByName("information"));
    EXPECT_EQ(name->getString(), "Sapphire Dornovalis");
    // The name is scaled to 190, which leaves 15 on each side of the 220 wide information picture.
    EXPECT_FLOAT_EQ(name->getContentSize().width * name->getScale(), 190);

    // Only one offspring is selected at a time, and the price on the button follows the choice.
    tapAndSettle(offspring(screen, 1, 0));
    EXPECT_FALSE(offspring(screen, 1, 2)->isSelected());
    EXPECT_FALSE(informationShown(offspring(screen, 1, 2)));
    EXPECT_TRUE(offspring(screen, 1, 0)->isSelected());
    EXPECT_EQ(screen->getBreedLabel()->getString(), "Breed (11c)");

    tapAndSettle(partner(screen, 2));
    EXPECT_EQ(screen->getSelectedPartner(), 2);
    EXPECT_EQ(screen->getSelectedPair(), -1);
    EXPECT_TRUE(partner(screen, 1)->isEnabled());
    EXPECT_FALSE(offspring(screen, 1, 0)->isSelected());
    EXPECT_EQ(screen->getPairMenus()[0]->getScale(), 0);
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 0);
    // Two spiders of the same variant yield a single offspring. It stands at the centre of the
    // usual four: 540 is midway between 370 and 710, and 1069 between 1194 and 944.
    ASSERT_EQ(screen->getPairMenus()[1]->getChildrenCount(), 1u);
    EXPECT_EQ(offspring(screen, 2, 0)->getPosition(), Vec2(540, 1069));
    EXPECT_EQ(variantOn(offspring(screen, 2, 0)), (SpiderVariant{1, 1}));
}

TEST_F(BreedSceneTest, TheChoiceStaysAcrossPages)
{
    addPartners(9);
    BreedScene* screen = openBreeding();
    chooseTwentyCoinOffspring(screen);

    // Partner 1 is parked off the screen meanwhile, which must not clear the choice.
    tapAndSettle(screen->getNextItem());
    tapAndSettle(screen->getPrevItem());

    EXPECT_EQ(screen->getSelectedPartner(), 1);
    EXPECT_EQ(screen->getSelectedPair(), 2);
    EXPECT_TRUE(offspring(screen, 1, 2)->isSelected());
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 1);
    EXPECT_EQ(screen->getBreedLabel()->getString(), "Breed (20c)");
}

TEST_F(BreedSceneTest, TheConfirmPopupOffersTheCostAndReportsEachOutcome)
{
    const struct {
        const char* what;
        int32_t coins;
        bool nurseryFull;
        // The label's full text once Breed has been tapped.
        std::string text;
        // Whether the outcome offers the button that leads to the nursery.
        bool nursery;
    } cases[] = {
        {"egg laid", 500, false, "A new egg has been placed in\nyour Nursery!\n+44xp\nSpiders in Nursery : 1", true},
        {"nursery full", 500, true, "Cannot breed Spider, your\nNursery is full.", false},
        {"coins short", 19, false, "You don't have the 20 coins\nneeded to breed these spiders.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spiderData_var.resize(1);
        addPartners(1);
        if (c.nurseryFull)
            for (int32_t code = 101; code <= 108; ++code) spiderData_var.push_back(build::spiderAt(code, 0));
        my_info.coin = c.coins;
        BreedScene* screen = openBreeding();
        chooseTwentyCoinOffspring(screen);
        BreedConfirmPopup& confirm = screen->getConfirm();

        tapAndSettle(screen->getBreedItem());
        ASSERT_TRUE(confirm.isShowing());
        EXPECT_EQ(confirm.getConfirmLabel()->getString(), "Breed these spiders at\na cost of 20 Coins?");
        // The text has to fit a width of 810; the extra 0.01 allows for rounding in the scaling.
        EXPECT_LE(confirm.getConfirmLabel()->getContentSize().width * confirm.getConfirmLabel()->getScale(), 810.01f);
        EXPECT_EQ(confirm.getOfferMenu()->getScale(), 1);
        EXPECT_EQ(confirm.getResultMenu()->getScale(), 0);
        EXPECT_FALSE(screens::panelIn()->getCloseItem()->isEnabled());

        tapAndSettle(confirm.getOfferMenu()->getChildByTag(BreedConfirmPopup::kBreedTag));
        // The popup stays open and swaps its offer for the outcome, so one label serves both
        // texts.
        EXPECT_EQ(confirm.getConfirmLabel()->getString(), c.text);
        EXPECT_EQ(confirm.getOfferMenu()->getScale(), 0);
        EXPECT_EQ(confirm.getResultMenu()->getScale(), 1);
        EXPECT_EQ(confirm.getNurseryItem()->getScale(), c.nursery ? 1 : 0);
        // Continue stands right of the Nursery button, 50 apart, or alone in the middle.
        const float continueX = continueButton(screen)->getPositionX();
        // Positions are centres, and the buttons are 260 wide: 130 + 50 + 130 makes the 310
        // between them.
        if (c.nursery)
            EXPECT_FLOAT_EQ(continueX - confirm.getNurseryItem()->getPositionX(), 260 + 50);
        else
            EXPECT_FLOAT_EQ(continueX, 0);

        tapAndSettle(continueButton(screen));
        EXPECT_FALSE(confirm.isShowing());
        EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
    }
}

TEST_F(BreedSceneTest, TheEggLandsInTheNurseryAndTheSameOffspringCanBeBredAgain)
{
    addPartners(1);
    spiderData_var.push_back(build::spiderAt(101, 10));  // an egg already in the nursery
    BreedScene* screen = openBreeding();
    chooseTwentyCoinOffspring(screen);

    offerAndBreed(screen);

    // The cared-for spider, the partner, the earlier egg and the new one.
    ASSERT_EQ(spiderData_var.size(), 4u);
    const SpiderData& egg = spiderData_var.back();
    // Place 101 is taken, so the egg goes to the next one, 102.
    EXPECT_EQ(egg.matchboxPosition, 102);
    EXPECT_EQ(egg.growth, 0);
    EXPECT_EQ((SpiderVariant{egg.spiderData.spiderNo, egg.spiderData.spiderColor}), (SpiderVariant{2, 10}));
    EXPECT_EQ(my_info.coin, 480);
    // The 44 points announced by the popup, on top of the 100 the test starts with.
    EXPECT_EQ(my_info.points, 144);
    EXPECT_NE(engine::test::findLabel("480", screens::panelIn()), nullptr) << "the panel shows the new coins";

    // Closing the popup keeps the chosen offspring, so the same pair can be bred again without a
    // new choice.
    tapAndSettle(continueButton(screen));
    EXPECT_EQ(screen->getBreedMenu()->getScale(), 1);
    EXPECT_EQ(screen->getBreedLabel()->getString(), "Breed (20c)");

    tapAndSettle(screen->getBreedItem());
    EXPECT_EQ(screen->getConfirm().getOfferMenu()->getScale(), 1) << "the offer again, not the last outcome";
    EXPECT_EQ(screen->getConfirm().getResultMenu()->getScale(), 0);
    tapAndSettle(screen->getConfirm().getOfferMenu()->getChildByTag(BreedConfirmPopup::kBreedTag));
    ASSERT_EQ(spiderData_var.size(), 5u);
    EXPECT_EQ(spiderData_var.back().matchboxPosition, 103);
    EXPECT_EQ(my_info.coin, 460);
    EXPECT_EQ(screen->getConfirm().getConfirmLabel()->getString(),
              "A new egg has been placed in\nyour Nursery!\n+44xp\nSpiders in Nursery : 3");

    // One step is enough to change the scene. The breeding screen is being replaced here, so
    // nothing may read it afterwards.
    tapAndStep(screen->getConfirm().getNurseryItem());
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(BreedSceneTest, EveryTapBeneathTheConfirmPopupIsIgnored)
{
    addPartners(9);
    BreedScene* screen = openBreeding();
    chooseTwentyCoinOffspring(screen);
    tapAndSettle(screen->getBreedItem());
    ASSERT_TRUE(screen->getConfirm().isShowing());
    // Earlier taps have already played the sound, so the count is compared with this one rather
    // than with zero.
    const size_t taps = effectCount("tap_button.mp3");

    // Each of these would leave a trace if it got through: another partner, another offspring,
    // page 2, or a second tap on Breed.
    for (engine::Node* beneath : std::vector<engine::Node*>{partner(screen, 2), offspring(screen, 1, 0),
                                                            screen->getNextItem(), screen->getBreedItem()})
        tapAndSettle(beneath);

    EXPECT_EQ(effectCount("tap_button.mp3"), taps);
    EXPECT_EQ(screen->getSelectedPartner(), 1);
    EXPECT_EQ(screen->getSelectedPair(), 2);
    EXPECT_EQ(screen->getCurrentPage(), 1);
    EXPECT_EQ(screen->getConfirm().getOfferMenu()->getScale(), 1);
    // The cared-for spider and nine partners, with no egg added.
    EXPECT_EQ(spiderData_var.size(), 10u);
}

}  // namespace
