/*
 * Drives the potion shop by taps and checks what a deal leaves behind. openShop() runs a new menu
 * scene with the shop in it, press() taps a button and lets half a second pass, and results are
 * read from my_info, the counts on the side panel and the key-value store. The Java side and the
 * second ad network give answers set by the tests, which have to be in place before the button
 * that asks for them is pressed.
 */
#include <string>
#include <vector>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "MenuScene.h"
#include "PotionsScene.h"
#include "platform/ads/Ads.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using namespace engine::test;

const char* const kVideoPlacement = "rewardedVideo";

class PotionsSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        answerJava("isConnected", "()Z", "true");
        answerJava("showNetworkErrorMessage", "()V", "");
        CommanBridge::loadPlugins();
    }

    // A static method of the app's activity class answering `answer`; each call is recorded.
    void answerJava(const std::string& name, const std::string& signature, const std::string& answer)
    {
        // Registering the same name and signature again puts a new answer in place of the old one,
        // which lets a test turn the connection off after SetUp. The lambda keeps the fixture's
        // this pointer, so it must not run once the fixture is gone.
        javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, name, signature,
                                           [this, name, answer](const javaside::Args&) {
                                               javaCalls.push_back(name);
                                               return answer;
                                           });
    }

    // The previous shop goes away with its scene, so pointers taken from it must not be used after
    // another call.
    PotionsScene* openShop()
    {
        runScene(MenuScene::createScene(2));
        return shop();
    }
    // Null when no menu is open or the open one is not the shop, so the helpers that go through it
    // need an open shop.
    static PotionsScene* shop() { return dynamic_cast<PotionsScene*>(node_menu.get()); }
    static engine::Node* packButton(int pack) { return shop()->getPackMenu()->getChildByTag(pack); }
    static const BuyPopup& popup() { return shop()->getBuyPopup(); }
    // Items are hidden by a scale of zero, their own or a parent's, so the world scale is what
    // tells.
    static bool shown(const engine::Node* item) { return item && !item->hasZeroWorldScale(); }
    static std::string panelCount(size_t which)
    {
        engine::Node* piece = findByPicture("Down_Right_Side.png", screens::panelIn());
        return findAllOf<engine::Label>(piece).at(which)->getString();
    }
    static std::string panelPotions() { return panelCount(0); }
    static std::string panelGems() { return panelCount(1); }
    void press(engine::Node* button)
    {
        tapAndStep(button);
        advance(0.5);
    }
    static void finishVideo()
    {
        ads::SecondNetwork::get().fire([](ads::SecondNetworkListener& listener) {
            listener.unityAdsDidFinish(kVideoPlacement, ads::FinishState::Completed);
        });
    }

    std::vector<std::string> javaCalls;
};

TEST_F(PotionsSceneTest, PacksStandThreeToALineWithTheirButtonsBelow)
{
    openShop();
    ASSERT_NE(shop(), nullptr);
    const engine::Vec2 packs[] = {{190, 1500}, {540, 1500}, {890, 1500}, {190, 900}, {540, 900}, {890, 900}};
    for (int pack = 1; pack <= 6; ++pack) {
        SCOPED_TRACE(pack);
        const engine::Node* picture = findByPicture("Potions_Pack_" + std::to_string(pack) + ".png", shop());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), packs[pack - 1]);
        // Lines are 600 apart and buttons 210 below their picture: pack 4 stands at (190, 900),
        // its button at (190, 690).
        EXPECT_EQ(packButton(pack)->getPosition(), engine::Vec2(packs[pack - 1].x, packs[pack - 1].y - 210));
    }
}

struct PurchaseCase {
    int pack;
    int32_t gems;
    const char* question;
    bool paid;
    int32_t potionsAfter;  // from 5
    int32_t gemsAfter;
};

TEST_F(PotionsSceneTest, BuyingAPackPaysGemsForPotionsOrRefusesInPlace)
{
    // 20 gems for pack 2 and 160 for pack 6 are spent to the last gem, while 159 is one short and
    // must change nothing.
    const PurchaseCase cases[] = {
        {2, 20, "Buy a \n 10 Potions \n for 20 Gems?", true, 15, 0},
        {3, 100, "Buy a \n 20 Potions \n for 35 Gems?", true, 25, 65},
        {6, 160, "Buy a \n 100 Potions \n for 160 Gems?", true, 105, 0},
        {6, 159, "Buy a \n 100 Potions \n for 160 Gems?", false, 5, 159},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.question);
        SCOPED_TRACE(c.gems);
        my_info.potions = 5;
        my_info.gems = c.gems;
        // The store starts from the same values as my_info and is flushed, so that hasUnflushed()
        // at the end speaks of the purchase alone. Without this a refused case would be compared
        // with what the case before it had saved.
        engine::KeyValueStore& store = engine::KeyValueStore::get();
        store.setInt("potions", 5);
        store.setInt("gems", c.gems);
        store.flush();
        openShop();
        press(packButton(c.pack));
        ASSERT_TRUE(popup().isShowing());
        EXPECT_EQ(popup().getBuyLabel()->getString(), c.question);
        EXPECT_FALSE(screens::panelIn()->getCloseItem()->isEnabled());

        press(popup().getConfirmItem());
        // A refusal keeps the same popup up with a new text and Continue in place of the confirm
        // button, so the panel's close button stays off until Continue is pressed.
        EXPECT_EQ(popup().isShowing(), !c.paid);
        if (!c.paid) {
            EXPECT_EQ(popup().getBuyLabel()->getString(), "You do not have enough gems\nto buy this potions.");
            EXPECT_TRUE(shown(popup().getContinueItem()));
            EXPECT_FALSE(shown(popup().getConfirmItem()));
            EXPECT_FALSE(screens::panelIn()->getCloseItem()->isEnabled());
            press(popup().getContinueItem());
            EXPECT_FALSE(popup().isShowing());
        }
        EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
        EXPECT_EQ(my_info.potions, c.potionsAfter);
        EXPECT_EQ(my_info.gems, c.gemsAfter);
        EXPECT_EQ(panelPotions(), std::to_string(c.potionsAfter));
        EXPECT_EQ(panelGems(), std::to_string(c.gemsAfter));
        EXPECT_EQ(store.getInt("potions"), c.potionsAfter);
        EXPECT_EQ(store.getInt("gems"), c.gemsAfter);
        EXPECT_FALSE(store.hasUnflushed());
    }
}

TEST_F(PotionsSceneTest, CancelClosesTheQuestionWithoutPaying)
{
    my_info.gems = 50;
    openShop();
    press(packButton(2));
    press(popup().getCancelItem());
    EXPECT_FALSE(popup().isShowing());
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
    EXPECT_EQ(my_info.gems, 50);
}

TEST_F(PotionsSceneTest, APackTappedBehindTheQuestionDoesNotChangeWhatIsBought)
{
    my_info.gems = 500;
    my_info.potions = 0;
    openShop();
    press(packButton(2));
    press(packButton(6));
    EXPECT_EQ(popup().getBuyLabel()->getString(), "Buy a \n 10 Potions \n for 20 Gems?");
    press(popup().getConfirmItem());
    // Pack 2's deal still holds: 500 - 20 = 480 gems and 0 + 10 = 10 potions.
    EXPECT_EQ(my_info.gems, 480);
    EXPECT_EQ(my_info.potions, 10);
}

enum class VideoEnd { Completed, NoNetworkCouldShow, ViewClosedFirst };

struct VideoCase {
    const char* what;
    VideoEnd end;
    int32_t potionsAfter;  // from 5
};

TEST_F(PotionsSceneTest, TheVideoPackPaysOnePotionOnlyForARewardTheOpenShopSees)
{
    const VideoCase cases[] = {
        {"completed", VideoEnd::Completed, 6},
        {"no network could show one", VideoEnd::NoNetworkCouldShow, 5},
        {"the shop closed before the reward", VideoEnd::ViewClosedFirst, 5},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.potions = 5;
        ads::SecondNetwork::get().setAvailable(kVideoPlacement, c.end != VideoEnd::NoNetworkCouldShow);
        openShop();
        PotionsScene* videoShop = shop();
        press(packButton(1));
        if (c.end == VideoEnd::ViewClosedFirst) {
            EXPECT_TRUE(videoShop->isRewardPending());
            press(screens::panelIn()->getCloseItem());
            EXPECT_FALSE(node_menu);
        }
        // In the closing case the reward arrives with no shop left to take it, so the potions stay
        // at 5.
        if (c.end != VideoEnd::NoNetworkCouldShow) finishVideo();
        step(3);

        EXPECT_EQ(my_info.potions, c.potionsAfter);
        EXPECT_EQ(panelPotions(), std::to_string(c.potionsAfter));
        // Once the shop is closed shop() gives null, so these checks leave that case out.
        if (c.end != VideoEnd::ViewClosedFirst) {
            EXPECT_FALSE(shop()->isRewardPending());
            EXPECT_EQ(AdNetwork::getInstance()->rewardState, -1);
        }
    }
}

TEST_F(PotionsSceneTest, WithoutAConnectionTheVideoPackShowsTheNetworkErrorAndAsksForNoVideo)
{
    answerJava("isConnected", "()Z", "false");
    // A video is made available so that its absence can be put down to the missing connection
    // alone.
    ads::SecondNetwork::get().setAvailable(kVideoPlacement, true);
    my_info.potions = 5;
    openShop();
    press(packButton(1));
    // The exact list also shows that neither loading the bridge nor opening the shop called either
    // method.
    EXPECT_EQ(javaCalls, (std::vector<std::string>{"isConnected", "showNetworkErrorMessage"}));
    EXPECT_TRUE(ads::SecondNetwork::get().shown().empty());
    EXPECT_FALSE(shop()->isRewardPending());
    EXPECT_EQ(my_info.potions, 5);
}

}  // namespace
