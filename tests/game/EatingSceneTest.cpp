/*
 * Drives the care screen of a single spider with taps, a test clock and scripted HTTP replies,
 * then checks the spider's record, the player's coins, points and potions, and the screen that is
 * running. currentSelectedSpider counts from 1 and picks the record in spiderData_var; opening the
 * screen and stepping frames bring its growth, strength and value up to date. Taps are held back
 * while a pulse, popup or view is active, so most steps go through tapAndSettle. A fight first
 * sends a connectivity check, and its reply may find the screen changed or gone.
 */
#include <algorithm>
#include <functional>

#include "AddFriendScene.h"
#include "BreedScene.h"
#include "CommanBridge.h"
#include "EatingScene.h"
#include "FightScene.h"
#include "Forest.h"
#include "HabitatItemScene.h"
#include "SavedCollections.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using namespace engine::test;

constexpr int64_t kMinute = 60000;
// Species 1 colour 4: total strength 40, 3 minutes to refill, one potion for either potion.
constexpr int32_t kIvory = 4;
// Legendary 12: hatching potion 7, adult potion 5.
constexpr int32_t kLegendary12 = 12;

// Supplies spiders in known states and lookups for what is on screen. addCareSpider and addEgg
// return references into spiderData_var, which may stop being valid once a further spider is added
// or the list is cleared; tests with several spiders go back to the list by index.
class EatingSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        my_info.potions = 3;
        cacheSkeleton("Pattern_01_04.atlas");
        cacheSkeleton("extra_character_12.atlas");
    }

    // A tamed adult of species 1 colour 4 at full strength 40 in the second matchbox.
    static SpiderData& addCareSpider(const std::string& name, int32_t code = 201)
    {
        addSpider(code);
        SpiderData& spider = spiderData_var.back();
        spider.spiderData = {1, kIvory, kCommonSpiderType, name, 1, 5, 13};
        // Full strength is the starting point, so a test must lower it to see points come back, a
        // potion offered to an adult or a fight refused.
        spider.strength = spider.totalStrength = 40;
        return spider;
    }
    // An egg growing over `whole` minutes with `leftMs` to go.
    SpiderData& addEgg(const std::string& name, int64_t whole, int64_t leftMs, int32_t code = 201)
    {
        SpiderData& egg = addCareSpider(name, code);
        // A placeholder: the screen works the growth out from the two timer fields below when it
        // opens.
        egg.growth = 0;
        egg.strength = 0;
        egg.eggToHatchTime_init = whole;
        // Stored as the moment of hatching and not as a duration, so a negative leftMs describes a
        // timer that ran out earlier.
        egg.eggToHatchTime = CommanBridge::getCurrentTime() + leftMs;
        return egg;
    }

    EatingScene* openCare(int spider = 1)
    {
        runScene(EatingScene::createScene(spider));
        return runningLayer<EatingScene>();
    }
    // Taps and lets the pulse and any popup finish.
    void tapAndSettle(engine::Node* node)
    {
        tapAndStep(node);
        advance(0.5);
    }
    static engine::Node* navigation(int tag)
    {
        // Indexed by the navigation tags, which start at 1, so slot 0 is filler and the order must
        // follow previous, next, setting.
        const char* pictures[] = {"", "Eating_Prev.png", "Eating_Next.png", "Eating_Setting.png"};
        return findByPicture(pictures[tag]);
    }
    std::string shownName() const { return runningLayer<EatingScene>()->getCurrentSpider().spiderData.name; }
    static bool isShowing(const std::string& fragment)
    {
        engine::Node* label = findLabelContaining(fragment);
        // A closed popup stays in the scene shrunk to scale zero, so finding its label does not
        // yet mean that the player can see it.
        return label && !label->hasZeroWorldScale();
    }
    // The one showing among the popups that share the picture.
    static engine::Node* shownPicture(const std::string& picture)
    {
        // The search accepts a node only if it carries the picture itself and is not shrunk away.
        // A plain findByPicture could return the button of a closed popup instead.
        return findFirst([&](engine::Node* n) { return findByPicture(picture, n) == n && !n->hasZeroWorldScale(); });
    }
    static bool eggShown() { return findByPicture("Spider_Egg.png")->isVisible(); }
};

// --- stats, growth and strength ------------------------------------------------------------------

TEST_F(EatingSceneTest, GrowthFollowsTheHatchTimer)
{
    // Growth is the percentage of whole minutes gone, after the time left is cut to full minutes:
    // 24m30s of 35 counts as 24, and (35 - 24) * 100 / 35 gives 31. With the half minute kept it
    // would be 30. For 600 of 795 the result is 24, still an egg.
    struct Case {
        int64_t whole, leftMs;
        int32_t growth;
        const char* text;
        bool egg;
    };
    const Case cases[] = {
        {35, 24 * kMinute + 30000, 31, "24m Left", false},
        {795, 556 * kMinute + 1000, 30, "09h16m Left", false},  // exactly 30: a spider, not an egg
        {795, 600 * kMinute + 1000, 24, "10h00m Left", true},
        {35, 59000, 100, "Adult (30m)", false},         // less than a minute left
        {35, -5 * kMinute, 100, "Adult (30m)", false},  // ran out while the game was closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        spiderData_var.clear();
        addEgg("Little One", c.whole, c.leftMs);
        EatingScene* care = openCare();
        const SpiderData& record = spiderData_var[0];
        EXPECT_EQ(record.growth, c.growth);
        EXPECT_NE(findLabel(c.text), nullptr);
        EXPECT_EQ(eggShown(), c.egg);
        EXPECT_NE(findLabel(c.egg ? "Unidentified Egg" : "Little One"), nullptr);
        // The animation is scaled with growth up to 0.7 for an adult; growth 31 gives 0.217.
        EXPECT_FLOAT_EQ(findFirstOf<skeleton::SkeletonAnimation>(care)->getScaleX(), c.growth / 100.0f * 0.7f);
        // A finished timer is cleared to zero in both fields, so that an adult's record no longer
        // holds a moment in the past.
        if (c.growth == 100) {
            EXPECT_EQ(record.eggToHatchTime, 0);
            EXPECT_EQ(record.eggToHatchTime_init, 0);
        }
    }
}

TEST_F(EatingSceneTest, StrengthComesBackAtTheTemplateRateUpToTheTotal)
{
    SpiderData& spider = addCareSpider("Runner");
    // The refill time of three minutes for 40 points makes 180000 / 40 = 4500 ms a point.
    spider.strength = 10;
    openCare();
    clock().advanceMillis(10000);  // 4500 ms a point: two points, 1000 ms carried over
    step();
    EXPECT_EQ(spider.strength, 12);
    // The start moves to the last full point and not to now, so the spare 1000 ms are kept:
    // together with the 8000 ms below they make 9000, exactly two points.
    EXPECT_EQ(spider.strengthToIncTime_init, CommanBridge::getCurrentTime() - 1000);
    step();
    EXPECT_NE(findLabel("12/40 Strength"), nullptr);

    spider.strength = 38;
    clock().advanceMillis(8000);  // two more points reach the total: the timer keeps running
    step();
    EXPECT_EQ(spider.strength, 40);
    EXPECT_NE(spider.strengthToIncTime_init, 0);
    clock().advanceMillis(4501);  // the next point would pass it: the timer stops
    step();
    EXPECT_EQ(spider.strength, 40);
    EXPECT_EQ(spider.strengthToIncTime_init, 0);
}

TEST_F(EatingSceneTest, NurserySpidersEggsAndGrowth30NeverRegenerate)
{
    // Code 105 puts this spider in the nursery. It has the same template and missing strength as
    // one that recovers in a matchbox, so the place alone makes the difference.
    addCareSpider("Nursery", 105).strength = 10;
    addEgg("Egg", 35, 30 * kMinute);
    addEgg("Just Hatched", 795, 556 * kMinute + 1000);  // growth exactly 30
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        openCare(n);
        // Two minutes would be worth 26 points at 4500 ms each. The third spider keeps growth 30
        // through the six minutes of the loop: (795 - 550) * 100 / 795 is still 30.
        clock().advanceMinutes(2);
        step();
        EXPECT_EQ(spiderData_var[n - 1].strength, n == 1 ? 10 : 0);
        EXPECT_EQ(spiderData_var[n - 1].strengthToIncTime_init, 0);
    }
}

TEST_F(EatingSceneTest, TheValueIsRecomputedFromStrengthAndGrowth)
{
    SpiderData& strong = addCareSpider("Strong");
    strong.spiderData.maxValue = 130;
    // The expected 97 fits the mean of two shares: strength 80 of 159 is about 50%, growth is
    // 100%, and 75% of 130 is 97.5, cut to 97.
    strong.strength = 80;
    strong.totalStrength = 159;
    // The saved value of 9 must be replaced. At growth 14 and strength 0 the share of the maximum
    // 13 comes to less than one coin, and the value stays at 1.
    addEgg("Fresh", 35, 30 * kMinute).spiderData.value = 9;
    openCare(1);
    EXPECT_EQ(spiderData_var[0].spiderData.value, 97);
    step();
    EXPECT_NE(findLabel("97 (Max 130)"), nullptr);
    openCare(2);
    EXPECT_EQ(spiderData_var[1].spiderData.value, 1);
}

TEST_F(EatingSceneTest, ButtonsAndThePotionRowFollowTheSpider)
{
    // potionMode is the tag on the potion label: 1 is the hatching potion up to growth 30, 2 the
    // adult potion from 31 until the spider is adult and rested, and 0 means nothing to gain.
    // Breeding and gifts need a tamed adult that is not legendary. The fight button is enabled
    // even for a tired adult, who gets an alert on tapping it.
    struct Case {
        const char* what;
        int32_t type, growth, strength;
        bool tamed, fight, breedAndGift;
        int potionMode;
        const char* potionText;
    };
    const Case cases[] = {
        {"egg", kCommonSpiderType, 10, 0, true, false, false, 1, "Use Potion (1 Max)"},
        {"growth 30", kCommonSpiderType, 30, 0, true, false, false, 1, "Use Potion (1 Max)"},
        {"young", kCommonSpiderType, 31, 0, true, false, false, 2, "Use Potion (1 Max)"},
        {"tired adult", kCommonSpiderType, 100, 39, true, true, true, 2, "Use Potion (1 Max)"},
        {"rested adult", kCommonSpiderType, 100, 40, true, true, true, 0, "Use Potion (0 Max)"},
        {"wild adult", kCommonSpiderType, 100, 40, false, true, false, 0, "Use Potion (0 Max)"},
        {"legendary egg", kLegendarySpiderType, 10, 0, true, false, false, 1, "Use Potion (7 Max)"},
        {"legendary adult", kLegendarySpiderType, 100, 10, true, true, false, 2, "Use Potion (5 Max)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spiderData_var.clear();
        SpiderData& spider = addCareSpider(c.what, 105);
        if (c.type == kLegendarySpiderType) spider.spiderData = {kLegendary12, 0, c.type, c.what, 3, 5, 57};
        spider.growth = c.growth;
        spider.strength = c.strength;
        spider.isTamed = c.tamed;
        if (c.growth < 100) {  // a 100-minute timer that keeps the growth where it is
            spider.eggToHatchTime_init = 100;
            // The extra second keeps the whole minutes from dropping at once: at exactly 90
            // minutes left, a slight move of the clock would leave 89 and turn growth 10 into 11.
            spider.eggToHatchTime = CommanBridge::getCurrentTime() + (100 - c.growth) * kMinute + 1000;
        }
        EatingScene* care = openCare();
        ASSERT_EQ(spider.growth, c.growth);
        EXPECT_EQ(care->getCareButton(EatingScene::kFightTag)->isEnabled(), c.fight);
        EXPECT_EQ(care->getCareButton(EatingScene::kBreedTag)->isEnabled(), c.breedAndGift);
        EXPECT_EQ(care->getCareButton(EatingScene::kGiftTag)->isEnabled(), c.breedAndGift);
        for (int tag : {EatingScene::kMoveTag, EatingScene::kForestTag, EatingScene::kSellTag})
            EXPECT_TRUE(care->getCareButton(tag)->isEnabled());
        engine::MenuItemImage* potion = care->getCareButton(EatingScene::kPotionTag);
        EXPECT_EQ(potion->isEnabled(), c.potionMode != 0);
        EXPECT_EQ(potion->getDisplayedImageOpacity(), c.potionMode != 0 ? 255 : 200);
        EXPECT_EQ(care->getPotionLabel()->getTag(), c.potionMode);
        EXPECT_EQ(care->getPotionLabel()->getString(), c.potionText);
        EXPECT_EQ(care->getCareButton(EatingScene::kFightTag)->getDisplayedImageOpacity(), c.fight ? 255 : 150);
    }
}

// --- potions ------------------------------------------------------------------------------------

TEST_F(EatingSceneTest, AHatchingPotionCostingTheWholeStockHatchesTheEgg)
{
    // Exactly the price of the potion, so the check must accept a stock equal to the cost.
    my_info.potions = 1;
    SpiderData& egg = addEgg("Egg", 35, 30 * kMinute);
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kPotionTag));
    EXPECT_EQ(my_info.potions, 0);
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(engine::KeyValueStore::get().getInt("potions", -1), 0);
    // The potion shortens the timer instead of ending it. The time left becomes 70% of 35 minutes,
    // which is 24m30s; it counts as 24 minutes and gives growth 31, just past the egg stage.
    EXPECT_EQ(egg.eggToHatchTime - CommanBridge::getCurrentTime(), 24 * kMinute + 30000);
    EXPECT_EQ(egg.growth, 31);
    EXPECT_FALSE(eggShown());
    EXPECT_FALSE(isShowing("any potions"));
}

TEST_F(EatingSceneTest, AnAdultPotionMakesTheSpiderAdultAtFullStrength)
{
    SpiderData& young = addEgg("Young", 100, 50 * kMinute + 1000);
    young.strength = 5;
    EatingScene* care = openCare();
    ASSERT_EQ(young.growth, 50);
    tapAndSettle(care->getCareButton(EatingScene::kPotionTag));
    EXPECT_EQ(my_info.potions, 2);
    // Unlike the hatching potion, this one ends the timer and fills the strength in one go, after
    // which the potion button has nothing left to offer.
    EXPECT_EQ(young.growth, 100);
    EXPECT_EQ(young.strength, 40);
    EXPECT_EQ(young.eggToHatchTime, 0);
    EXPECT_EQ(young.eggToHatchTime_init, 0);
    EXPECT_FALSE(care->getCareButton(EatingScene::kPotionTag)->isEnabled());
    EXPECT_NE(findLabel("2", care->getHostPanel()), nullptr) << "the panel shows the potions left";
}

TEST_F(EatingSceneTest, TooFewPotionsOpenThePotionShopPopupAndSpendNothing)
{
    SpiderData& legend = addCareSpider("Legend");
    legend.spiderData = {kLegendary12, 0, kLegendarySpiderType, "Legend", 3, 5, 57};
    legend.strength = 10;
    for (int32_t potions : {0, 4}) {  // none at all, and fewer than the adult cost of 5
        SCOPED_TRACE(potions);
        my_info.potions = potions;
        EatingScene* care = openCare();
        tapAndSettle(care->getCareButton(EatingScene::kPotionTag));
        EXPECT_TRUE(isShowing("You don\u2019t have any potions"));
        EXPECT_EQ(my_info.potions, potions);
        EXPECT_EQ(legend.strength, 10);
        // An open popup locks the panel's close item, so the player has to answer the popup before
        // leaving.
        EXPECT_FALSE(care->getHostPanel()->getCloseItem()->isEnabled());
    }
    tapAndStep(findByPicture("MailBox_Potions.png"));
    EXPECT_NE(runningLayer<MenuScene>(), nullptr);
    // specificPopupNo carries the choice of popup across the change of scene to the hub.
    EXPECT_EQ(specificPopupNo, 2);
}

// --- sale ----------------------------------------------------------------------------------------

TEST_F(EatingSceneTest, SellingPaysTheShownValueAndMovesOn)
{
    // sold counts from 1. After a sale the same number shows the spider that moved up, so selling
    // 2 of 3 leads to C; selling the last wraps to the first, and selling the sole spider leads
    // home.
    struct Case {
        int spiders, sold;
        const char* next;  // null: home
    };
    const Case cases[] = {{3, 2, "C"}, {3, 3, "A"}, {1, 1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sold);
        spiderData_var.clear();
        my_info.coin = 500;
        my_info.points = 100;
        const char* names[] = {"A", "B", "C"};
        // Different maximum values give the spiders different prices, so paying for the wrong one
        // would show in the coins.
        for (int n = 0; n < c.spiders; ++n) addCareSpider(names[n]).spiderData.maxValue = 20 + n;
        EatingScene* care = openCare(c.sold);
        step();
        const int32_t value = care->getCurrentSpider().spiderData.value;
        tapAndSettle(care->getCareButton(EatingScene::kSellTag));
        EXPECT_TRUE(
            isShowing("Sell This\n" + std::string(names[c.sold - 1]) + "\nFor " + std::to_string(value) + " Coins ?"));
        engine::Node* sell = findByPicture("Sell_Sell.png");
        tap(sell);
        tap(sell);  // a second tap while the popup shrinks sells nothing more
        step();
        EXPECT_EQ(my_info.coin, 500 + value);
        EXPECT_EQ(my_info.points, 102);
        EXPECT_EQ(static_cast<int>(spiderData_var.size()), c.spiders - 1);
        if (c.next)
            EXPECT_EQ(shownName(), c.next);
        else
            EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    }
    // Three sales give three sounds, although Sell was tapped six times.
    EXPECT_EQ(effectCount("coin_pay.mp3"), 3u);
}

TEST_F(EatingSceneTest, ASaleReachesTheStoreWithItsCoinsAndWithoutTheSpider)
{
    // The collections as the start-up loaded them.
    collectionsInMemory.insert(ServerRequests::kAccountCollections.begin(), ServerRequests::kAccountCollections.end());
    addCareSpider("Sold").spiderData.maxValue = 20;
    addCareSpider("Kept");
    EatingScene* care = openCare();
    step();
    const int32_t value = care->getCurrentSpider().spiderData.value;
    tapAndSettle(care->getCareButton(EatingScene::kSellTag));
    tapAndSettle(findByPicture("Sell_Sell.png"));

    engine::KeyValueStore& store = engine::KeyValueStore::get();
    // The test does not flush, so the sale itself must have written the coins, the points and the
    // shorter list. If one of them were missing, the spider could be gone unpaid or be sold a
    // second time.
    store.simulateCrash();
    store.restart();
    EXPECT_EQ(store.getInt("coin"), 500 + value);
    EXPECT_EQ(store.getInt("points"), 102);
    const auto saved = SavedCollections::readSpiders(store.getString("SpiderData"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ((*saved)[0].spiderData.name, "Kept");
}

TEST_F(EatingSceneTest, AFreshEggSellsForOneCoin)
{
    // Growth is 14 and strength 0, so the computed share is below one coin; the sale still pays
    // the minimum of 1, giving 501.
    addEgg("Fresh", 35, 30 * kMinute);
    addCareSpider("Other");
    EatingScene* care = openCare();
    step();
    tapAndSettle(care->getCareButton(EatingScene::kSellTag));
    tapAndSettle(findByPicture("Sell_Sell.png"));
    EXPECT_EQ(my_info.coin, 501);
    EXPECT_EQ(shownName(), "Other");
    EXPECT_FALSE(isShowing("Sell This"));
    // The panel is unlocked again although the screen now shows another spider, so the sale must
    // release the lock its popup took.
    EXPECT_TRUE(care->getHostPanel()->getCloseItem()->isEnabled());
}

// --- fight ---------------------------------------------------------------------------------------

TEST_F(EatingSceneTest, TheFightOpensOnlyWhenTheCheckAnswers200)
{
    // Only status 200 counts as being online: a failed transfer and a 503 both keep the player on
    // the care screen with the same alert.
    struct Case {
        const char* what;
        std::function<void(engine::ScriptedHttp&)> reply;
        bool fights;
    };
    const Case cases[] = {
        {"failed transfer", [](engine::ScriptedHttp& h) { h.fail(0); }, false},
        {"status 503", [](engine::ScriptedHttp& h) { h.answer(0, 503, "busy"); }, false},
        {"status 200", [](engine::ScriptedHttp& h) { h.answer(0, 200, "ok"); }, true},
    };
    addCareSpider("Fighter");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EatingScene* care = openCare();
        engine::Node* fight = care->getCareButton(EatingScene::kFightTag);
        tapAndSettle(fight);
        tapAndSettle(fight);  // a second tap while the check runs sends nothing
        ASSERT_EQ(http->pendingCount(), 1u);
        EXPECT_EQ(http->pending().request.method, engine::HttpMethod::Get);
        EXPECT_EQ(http->pending().request.url, engine::Settings::get().connectivityUrl);
        c.reply(*http);
        // Two frames let the reply be handled and a new scene take over before the running layer
        // is looked at.
        step(2);
        EXPECT_EQ(runningLayer<FightScene>() != nullptr, c.fights);
        if (!c.fights) {
            EXPECT_TRUE(isShowing("Please Check Your\nInternet Connection."));
        }
    }
}

TEST_F(EatingSceneTest, ATiredSpiderGetsTheStrengthAlertAndNoCheck)
{
    // One point short of the total of 40. Strength is checked before the connection, so no request
    // goes out.
    addCareSpider("Tired").strength = 39;
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kFightTag));
    EXPECT_TRUE(isShowing("Spider needs more strength.\nUse a potion or wait."));
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_FALSE(care->getHostPanel()->getCloseItem()->isEnabled());
}

TEST_F(EatingSceneTest, AReplyAfterLeavingDoesNothing)
{
    addCareSpider("Fighter");
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kFightTag));
    // Leaves the screen while its request is still out, so the reply below comes for a screen that
    // is no longer running and must not replace the home screen with a fight.
    tapAndSettle(care->getCareButton(EatingScene::kMoveTag));
    ASSERT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    http->answer(0, 200, "ok");
    step(2);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(EatingSceneTest, AnOfflineAlertShownAgainWhileClosingStaysWithThePanelLocked)
{
    addCareSpider("Fighter");
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kFightTag));
    http->fail(0);
    step(2);
    // A single step and no settling, because the alert must still be shrinking when the second
    // reply comes in.
    tapAndStep(shownPicture("Add_Friend_Continue.png"));
    engine::HttpResponse late;  // a reply that comes while the alert shrinks
    // Passed in directly to hit the middle of the closing animation. The end of that animation
    // must then neither hide the alert that was shown again nor unlock the panel.
    care->onInternetCheckResponse(late);
    advance(0.5);
    EXPECT_TRUE(isShowing("Please Check Your"));
    EXPECT_FALSE(care->getHostPanel()->getCloseItem()->isEnabled());
}

TEST_F(EatingSceneTest, AnAnswerWhileAViewIsOpenOpensNoFight)
{
    addCareSpider("Fighter");
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kFightTag));
    tapAndSettle(navigation(EatingScene::kSettingTag));
    http->answer(0, 200, "ok");
    step(2);
    EXPECT_EQ(runningLayer<EatingScene>(), care);
    // The check has to be marked as finished even when its answer is not used. Otherwise later
    // taps on the fight button would be taken for repeats and send nothing.
    EXPECT_FALSE(care->isInternetCheckPending());
}

TEST_F(EatingSceneTest, ALateAnswerOpensTheFightOnlyForTheSpiderThatWasTapped)
{
    using Tap = std::function<engine::Node*(EatingScene*)>;
    // The taps are functions and not nodes, so that a button is looked up at the moment of its
    // tap; the Sell button, for instance, is to be tapped after its popup has opened.
    const Tap next = [](EatingScene*) { return navigation(EatingScene::kNextTag); };
    const Tap previous = [](EatingScene*) { return navigation(EatingScene::kPreviousTag); };
    const Tap sell = [](EatingScene* care) { return care->getCareButton(EatingScene::kSellTag); };
    const Tap confirmSale = [](EatingScene*) { return findByPicture("Sell_Sell.png"); };
    // What counts is which spider is shown when the reply comes. After the sale number 1 belongs
    // to the second spider, so comparing the number alone would send the wrong one to fight;
    // stepping away and back still allows the fight.
    struct Case {
        const char* meanwhile;
        std::vector<Tap> taps;
        bool fights;
    };
    const Case cases[] = {
        {"stepped to the next spider", {next}, false},
        {"sold the tapped spider", {sell, confirmSale}, false},
        {"stepped away and back", {next, previous}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        spiderData_var.clear();
        addCareSpider("First");
        addCareSpider("Second", 202);
        EatingScene* care = openCare(1);
        tapAndSettle(care->getCareButton(EatingScene::kFightTag));
        for (const Tap& tap : c.taps) tapAndSettle(tap(care));
        http->answer(0, 200, "ok");
        step(2);
        EXPECT_EQ(runningLayer<FightScene>() != nullptr, c.fights);
        if (c.fights) {
            EXPECT_EQ(currentSelectedSpider, 1);
        }
    }
}

TEST_F(EatingSceneTest, ThePanelStaysLockedUntilTheLastPopupCloses)
{
    addCareSpider("Fighter");
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kFightTag));
    tapAndSettle(care->getCareButton(EatingScene::kSellTag));
    http->fail(0);  // the offline alert comes over the open sell popup
    step(2);
    ASSERT_TRUE(isShowing("Please Check Your"));
    tapAndSettle(shownPicture("Add_Friend_Continue.png"));
    ASSERT_TRUE(isShowing("Sell This"));
    // Two popups were open and the alert on top is now closed. The lock must hold as long as the
    // sell popup beneath it is open, so closing a popup cannot simply unlock the panel.
    engine::MenuItemImage* close = care->getHostPanel()->getCloseItem();
    EXPECT_FALSE(close->isEnabled());
    tapAndSettle(close);
    EXPECT_EQ(runningLayer<EatingScene>(), care);

    tapAndSettle(findByPicture("Sell_Cancle.png"));
    EXPECT_TRUE(close->isEnabled());
}

// --- hand-overs ----------------------------------------------------------------------------------

TEST_F(EatingSceneTest, SendingHandsTheSpiderToTheFriendsViewWhichReloadsTheScreen)
{
    addCareSpider("Gift");
    addCareSpider("Keeper");
    EatingScene* care = openCare();
    tapAndSettle(care->getCareButton(EatingScene::kGiftTag));
    EXPECT_TRUE(isShowing("Send This\nGift\nto a friend 1 Gems ?"));
    tapAndStep(findByPicture("Sell_Send.png"));

    auto* picker = dynamic_cast<AddFriendScene*>(node_menu.get());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isGiftSpiderMode());
    // The flag is already cleared while the picker reports gift mode: the picker has taken the
    // mode over, and a later opening of the friends view does not inherit it.
    EXPECT_FALSE(isGiftCurrentSpider);
    EXPECT_FALSE(isShowing("Send This"));
    EXPECT_EQ(care->getHostPanel()->getTitleLabel()->getString(), "Choose Neighbor");
    // A view differs from a popup here: the close item stays enabled, because the panel is what
    // closes the view.
    EXPECT_TRUE(care->getHostPanel()->getCloseItem()->isEnabled());

    // What the friends view does once the gift is sent, through its host.
    ViewHost* host = ViewHost::of(picker);
    ASSERT_EQ(host, care);
    EXPECT_EQ(host->getHostPanel(), care->getHostPanel());
    // The sent spider leaves the list first, so number 1 now means Keeper. updatePopupData must
    // read the record afresh, as the one shown before no longer exists.
    spiderData_var.erase(spiderData_var.begin());
    host->updatePopupData();
    EXPECT_EQ(shownName(), "Keeper");

    tapAndSettle(care->getHostPanel()->getCloseItem());
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_EQ(runningLayer<EatingScene>(), care);
}

TEST_F(EatingSceneTest, EveryHostOfAViewLendsItsPanelThroughOneInterface)
{
    addCareSpider("A");
    // Gives the habitat item screen something to show: the item is placed in [0][2], and the
    // selection below points to it.
    matchesBoxData_var[0][2].matchBoxData = {{1, 635, 525, 2}};
    currentSelectedHabitatItem = {0, 2, 0};
    // The entries bring up a view in three different host screens. The habitat item screen needs
    // two taps, because its friends view opens from the send popup.
    const std::vector<std::pair<const char*, std::function<void()>>> hosts = {
        {"menu hub", [this] { runScene(MenuScene::createScene(MenuView::kSettings)); }},
        {"habitat item screen",
         [this] {
             runScene(HabitatItemScene::createScene());
             tapAndSettle(findByPicture("Eating_Gift.png"));
             tapAndStep(findByPicture("Sell_Send.png"));
         }},
        {"care screen",
         [this] {
             openCare();
             tapAndSettle(navigation(EatingScene::kSettingTag));
         }},
    };
    for (const auto& [what, openView] : hosts) {
        SCOPED_TRACE(what);
        openView();
        ASSERT_NE(node_menu.get(), nullptr);
        ViewHost* host = ViewHost::of(node_menu.get());
        ASSERT_NE(host, nullptr);
        // The host must lend the panel of the running scene, since the view sets its title there
        // and is closed from there.
        EXPECT_EQ(host->getHostPanel(), screens::panelIn());
    }
}

TEST_F(EatingSceneTest, MoveArmsTheHomeScreenWhoseReturnButtonComesBack)
{
    addCareSpider("A");
    addCareSpider("B");
    EatingScene* care = openCare(2);
    tapAndStep(care->getCareButton(EatingScene::kMoveTag));
    // The flag takes the pending move to the home screen, whose close item then acts as a return
    // button with tag 103. Going back has to clear it, or the move would still be armed later.
    EXPECT_TRUE(isMoveCurrentSpider);
    ASSERT_NE(runningLayer<MatchesBoxScene>(), nullptr);
    TopBottomPanel* homePanel = screens::panelIn();
    EXPECT_EQ(homePanel->getCloseItem()->getTag(), 103);
    tapAndStep(homePanel->getCloseItem());
    ASSERT_NE(runningLayer<EatingScene>(), nullptr);
    EXPECT_EQ(shownName(), "B");
    EXPECT_FALSE(isMoveCurrentSpider);
}

TEST_F(EatingSceneTest, ForestAndBreedingOpenTheirScreensForHatchedSpiders)
{
    addEgg("Egg", 35, 30 * kMinute);
    addCareSpider("Adult");
    EatingScene* care = openCare(1);
    // The egg is at growth 14, so the tap is answered with an alert and the scene stays.
    tapAndSettle(care->getCareButton(EatingScene::kForestTag));
    EXPECT_TRUE(isShowing("Spider must be hatched to visit the Forest."));
    EXPECT_EQ(runningLayer<EatingScene>(), care);

    care = openCare(2);
    tapAndStep(care->getCareButton(EatingScene::kForestTag));
    ASSERT_NE(runningLayer<Forest>(), nullptr);
    // The next screen learns its spider from currentSelectedSpider, so the number must survive the
    // change of scene.
    EXPECT_EQ(currentSelectedSpider, 2);

    care = openCare(2);
    tapAndStep(care->getCareButton(EatingScene::kBreedTag));
    EXPECT_NE(runningLayer<BreedScene>(), nullptr);
    EXPECT_EQ(currentSelectedSpider, 2);
}

// --- navigation and gating -----------------------------------------------------------------------

TEST_F(EatingSceneTest, PreviousAndNextWrapAround)
{
    for (const char* name : {"A", "B", "C"}) addCareSpider(name);
    openCare(1);
    tapAndSettle(navigation(EatingScene::kPreviousTag));
    EXPECT_EQ(shownName(), "C");
    tapAndSettle(navigation(EatingScene::kNextTag));
    EXPECT_EQ(shownName(), "A");
    tapAndSettle(navigation(EatingScene::kNextTag));
    EXPECT_EQ(shownName(), "B");

    // With one spider left, both directions wrap around onto the same record.
    spiderData_var.resize(1);
    openCare(1);
    for (int tag : {EatingScene::kPreviousTag, EatingScene::kNextTag}) {
        tapAndSettle(navigation(tag));
        EXPECT_EQ(currentSelectedSpider, 1);
        EXPECT_EQ(shownName(), "A");
    }
}

TEST_F(EatingSceneTest, TapsWaitWhileAViewAPopupOrThePulseIsActive)
{
    addCareSpider("A");
    addCareSpider("B");
    // The function beside a name puts the obstacle in place. It is null for the pulse, which is
    // over too soon to be prepared here and is started in the loop right before the tap.
    const std::vector<std::pair<const char*, std::function<void(EatingScene*)>>> gates = {
        {"settings view", [this](EatingScene*) { tapAndSettle(navigation(EatingScene::kSettingTag)); }},
        {"big picture", [this](EatingScene*) { tapAndSettle(findByPicture("Eating_Leaf.png")); }},
        {"alert", [](EatingScene* care) { care->displayAlertPopup("Wait"); }},
        {"pulse", nullptr},
    };
    for (const auto& [what, gate] : gates) {
        SCOPED_TRACE(what);
        EatingScene* care = openCare(1);
        if (gate) gate(care);
        const std::vector<engine::Node*> buttons = {navigation(EatingScene::kNextTag),
                                                    care->getCareButton(EatingScene::kSellTag),
                                                    care->getCareButton(EatingScene::kMoveTag)};
        for (engine::Node* button : buttons) {
            // Starts the pulse on the very button that is tapped next, so the tap falls inside it
            // and must be dropped.
            if (!gate) SceneFrame::buttonClickAction(button);
            tapAndStep(button);
        }
        ASSERT_EQ(runningLayer<EatingScene>(), care);
        EXPECT_EQ(currentSelectedSpider, 1);
        EXPECT_FALSE(isMoveCurrentSpider);
        EXPECT_FALSE(isShowing("Sell This"));
    }
}

TEST_F(EatingSceneTest, TheSettingsViewOpensOverTheScreenAndThePanelClosesIt)
{
    addCareSpider("A");
    EatingScene* care = openCare();
    tapAndSettle(navigation(EatingScene::kSettingTag));
    ASSERT_NE(node_menu.get(), nullptr);
    EXPECT_STREQ(node_menu->className(), "SettingScene");
    // The view is a child of the care screen and not a scene of its own, so closing it brings back
    // the same screen object.
    EXPECT_EQ(node_menu->getParent(), care);
    EXPECT_EQ(care->getHostPanel()->getTitleLabel()->getString(), "Setting");
    tapAndSettle(care->getHostPanel()->getCloseItem());
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_EQ(care->getHostPanel()->getTitleLabel()->getString(), "Menu");
    EXPECT_EQ(runningLayer<EatingScene>(), care);
}

TEST_F(EatingSceneTest, TheBigPictureShowsTheEggOrTheSpider)
{
    addEgg("Egg", 35, 30 * kMinute);
    addCareSpider("Adult");
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        openCare(n);
        tapAndSettle(findByPicture("Eating_Leaf.png"));
        engine::Node* frame = findByPicture("Spider_popup_big.png");
        // Looked up by name because the kind of node differs: an egg is a plain picture at scale
        // 1.4, a hatched spider an animation at 1.2.
        engine::Node* picture = frame->getChildByName("spider");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(dynamic_cast<skeleton::SkeletonAnimation*>(picture) != nullptr, n == 2);
        EXPECT_FLOAT_EQ(picture->getScale(), n == 1 ? 1.4f : 1.2f);
        tapAndSettle(findByPicture("Spider_popup_Close.png"));
        EXPECT_TRUE(frame->hasZeroWorldScale());
    }
}

// --- the list changing under the screen ----------------------------------------------------------

TEST_F(EatingSceneTest, AShrinkingListMovesToTheFirstSpiderThenHome)
{
    for (const char* name : {"A", "B", "C"}) addCareSpider(name);
    openCare(3);
    spiderData_var.pop_back();  // an account reload or a sale elsewhere
    // Number 3 is out of range in a list of two. The screen falls back to the first spider, not to
    // the nearest one left.
    step();
    EXPECT_EQ(currentSelectedSpider, 1);
    EXPECT_EQ(shownName(), "A");

    spiderData_var.clear();
    // With an empty list there is no record to show, so the screen has to leave for home by
    // itself, which takes a further frame.
    step(2);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(EatingSceneTest, AnIndexOutsideTheListAtOpeningShowsTheFirstOrGoesHome)
{
    addCareSpider("A");
    addCareSpider("B");
    // Numbers start at 1, so 0 is just below the range, 3 is just past a list of two, and -7 is
    // far outside.
    for (int index : {0, 3, -7}) {
        openCare(index);
        EXPECT_EQ(currentSelectedSpider, 1);
        EXPECT_EQ(shownName(), "A");
    }
    spiderData_var.clear();
    openCare(1);
    // The screen can be created without a spider to show; it goes home on the following step.
    step();
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(EatingSceneTest, ARecordWithoutATemplateIsShownButGetsNoPotionNorStrength)
{
    SpiderData& stray = addCareSpider("Stray");
    // Without a template for this number there is no refill time and no potion cost, so neither
    // can be worked out.
    stray.spiderData.spiderNo = 40;
    stray.strength = 1;
    EatingScene* care = openCare();
    // Ten minutes are far more than the three that refill a known spider of this strength, so the
    // unchanged 1 is not a matter of waiting longer.
    clock().advanceMinutes(10);
    step();
    EXPECT_EQ(stray.strength, 1);
    EXPECT_FALSE(care->getCareButton(EatingScene::kPotionTag)->isEnabled());
    const auto& lines = engine::Log::captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("No spider template") != line.npos; }),
              1)
        << "logged once, not every frame";
    EXPECT_NE(findLabel("Stray"), nullptr);
}

}  // namespace
