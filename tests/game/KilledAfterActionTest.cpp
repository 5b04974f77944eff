// What a player finds after doing one thing and then losing the process without going to the
// background: what was paid and what it bought (or what was given and what it earned) are both
// there, counted once, after a relaunch through the start-up screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "BreedScene.h"
#include "CommanBridge.h"
#include "DailyGiftScene.h"
#include "EatingScene.h"
#include "Forest.h"
#include "ForestWorld.h"
#include "GameApplication.h"
#include "HabitatItemScene.h"
#include "HabitatShopScene.h"
#include "MailBoxScene.h"
#include "MailboxDeliveries.h"
#include "PotionsScene.h"
#include "ReceivedGiftPopup.h"
#include "SpiderMartScene.h"
#include "SpiderdexScene.h"
#include "SplashScreen.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "support/ForestFixture.h"
#include "support/GameBoot.h"
#include "support/ShopFixture.h"

namespace {

using namespace engine::test;

constexpr const char* kDeviceId = "device-kill-0001";
constexpr const char* kNoGifts = R"({"status":1,"gift":[]})";
// The gift detail is itself JSON packed into a string, hence the escaped quotes; the two raw
// literals are joined into one body.
constexpr const char* kListedGift = R"({"status":1,"gift":[{"id":"77","gift_from":"FRIEND-A","gift_to":"MYCODE",)"
                                    R"("giftdetail":"{\"itemType\":\"2\",\"habitatData_NO\":\"1\"}"}]})";

// The forest's ways to its leaves and bees.
struct ForestSteps : ForestFixture {
    using ForestFixture::bees;
    using ForestFixture::holdBee;
    using ForestFixture::leafToJumpTo;
};

// Declared ahead because KillCase holds pointers to members of this class, while the class takes
// KillCase as its parameter type.
class KilledAfterActionTest;

// One row per action. The test calls prepare, saves, reads halves, calls act, reads halves again,
// relaunches and reads them a third time, so halves must take its numbers from the globals or the
// store at each call.
struct KillCase {
    const char* name;
    void (KilledAfterActionTest::*prepare)();
    void (KilledAfterActionTest::*act)();
    // What the action changes on both sides: what was paid or earned, and what was got or given.
    std::vector<int64_t> (*halves)();
    // The default suits actions without gifts; the AcceptedGift case lists the accepted gift
    // again, to show that it is not credited twice.
    const char* giftsListedAtRelaunch = kNoGifts;
};

// GoogleTest finds this by argument type and prints the case name on a failure, instead of the
// bytes of the struct.
void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledAfterActionTest : public ShopFixture, public ::testing::WithParamInterface<KillCase> {
public:
    void SetUp() override
    {
        ShopFixture::SetUp();
        useGameResources();
        engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("test", {1080, 1920}));
        engine::Settings::get().gameServerUrl = "https://game.test";
        // Enough for the actions that pay in potions or gems; set before saveAsLaunched, so the
        // store starts with the same amounts.
        my_info.potions = 10;
        my_info.gems = 50;
        CommanBridge::getInstance()->setSpiderDexData();
        SplashScreen::Load_Skeleton_Data();
    }

    // The state before the action, as a launch left it in the store.
    static void saveAsLaunched()
    {
        // Runs between the preparation and the action. From here on the test saves nothing itself,
        // so what the relaunch finds beyond this state was saved by the action.
        engine::KeyValueStore::get().setBool("isGameLaunchFirstTime", true);
        GameApplication::updateUserDataWithCollections();
    }

    // The process ends without a background; the next launch runs the start-up screen to home.
    void killAndRelaunch(const char* listedGifts)
    {
        // The process is restarted before the new HTTP script is put in, so find sees only
        // requests of the new launch. The device id stays the same, and the three answers are
        // given in the order in which they are awaited, ahead of the wait for the home screen.
        restartGameProcess();
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
        launchGame(kDeviceId);
        answer("/users/list", R"({"status":1})");
        answer("/users/getGift", listedGifts);
        answer("/users/getLeaderboardRank", R"({"status":1})");
        ASSERT_TRUE(runUntil([] { return findFirstOf<MatchesBoxScene>() != nullptr; }, 5));
        advance(0.5);
    }
    void answer(const std::string& path, const std::string& body)
    {
        // Waits until the request has been sent; the result is checked below, where an index of -1
        // must not reach the cast to size_t.
        runUntil([&] { return http->find(path) >= 0; }, 600);
        const int request = http->find(path);
        ASSERT_GE(request, 0) << path;
        http->answer(static_cast<size_t>(request), 200, body);
    }

    // --- what each action starts from --------------------------------------------------------

    void nothingMore() {}
    // Two tamed adults: (1, 1) at 201 and (2, 4) at 202.
    void twoSpiders()
    {
        ownSpider(201, 1, 1);
        ownSpider(202, 2, 4);
    }
    // An egg of (1, 1) halfway through its growth time.
    void anEgg()
    {
        SpiderData& egg = ownSpider(201);
        egg.growth = 0;
        egg.strength = 0;
        egg.eggToHatchTime_init = spiderInitiallyData_var[1][1].growthMinutes;
        // Half of the growth time is left: with 60 minutes in the table, the egg would hatch 30
        // minutes, or 1,800,000 ms, from now.
        egg.eggToHatchTime = CommanBridge::getCurrentTime() + egg.eggToHatchTime_init * 60000 / 2;
    }
    // A young untamed spider, half grown and short of strength.
    void aYoungWildSpider()
    {
        // Starts from the egg and keeps its remaining time. Strength 1 leaves room up to the
        // pattern's total, so potions and bees have something to change.
        anEgg();
        SpiderData& young = spiderData_var.back();
        young.growth = 50;
        young.strength = 1;
        young.isTamed = false;
    }
    // A Bird Of Paradise placed in the third nursery compartment, chosen on the home screen.
    void aPlacedItem()
    {
        // A single item, so a sale takes the compartment's count from 1 to 0.
        matchesBoxData_var[0][2].matchBoxData = {{2, 635, 525, 2}};
        currentSelectedHabitatItem = {0, 2, 0};
    }
    void aDeliveryOnItsWay() { mailBoxData_var = {MailboxDeliveries::habitatItem(habitatShopData_var[0])}; }

    // --- the actions -------------------------------------------------------------------------

    void cloneFromTheSpiderdex()
    {
        runScene(MenuScene::createScene(MenuView::kSpiderdex));
        auto* dex = dynamic_cast<SpiderdexScene*>(node_menu.get());
        ASSERT_NE(dex, nullptr);
        // Species 2 and then variant 4, the spider that twoSpiders places at 202.
        ASSERT_TRUE(tapAndStep(itemWith(dex->getSpeciesList(), "Spiderdex_Button.png", 2)));
        advance(0.5);
        // The pause before this lets the variant list appear, as itemWith passes over buttons with
        // opacity 0.
        ASSERT_TRUE(tapAndStep(itemWith(dex->getVariantList(), "Spiderdex_Clone_Button.png", 4)));
        advance(0.5);
        ASSERT_TRUE(tapAndStep(dex->getAlert().getBuyItem()));
    }
    void sellOnTheCareScreen()
    {
        runScene(EatingScene::createScene(1));
        press(runningLayer<EatingScene>()->getCareButton(EatingScene::kSellTag));
        press(findByPicture("Sell_Sell.png"));
    }
    void sellAPlacedItem()
    {
        runScene(HabitatItemScene::createScene());
        press(findByPicture("Eating_Sell.png"));
        press(findByPicture("Sell_Sell.png"));
    }
    void usePotionOnTheCareScreen()
    {
        // The potion cases own a single spider, so 1 stands for the first one, the same that
        // firstSpider reads.
        runScene(EatingScene::createScene(1));
        press(runningLayer<EatingScene>()->getCareButton(EatingScene::kPotionTag));
    }
    void breedOnTheBreedingScreen()
    {
        // Chosen before the scene is created; the other spider of twoSpiders is then the partner
        // to pick.
        currentSelectedSpider = 1;
        runScene(BreedScene::createScene());
        BreedScene* screen = runningLayer<BreedScene>();
        press(screen->getPartnerItems().at(0).get());
        press(screen->getPairMenus().at(0)->getChildren().at(0));
        press(screen->getBreedItem());
        press(screen->getConfirm().getOfferMenu()->getChildByTag(BreedConfirmPopup::kBreedTag));
    }
    void breedInTheForest()
    {
        Forest* forest = enterForest();
        engine::ImageView* leaf = ForestSteps::leafToJumpTo(forest);
        ASSERT_NE(leaf, nullptr);
        // The wild mate is put on the very leaf that is tapped next, so the offer does not hang on
        // chance.
        forest->getWorld().placeWildMate(leaf, WildMateData{1, 2, {}});
        tap(leaf);
        advance(0.6);  // the jump, then the offer
        press(forest->getConfirm().getOfferMenu()->getChildByTag(BreedConfirmPopup::kBreedTag));
    }
    void eatFourBees()
    {
        Forest* forest = enterForest();
        for (int bee = 0; bee < 4; ++bee) {
            // Makes new bees when the forest has run out, since front below needs at least one.
            if (forest->getForestBees().empty()) forest->reGenerateBeeAction();
            // The bee is held where the spider sits and the touch check is called directly, so no
            // flight has to be waited for. Four bees have to be enough to change points, remaining
            // time, strength and taming, which the ForestBees case expects.
            ForestSteps::holdBee(ForestSteps::bees(forest).front(), forest->getForestSpider()->getPosition());
            forest->checkIfBeeTouchSpider(0.01f);
        }
    }
    void acceptAReceivedGift()
    {
        CommanBridge::getInstance()->getMailboxData();
        // Put in by hand before the home scene is created, with the id 77 that kListedGift also
        // carries, so the relaunch lists this same gift.
        gift_values_var = {build::habitatGift(77, 1)};
        runScene(MatchesBoxScene::createScene());
        advance(0.5);
        press(findFirstOf<ReceivedGiftPopup>()->getItem(ReceivedGiftPopup::kAcceptTag));
        // The process ends before the server's answer.
    }
    void buyAtTheSpiderMart()
    {
        auto* mart = openShop<SpiderMartScene>(MenuView::kSpiderMart);
        pressBuyInDetail(mart->getGrid(), 1);
        press(mart->getBuyPopup().getConfirmItem());
    }
    void buyAtTheHabitatShop()
    {
        auto* shop = openShop<HabitatShopScene>(MenuView::kHabitatShop);
        pressBuyInDetail(shop->getGrid(), 1);
        press(shop->getBuyPopup().getConfirmItem());
    }
    void buyPotions()
    {
        auto* shop = openShop<PotionsScene>(MenuView::kPotions);
        press(shop->getPackMenu()->getChildByTag(2));
        press(shop->getBuyPopup().getConfirmItem());
    }
    void claimTheDailyGift()
    {
        runScene(MenuScene::createScene(MenuView::kNone));
        // Fixed before the gift screen opens; another gift could leave the gems as they were, and
        // the DailyGift case expects them to change.
        engine::Random::get().forceNextInts({1});  // a gem
        press(screens::gridButton(runningLayer<MenuScene>(), MenuView::kDailyGift));
        press(dynamic_cast<DailyGiftScene*>(node_menu.get())->getButton(DailyGiftScene::kAccept));
    }
    void deliverAtOnce()
    {
        auto* mailbox = openShop<MailBoxScene>(MenuView::kMailbox);
        press(mailbox->getRows().at(0).instantItem);
        press(mailbox->getInstantDeliveryItem(MailBoxScene::kUseTag));
    }

private:
    static engine::MenuItemImage* itemWith(engine::Node* root, const std::string& picture, int tag)
    {
        // The tag alone is not enough, as other buttons may carry the same number; picture and
        // visibility narrow it down. The result is null when nothing fits.
        for (engine::MenuItemImage* item : findAllOf<engine::MenuItemImage>(root))
            if (item->getNormalImage() == picture && item->getTag() == tag && item->getOpacity() > 0) return item;
        return nullptr;
    }
    // The reference points into spiderData_var and holds only until the vector grows, so finish
    // with one spider before adding the next.
    static SpiderData& ownSpider(int32_t code, int32_t spiderNo = 1, int32_t colour = 1)
    {
        addSpider(code);
        SpiderData& spider = spiderData_var.back();
        const SpiderInitiallyData& pattern = spiderInitiallyData_var[spiderNo][colour];
        spider.spiderData = {spiderNo, colour, kCommonSpiderType, pattern.name, 1, 1, pattern.maxValue};
        spider.strength = spider.totalStrength = pattern.totalStrength;
        return spider;
    }
    Forest* enterForest()
    {
        currentSelectedSpider = 1;
        runScene(Forest::createScene());
        return runningLayer<Forest>();
    }
};

// The cast is needed because a braced list of int64_t does not accept an unsigned size.
int64_t spiders() { return static_cast<int64_t>(spiderData_var.size()); }
int64_t deliveries() { return static_cast<int64_t>(mailBoxData_var.size()); }
const SpiderData& firstSpider() { return spiderData_var.at(0); }

TEST_P(KilledAfterActionTest, BothHalvesOfTheActionAreFoundOnceAfterARelaunch)
{
    const KillCase& c = GetParam();
    (this->*c.prepare)();
    saveAsLaunched();
    const std::vector<int64_t> before = c.halves();
    (this->*c.act)();
    const std::vector<int64_t> done = c.halves();
    ASSERT_EQ(done.size(), before.size());
    // Each number has to move. One that stayed the same would also match after a relaunch that had
    // lost the action.
    for (size_t half = 0; half < done.size(); ++half) EXPECT_NE(done[half], before[half]) << "half " << half;

    killAndRelaunch(c.giftsListedAtRelaunch);
    // Compared with the state after the action: a lost half would show the old number, a doubled
    // one too much. In the HabitatShop case 500 coins and 50 gems become 430 in sum with one
    // delivery, and both must come back.
    EXPECT_EQ(c.halves(), done);
}

// Killed between storing an accepted gift and the server's answer: every start-up asks the server
// again until it answers, and the gift the server still lists is not offered or credited again.
TEST_F(KilledAfterActionTest, AnAcceptedGiftIsConsumedAgainAtTheNextStartsAndCreditedOnce)
{
    // Both bodies count as an answer, whatever their status; a failed request leaves the gift to
    // be consumed again.
    for (const char* answer : {R"({"status":1})", R"({"status":0})"}) {
        SCOPED_TRACE(answer);
        saveAsLaunched();
        acceptAReceivedGift();
        killAndRelaunch(kListedGift);
        // The stored gift still waits for its deletion, so the listed one is not offered a second
        // time.
        EXPECT_FALSE(findFirstOf<ReceivedGiftPopup>()->isShowing());
        int resent = http->find("/users/deleteGift");
        ASSERT_GE(resent, 0);
        EXPECT_EQ(http->pending(static_cast<size_t>(resent)).fields.at("id"), "77");
        // No answer arrives, so the deletion stays pending and the next start has to send it
        // again.
        http->fail(static_cast<size_t>(resent));
        step();

        killAndRelaunch(kListedGift);
        resent = http->find("/users/deleteGift");
        ASSERT_GE(resent, 0);
        http->answer(static_cast<size_t>(resent), 200, answer);
        step();
        ASSERT_EQ(mailBoxData_var.size(), 1u);
        // The gift was made with number 1 and arrives as Bird Of Paradise, item 2 of the
        // catalogue: the number counts from 0.
        EXPECT_EQ(mailBoxData_var[0].habitatData.name, "Bird Of Paradise");
        EXPECT_FALSE(mailBoxData_var[0].giftDeletePending);

        // Listed once more after all: consumed again, still not offered.
        killAndRelaunch(kListedGift);
        EXPECT_FALSE(findFirstOf<ReceivedGiftPopup>()->isShowing());
        resent = http->find("/users/deleteGift");
        ASSERT_GE(resent, 0);
        http->answer(static_cast<size_t>(resent), 200, answer);
        step();

        killAndRelaunch(kNoGifts);
        EXPECT_EQ(http->find("/users/deleteGift"), -1);
        ASSERT_EQ(mailBoxData_var.size(), 1u);
        EXPECT_FALSE(mailBoxData_var[0].giftDeletePending);
        // The second round counts one row again and must not find the first round's gift.
        mailBoxData_var.clear();
    }
}

const KillCase kKillCases[] = {
    {"SpiderdexClone", &KilledAfterActionTest::twoSpiders, &KilledAfterActionTest::cloneFromTheSpiderdex,
     [] {
         return std::vector<int64_t>{my_info.coin, deliveries()};
     }},
    {"SaleOnTheCareScreen", &KilledAfterActionTest::twoSpiders, &KilledAfterActionTest::sellOnTheCareScreen,
     [] {
         return std::vector<int64_t>{my_info.coin, my_info.points, spiders()};
     }},
    {"HabitatItemSale", &KilledAfterActionTest::aPlacedItem, &KilledAfterActionTest::sellAPlacedItem,
     [] {
         return std::vector<int64_t>{my_info.coin,
                                     static_cast<int64_t>(matchesBoxData_var.at(0).at(2).matchBoxData.size())};
     }},
    {"BreedingScreen", &KilledAfterActionTest::twoSpiders, &KilledAfterActionTest::breedOnTheBreedingScreen,
     [] {
         return std::vector<int64_t>{my_info.coin, my_info.points, spiders()};
     }},
    {"ForestBreeding", &KilledAfterActionTest::twoSpiders, &KilledAfterActionTest::breedInTheForest,
     [] {
         return std::vector<int64_t>{my_info.coin, my_info.points, spiders()};
     }},
    {"HatchingPotion", &KilledAfterActionTest::anEgg, &KilledAfterActionTest::usePotionOnTheCareScreen,
     [] {
         return std::vector<int64_t>{my_info.potions, firstSpider().eggToHatchTime};
     }},
    {"AdultPotion", &KilledAfterActionTest::aYoungWildSpider, &KilledAfterActionTest::usePotionOnTheCareScreen,
     [] {
         return std::vector<int64_t>{my_info.potions, firstSpider().growth, firstSpider().strength};
     }},
    {"ForestBees", &KilledAfterActionTest::aYoungWildSpider, &KilledAfterActionTest::eatFourBees,
     [] {
         const SpiderData& eater = firstSpider();
         return std::vector<int64_t>{my_info.points, eater.eggToHatchTime, eater.strength, eater.isTamed};
     }},
    {"AcceptedGift", &KilledAfterActionTest::nothingMore, &KilledAfterActionTest::acceptAReceivedGift,
     [] { return std::vector<int64_t>{deliveries()}; }, kListedGift},
    {"SpiderMart", &KilledAfterActionTest::nothingMore, &KilledAfterActionTest::buyAtTheSpiderMart,
     [] {
         // Coins and gems are added up, so the case holds whichever of the two the item costs.
         return std::vector<int64_t>{my_info.coin + my_info.gems, deliveries()};
     }},
    {"HabitatShop", &KilledAfterActionTest::nothingMore, &KilledAfterActionTest::buyAtTheHabitatShop,
     [] {
         return std::vector<int64_t>{my_info.coin + my_info.gems, deliveries()};
     }},
    {"PotionShop", &KilledAfterActionTest::nothingMore, &KilledAfterActionTest::buyPotions,
     [] {
         return std::vector<int64_t>{my_info.gems, my_info.potions};
     }},
    {"DailyGift", &KilledAfterActionTest::nothingMore, &KilledAfterActionTest::claimTheDailyGift,
     [] {
         // The second half is read straight from the store, where the claim leaves its mark.
         return std::vector<int64_t>{my_info.gems, engine::KeyValueStore::get().getInt("DailyReward")};
     }},
    {"MailboxInstantDelivery", &KilledAfterActionTest::aDeliveryOnItsWay, &KilledAfterActionTest::deliverAtOnce,
     [] {
         return std::vector<int64_t>{my_info.potions, mailBoxData_var.at(0).deliverytime};
     }},
};

// The case names become part of the test names, where GoogleTest wants unique ones made of letters
// and digits, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(EveryAction, KilledAfterActionTest, ::testing::ValuesIn(kKillCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
