/*
 * Drives the spiderdex screen with simulated taps and checks what it shows and what it changes in
 * the global game data. The fixture prepares that data, the picture sizes and the skeleton cache;
 * a test then adds spiders or deliveries and opens the screen through MenuScene, in that order,
 * because opening is what marks owned spiders as discovered. From the species list a tap leads to
 * the ten colours of a species, and from there to the clone alert or the enlarged spider. Both of
 * those disable the colour list while they are up.
 */
#include <gtest/gtest.h>

#include "CommanBridge.h"
#include "GameData.h"
#include "MenuScene.h"
#include "SpiderLooks.h"
#include "SpiderdexScene.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Pictures.h"
#include "platform/skeleton/SkeletonRenderer.h"
#include "support/ScreenTest.h"

namespace {

using engine::test::findAll;
using engine::test::findLabel;

class SpiderdexSceneTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The catalogues supply the names, values and strengths that the tests expect on the
        // labels.
        buildCatalogues();
        CommanBridge::getInstance()->setSpiderDexData();
        points_values = {1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};
        my_info.level_no = 1;
        // Enough for the clone priced at 130, so a test that is not about coins gets as far as the
        // offer.
        my_info.coin = 500;
        my_info.potions = 3;
        my_info.gems = 7;
        targetPoints = 1300;
        // Cells and buttons of their real proportions, so that each button lies inside its cell.
        engine::Pictures& pictures = engine::Pictures::get();
        pictures.setSize("Spiderdex_Panel.png", 1054, 230);
        pictures.setSize("Spiderdex_Panel2.png", 1054, 230);
        pictures.setSize("Spiderdex_Panel3.png", 900, 1100);
        pictures.setSize("Spiderdex_Button.png", 110, 110);
        pictures.setSize("Spiderdex_Clone_Button.png", 200, 130);
        pictures.setSize("Sell_Popup.png", 960, 700);
        for (const char* button :
             {"Add_Friend_Continue.png", "SpiderMart_Mailbox.png", "Add_Friend_Cancel.png", "Popup_Buy.png"})
            pictures.setSize(button, 260, 120);
        // These are the species the tests discover. Their thirty renderers are made from one
        // pattern file; what the tests need is an entry under each atlas name.
        for (int32_t species : {1, 5, 12})
            for (int32_t colour = 1; colour <= 10; ++colour)
                skeleRendererCache[SpiderLooks::atlasName(species, colour, kCommonSpiderType)] =
                    skeleton::SkeletonRenderer::create("Pattern_01_01.json", "Pattern_01_01.atlas");
    }

    void TearDown() override
    {
        // The cache is global, so it is emptied here to keep its renderers from reaching the next
        // test.
        skeleRendererCache.clear();
        ScreenTest::TearDown();
    }

    // Puts a spider straight into the player's collection. Call it before openSpiderdex(), which
    // does the marking of owned spiders.
    static void addSpider(int32_t spiderNo, int32_t spiderColor, int32_t spiderType = kCommonSpiderType,
                          int32_t growth = 100)
    {
        SpiderData spider;
        // One more than the current size, so numbers stay distinct as long as spiders are only
        // appended.
        spider.no = static_cast<int32_t>(spiderData_var.size()) + 1;
        spider.spiderData = {spiderNo, spiderColor, spiderType, "Spider", 1, 1, 1};
        spider.matchboxPosition = 201;
        spider.growth = growth;
        spiderData_var.push_back(spider);
    }

    // Replaces the mailbox instead of adding to it. The deliveries are default-made, as the tests
    // look only at how many are waiting.
    static void fillMailbox(size_t deliveries) { mailBoxData_var.assign(deliveries, MailBoxData{}); }

    SpiderdexScene* openSpiderdex()
    {
        runScene(MenuScene::createScene(10));
        // Null when the open popup is not the spiderdex, so the first test asserts on the result.
        return dynamic_cast<SpiderdexScene*>(node_menu.get());
    }

    // Searches anew on each call, so it also finds the right panel after a tap has changed the
    // scene.
    static TopBottomPanel* panel() { return engine::test::findFirstOf<TopBottomPanel>(); }

    // The button showing `picture` with `tag` under `root`.
    static engine::MenuItemImage* button(engine::Node* root, const std::string& picture, int tag)
    {
        // Picture, tag and opacity must all match. The opacity condition leaves out the fully
        // transparent buttons that lie over the spiders, which bigPictureButton looks for.
        for (engine::MenuItemImage* item : engine::test::findAllOf<engine::MenuItemImage>(root))
            if (item->getNormalImage() == picture && item->getTag() == tag && item->getOpacity() > 0) return item;
        return nullptr;
    }

    // Clone buttons carry their colour as tag, 1 to 10, and are found whether enabled or not.
    static engine::MenuItemImage* cloneButton(SpiderdexScene* dex, int colour)
    {
        return button(dex->getVariantList(), "Spiderdex_Clone_Button.png", colour);
    }

    // Finds the one invisible button in the cell of a colour; cells count from 0, so colour 3 is
    // item 2.
    static engine::MenuItemImage* bigPictureButton(SpiderdexScene* dex, int colour)
    {
        engine::Node* cell = dex->getVariantList()->getItem(colour - 1);
        for (engine::MenuItemImage* item : engine::test::findAllOf<engine::MenuItemImage>(cell))
            if (item->getOpacity() == 0) return item;
        return nullptr;
    }

    void chooseSpecies(SpiderdexScene* dex, int species)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on. The half second
        // afterwards gives the lists time to swap.
        ASSERT_TRUE(tapAndStep(button(dex->getSpeciesList(), "Spiderdex_Button.png", species)));
        engine::test::advance(0.5);
    }

    // Taps the clone button of a colour of species 1 and waits for the alert to grow.
    SpiderdexScene* openCloneAlert(int colour)
    {
        SpiderdexScene* dex = openSpiderdex();
        chooseSpecies(dex, 1);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(tapAndStep(cloneButton(dex, colour)));
        engine::test::advance(0.5);
        return dex;
    }

    // The screen hides its lists and buttons by scaling them to zero, so visibility is read from
    // the scale and not from isVisible().
    static bool shown(engine::Node* node) { return node->getScaleX() > 0 && node->getScaleY() > 0; }
};

// Discovery comes from two sources here: spiders the player owns, marked on opening, and entries
// already open in the spiderdex data.
TEST_F(SpiderdexSceneTest, OpeningMarksOwnedCommonSpidersAndListsOnlySpeciesWithADiscovery)
{
    addSpider(1, 3);
    addSpider(12, 10, kCommonSpiderType, 0);  // an egg counts
    addSpider(5, 0, kLegendarySpiderType);    // a legendary spider opens nothing
    // Species 5, colours 2 and 7, opened without owning either. The count of 2 expected below also
    // shows that legendary number 5 adds nothing to species 5.
    spiderdexData_var[4].spiders[1].isOpen = true;
    spiderdexData_var[4].spiders[6].isOpen = true;
    // Taken before opening, to compare with the stored text after the marking pass.
    const std::string storedDex = engine::KeyValueStore::get().getString("SpiderDexData");

    SpiderdexScene* dex = openSpiderdex();

    ASSERT_NE(dex, nullptr);
    EXPECT_EQ(panel()->getTitleLabel()->getString(), "Spiderdex");
    EXPECT_TRUE(spiderdexData_var[0].spiders[2].isOpen);
    EXPECT_TRUE(spiderdexData_var[11].spiders[9].isOpen);
    // The marking pass also recounts the open colours of each species into current.
    EXPECT_EQ(spiderdexData_var[0].current, 1);
    EXPECT_EQ(spiderdexData_var[4].current, 2);
    EXPECT_EQ(spiderdexData_var[11].current, 1);
    for (size_t s : {1u, 2u, 3u, 5u, 6u, 7u, 8u, 9u, 10u}) EXPECT_EQ(spiderdexData_var[s].current, 0) << s;
    EXPECT_EQ(engine::KeyValueStore::get().getString("SpiderDexData"), storedDex) << "the pass saves nothing";

    engine::ListView* species = dex->getSpeciesList();
    // One item for each species with a count above 0, in species order.
    ASSERT_EQ(species->getItemCount(), 3);
    // The name shown is that of colour 1 whatever was discovered: species 1 is listed as Sapphire
    // though only its Taffy colour is open.
    const struct {
        int species;
        const char* name;
        const char* progress;
        const char* percentage;
    } rows[] = {
        {1, "Sapphire Plumavexus", "1 of 10", "10.00%"},
        {5, "Crimson Caltrovic", "2 of 10", "20.00%"},
        {12, "Indigo Vircelus", "1 of 10", "10.00%"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].species);
        engine::Node* cell = species->getItem(i);
        EXPECT_NE(findLabel(rows[i].name, cell), nullptr);
        EXPECT_NE(findLabel(rows[i].progress, cell), nullptr);
        EXPECT_NE(findLabel(rows[i].percentage, cell), nullptr);
        EXPECT_NE(button(cell, "Spiderdex_Button.png", rows[i].species), nullptr);
        EXPECT_EQ(engine::test::findAllOf<skeleton::SkeletonAnimation>(cell).size(), 1u);
    }
}

TEST_F(SpiderdexSceneTest, VariantListShowsTenColoursWithValuesAndClonesOnlyForDiscoveredOnes)
{
    addSpider(1, 3);
    SpiderdexScene* dex = openSpiderdex();
    chooseSpecies(dex, 1);

    EXPECT_FALSE(shown(dex->getSpeciesList()));
    EXPECT_TRUE(shown(dex->getVariantList()));
    EXPECT_EQ(dex->getCurrentSpecies(), 1);
    ASSERT_EQ(dex->getVariantList()->getItemCount(), 10);

    engine::Node* discovered = dex->getVariantList()->getItem(2);
    EXPECT_NE(findLabel("Taffy Plumavexus", discovered), nullptr);
    // Species 1 colour 3: max value 10 * 1 + 3 = 13, strength 10 + 30 + (5 - 1 - 3) = 41.
    EXPECT_NE(findLabel("Max Value :  13 coins", discovered), nullptr);
    EXPECT_NE(findLabel("Strength :  41", discovered), nullptr);
    ASSERT_NE(cloneButton(dex, 3), nullptr);
    EXPECT_TRUE(cloneButton(dex, 3)->isEnabled());
    // The clone price, here ten times the max value of 13.
    EXPECT_NE(findLabel("130", cloneButton(dex, 3)), nullptr);

    // Undiscovered colours still show a spider, but no value, strength or price, and their clone
    // button is dimmed and disabled.
    for (int colour : {1, 2, 4, 10}) {
        SCOPED_TRACE(colour);
        engine::Node* cell = dex->getVariantList()->getItem(colour - 1);
        EXPECT_EQ(engine::test::findAllOf<skeleton::SkeletonAnimation>(cell).size(), 1u);
        EXPECT_EQ(engine::test::findLabelContaining("Max Value", cell), nullptr);
        EXPECT_EQ(engine::test::findLabelContaining("Strength", cell), nullptr);
        EXPECT_EQ(cloneButton(dex, colour)->getChildByName("price"), nullptr);
        EXPECT_FALSE(cloneButton(dex, colour)->isEnabled());
        EXPECT_EQ(cloneButton(dex, colour)->getDisplayedImageOpacity(), 200);
    }
    EXPECT_NE(findLabel("Sapphire Plumavexus", dex->getVariantList()->getItem(0)), nullptr);
    // The result is ignored on purpose: the button is disabled, and what counts is that no alert
    // opens.
    tapAndStep(cloneButton(dex, 1));
    EXPECT_FALSE(dex->getAlert().isOpen()) << "an undiscovered colour cannot be cloned";
}

// While the colour list is open, its own close item stands in for the hub panel's, so one tap goes
// back one level and not out of the spiderdex.
TEST_F(SpiderdexSceneTest, CloseItemSwapsTheListsAndTheHubPanelsButtons)
{
    addSpider(1, 3);
    SpiderdexScene* dex = openSpiderdex();
    TopBottomPanel* hubPanel = panel();
    EXPECT_FALSE(shown(dex->getVariantCloseItem()));

    chooseSpecies(dex, 1);
    EXPECT_FALSE(hubPanel->getCloseItem()->isVisible());
    EXPECT_FALSE(hubPanel->getCloseItem()->isEnabled());
    EXPECT_TRUE(shown(dex->getVariantCloseItem()));

    // Remembered first, so that the check covers just the sound of this tap.
    const size_t taps = effectCount("tap_button.mp3");
    ASSERT_TRUE(tapAndStep(dex->getVariantCloseItem()));
    EXPECT_EQ(effectCount("tap_button.mp3"), taps + 1);
    EXPECT_TRUE(shown(dex->getSpeciesList()));
    EXPECT_FALSE(shown(dex->getVariantList()));
    EXPECT_FALSE(shown(dex->getVariantCloseItem()));
    EXPECT_TRUE(hubPanel->getCloseItem()->isVisible());
    EXPECT_TRUE(hubPanel->getCloseItem()->isEnabled());

    // Lets the swap back finish before the hub's button is tapped.
    engine::test::advance(0.5);
    ASSERT_TRUE(tapAndStep(hubPanel->getCloseItem()));
    EXPECT_EQ(node_menu.get(), nullptr) << "the hub's close button closes the spiderdex again";
}

TEST_F(SpiderdexSceneTest, CloneWithExactlyEnoughCoinsOrdersTheSpiderIntoTheMailbox)
{
    addSpider(1, 3);
    my_info.coin = 130;
    // A fixed clock makes the delivery time below exact.
    clock().set(1'800'000'000'000);
    // An empty mailbox, and eight deliveries: the most that still leaves room, since nine are
    // refused in the test further down.
    for (size_t waiting : {0u, 8u}) {
        SCOPED_TRACE(waiting);
        fillMailbox(waiting);
        // Set again in each round, as the purchase in the round before spent all 130.
        my_info.coin = 130;
        SpiderdexScene* dex = openCloneAlert(3);

        ASSERT_TRUE(dex->getAlert().isOpen());
        EXPECT_EQ(dex->getAlert().getAlertLabel()->getString(), "Order a cloned Taffy Plumavexus for 130 coins");
        EXPECT_TRUE(shown(dex->getAlert().getBuyItem()));
        EXPECT_TRUE(shown(dex->getAlert().getCancelItem()));
        // The screen behind the alert must not take taps until the alert is answered, so both are
        // disabled here and enabled again after Buy.
        EXPECT_FALSE(dex->getVariantList()->isEnabled());
        EXPECT_FALSE(dex->getVariantCloseItem()->isEnabled());

        ASSERT_TRUE(tapAndStep(dex->getAlert().getBuyItem()));

        EXPECT_FALSE(dex->getAlert().isOpen());
        ASSERT_EQ(mailBoxData_var.size(), waiting + 1);
        const MailBoxData& clone = mailBoxData_var.back();
        EXPECT_EQ(clone.spiderData.spiderNo, 1);
        EXPECT_EQ(clone.spiderData.spiderColor, 3);
        EXPECT_EQ(clone.spiderData.spiderType, 1);
        EXPECT_EQ(clone.spiderData.name, "Taffy Plumavexus");
        // The rarity is checked as a range from 1 to 5, not as an exact value.
        EXPECT_GE(clone.spiderData.rarity, 1);
        EXPECT_LE(clone.spiderData.rarity, 5);
        EXPECT_EQ(clone.spiderData.value, 13);
        EXPECT_EQ(clone.spiderData.maxValue, 13);
        EXPECT_EQ(clone.habitatData.No, 0);
        EXPECT_EQ(clone.habitatData.name, "");
        EXPECT_EQ(clone.itemType, 1);
        // 35 minutes of 60'000 ms, so 2'100'000 ms after the fixed clock.
        EXPECT_EQ(clone.deliverytime, 1'800'000'000'000 + 35 * 60'000);
        EXPECT_EQ(clone.deliverytime_init, 35);
        EXPECT_EQ(clone.processPercentage, 0);
        EXPECT_EQ(clone.instantDeliveryPotion, 1);
        EXPECT_EQ(my_info.coin, 0);
        // The spent coins must be in the store as well as in memory.
        EXPECT_EQ(engine::KeyValueStore::get().getInt("coin"), 0);
        EXPECT_NE(findLabel("0", panel()), nullptr) << "the panel shows the coins left";
        EXPECT_TRUE(dex->getVariantList()->isEnabled());
        EXPECT_TRUE(dex->getVariantCloseItem()->isEnabled());
    }
}

TEST_F(SpiderdexSceneTest, TooFewCoinsOnlyTellsThePlayer)
{
    addSpider(1, 3);
    // One coin below the price of 130.
    my_info.coin = 129;
    SpiderdexScene* dex = openCloneAlert(3);

    ASSERT_TRUE(dex->getAlert().isOpen());
    EXPECT_EQ(dex->getAlert().getAlertLabel()->getString(),
              "You do not have enough coins to buy a clone of this spider.");
    EXPECT_TRUE(shown(dex->getAlert().getContinueItem()));
    EXPECT_FALSE(shown(dex->getAlert().getBuyItem()));
    ASSERT_TRUE(tapAndStep(dex->getAlert().getContinueItem()));
    engine::test::advance(0.5);
    EXPECT_FALSE(dex->getAlert().isOpen());
    EXPECT_TRUE(mailBoxData_var.empty());
    EXPECT_EQ(my_info.coin, 129);
}

TEST_F(SpiderdexSceneTest, NineWaitingDeliveriesRefuseTheCloneAndLeadToTheMailbox)
{
    addSpider(1, 3);
    fillMailbox(9);
    SpiderdexScene* dex = openCloneAlert(3);
    // The offer opens even with a full mailbox; the refusal comes only on Buy.
    ASSERT_TRUE(tapAndStep(dex->getAlert().getBuyItem()));
    engine::test::advance(0.5);

    // Buy closes the offer and the refusal opens in the same alert object. Checking after half a
    // second makes sure that the closing did not take the refusal with it.
    ASSERT_TRUE(dex->getAlert().isOpen()) << "the refusal stays up after Buy closed the offer at once";
    EXPECT_EQ(dex->getAlert().getAlertLabel()->getString(), "Cannot clone spider, your Mailbox is full.");
    EXPECT_TRUE(shown(dex->getAlert().getMailboxItem()));
    EXPECT_TRUE(shown(dex->getAlert().getContinueItem()));
    EXPECT_EQ(mailBoxData_var.size(), 9u);
    // A refused clone costs nothing: the fixture's 500 coins are untouched.
    EXPECT_EQ(my_info.coin, 500);

    ASSERT_TRUE(tapAndStep(dex->getAlert().getMailboxItem()));
    // One more frame before the new scene is looked up.
    engine::test::step();
    ASSERT_NE(runningLayer<MenuScene>(), nullptr);
    EXPECT_EQ(specificPopupNo, 8);
    EXPECT_EQ(panel()->getTitleLabel()->getString(), "Mail Box");
}

TEST_F(SpiderdexSceneTest, BigPictureShowsTheTappedColourAndBlocksCloning)
{
    addSpider(1, 3);
    SpiderdexScene* dex = openSpiderdex();
    chooseSpecies(dex, 1);

    ASSERT_TRUE(tapAndStep(bigPictureButton(dex, 3)));
    engine::test::advance(0.5);
    ASSERT_TRUE(dex->getBigSpiderPopup().isShowing());
    engine::Node* bigSpider = dex->getBigSpiderPopup().panel()->getChildByName("spider");
    ASSERT_NE(bigSpider, nullptr);
    EXPECT_FLOAT_EQ(bigSpider->getScaleX(), 1.2f);
    EXPECT_FALSE(dex->getVariantList()->isEnabled());

    // Again the tap may find no enabled button; the check is that the alert stays closed while the
    // enlarged spider is up.
    tapAndStep(cloneButton(dex, 3));
    EXPECT_FALSE(dex->getAlert().isOpen());

    ASSERT_TRUE(tapAndStep(dex->getBigSpiderCloseItem()));
    engine::test::advance(0.5);
    EXPECT_FALSE(dex->getBigSpiderPopup().isShowing());
    EXPECT_TRUE(dex->getVariantList()->isEnabled());

    // Colour 1 is undiscovered, yet its spider can be enlarged too.
    ASSERT_TRUE(tapAndStep(bigPictureButton(dex, 1)));
    engine::test::advance(0.5);
    // The second opening has to replace the spider of the first; if it were only added, there
    // would be three children.
    EXPECT_EQ(dex->getBigSpiderPopup().panel()->getChildrenCount(), 2u) << "the close menu and one spider";
}

}  // namespace
