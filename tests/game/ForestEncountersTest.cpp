// The forest's encounters as a player meets them, through the real touch dispatch: wild mates
// that flee and then offer to breed, the refusal for a legendary spider, and gift boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommanBridge.h"
#include "DailyGiftScene.h"
#include "Forest.h"
#include "ForestWorld.h"
#include "MatchesBoxScene.h"
#include "SpiderLooks.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/ForestFixture.h"
#include "support/ScreenLayout.h"

namespace {

using namespace engine::test;
using engine::Vec2;

// Leaves of a walk that starts from the spider at (540, 960): each is on screen, away from the
// HUD and the panel, when the spider stands on the one before.
const Vec2 kWalk[] = {{540, 1360}, {540, 960}, {840, 1360}, {840, 960}, {540, 1360}};

const SpiderVariant kMine{3, 5};
const SpiderVariant kMate{7, 2};  // candidates with (3, 5): (3, 5), (3, 6), (7, 1), (7, 2)
// The text names Bob, the mate and the price but not the offspring, so it holds whichever
// candidate the draw picks.
const char* const kOfferText = "Breed your\nBob\nwith this\nChartreuse Felvinora\na cost of 53 Coins?";

// Puts a mate or a gift box on leaves of its own at known places, so that a test need not wait for
// the world's draws to bring one. The leaves are made by the world itself, so taps, jumps and
// encounters run as they do for the leaves of a layout.
class ForestEncountersTest : public ForestFixture {
protected:
    // Caches the skeleton of Bob's common look and of all 12 x 10 wild looks. The tiles a jump
    // adds may draw a mate of their own, so caching just the one placed on purpose would leave
    // those draws without a cached skeleton.
    void SetUp() override
    {
        ForestFixture::SetUp();
        CommanBridge::getInstance()->setSpiderDexData();
        cacheSkeleton(SpiderLooks::atlasName(kMine.spiderNo, kMine.spiderColor, kCommonSpiderType));
        for (int32_t species = 1; species <= 12; ++species)
            for (int32_t colour = 1; colour <= 10; ++colour)
                cacheSkeleton(SpiderLooks::wildMateAtlasName(species, colour));
    }

    // A fresh visit of "Bob", alone in the list.
    Forest* enterWithBob(int32_t type = kCommonSpiderType)
    {
        // Several tests enter once per case; without this, Bob from the case before would still be
        // in the list and the spider counts would be off.
        spiderData_var.clear();
        SpiderData bob = forestSpider();
        bob.spiderData.spiderNo = kMine.spiderNo;
        bob.spiderData.spiderColor = type == kLegendarySpiderType ? 0 : kMine.spiderColor;
        bob.spiderData.spiderType = type;
        bob.spiderData.name = "Bob";
        forest = enter(bob);
        return forest;
    }

    // A plain leaf of the world at a place of the walk, in front of the layout's leaves.
    engine::ImageView* leafAt(const Vec2& place)
    {
        engine::Random::get().forceNextInts({1, 1, 1});  // no flower, no mate, no gift box
        // The empty list gives a mate no earlier leaf to flee to, and the last argument says the
        // tile already has its encounter, so the leaf stays bare until a helper puts something on
        // it.
        return forest->getWorld().addObjectsToOneByOne(place, 1, 0, 2, {false, false}, {}, true);
    }
    // Makes the first `leaves` places of kWalk in order, at most five. The fifth place is the same
    // as the first, so a walk of five would put one leaf over another.
    std::vector<engine::ImageView*> walk(size_t leaves)
    {
        std::vector<engine::ImageView*> made;
        for (size_t i = 0; i < leaves; ++i) made.push_back(leafAt(kWalk[i]));
        return made;
    }

    // Puts the kMate look on the leaf, to flee along the waypoints from first to last; without
    // waypoints the first jump onto the leaf brings the offer. The world drops the mate in the
    // end, so callers that look at it again hold the result in a WeakRef.
    skeleton::SkeletonAnimation* mateOn(engine::ImageView* leaf, const std::vector<engine::ImageView*>& waypoints = {})
    {
        WildMateData data{kMate.spiderNo, kMate.spiderColor, {}};
        for (engine::ImageView* waypoint : waypoints) data.waypoints.emplace_back(waypoint);
        return forest->getWorld().placeWildMate(leaf, std::move(data));
    }

    static void giftBoxOn(engine::ImageView* leaf)
    {
        engine::Sprite* box = engine::Sprite::create("Gift_Box_01.png");
        box->setName(ForestWorld::kGiftBoxName);
        leaf->addChild(box, 1);
    }

    // Taps the leaf and lets the jump end; `draws` are forced just before the encounter acts.
    static void jumpForcing(engine::ImageView* leaf, std::initializer_list<int> draws)
    {
        tap(leaf);
        // The jump lasts 0.3 s: after 0.25 s it is still under way, and the further 0.1 s takes it
        // past its end. Draws forced before the tap could be used up by the leaves of tiles the
        // jump adds.
        advance(0.25);
        engine::Random::get().forceNextInts(draws);
        advance(0.1);
    }

    bool standsOn(const engine::ImageView* leaf) const
    {
        // The squared distance is compared, so 0.25 means half a unit. An offset of (0.3, 0.3)
        // gives 0.18 and passes; (0.4, 0.4) gives 0.32 and fails.
        const Vec2 d = forest->getForestSpider()->getPosition() - leaf->getPosition();
        return d.x * d.x + d.y * d.y < 0.25f;
    }
    // Other mates may stand in tiles the jumps added.
    bool inWorld(const engine::WeakRef<skeleton::SkeletonAnimation>& mate) const
    {
        // The reference turns false once the mate is destroyed; the parent check also catches a
        // mate that something still holds but that was taken out of the forest layer.
        return mate && mate->getParent() == forest->getForestLayer();
    }
    std::string confirmText() const { return forest->getConfirm().getConfirmLabel()->getString(); }
    engine::Node* offerButton(int tag) const { return forest->getConfirm().getOfferMenu()->getChildByTag(tag); }
    engine::Node* resultButton(int tag) const { return forest->getConfirm().getResultMenu()->getChildByTag(tag); }
    // Null both when nothing lies over the forest and when what lies there is not a gift.
    static DailyGiftScene* giftOverlay() { return dynamic_cast<DailyGiftScene*>(node_menu.get()); }

    // Set by enterWithBob and replaced on each call, so the helpers that use it need a visit to
    // have begun.
    Forest* forest = nullptr;
};

// Leaves are placed by their centre: the spider lands there, a mate stands there, and a tap at
// the leaf's place reaches it.
TEST_F(ForestEncountersTest, ALeafTakesATapAtItsPlaceAndTheSpiderAndAMateStandOnItsCentre)
{
    enterWithBob();
    engine::Node* layer = forest->getForestLayer();
    for (engine::ImageView* leaf : leaves(forest)) {
        EXPECT_TRUE(screens::samePoint(layer->convertToWorldSpace(leaf->getPosition()), leaf->getWorldCenter()))
            << leaf->getPicture() << " turned by " << leaf->getRotation();
    }
    engine::ImageView* leaf = leafToJumpTo(forest);
    ASSERT_NE(leaf, nullptr);
    engine::WeakRef<skeleton::SkeletonAnimation> mate = mateOn(leaf);
    ASSERT_TRUE(mate);
    // Taken before the tap: the jump slides the layer, so the leaf is elsewhere on the screen
    // afterwards and the later checks ask for its place anew.
    const Vec2 place = layer->convertToWorldSpace(leaf->getPosition());
    EXPECT_TRUE(screens::samePoint(layer->convertToWorldSpace(mate->getPosition()), leaf->getWorldCenter()));

    tapAt(place);
    advance(0.35);
    EXPECT_TRUE(standsOn(leaf));
    EXPECT_TRUE(screens::samePoint(layer->convertToWorldSpace(forest->getForestSpider()->getPosition()),
                                   leaf->getWorldCenter()));
    EXPECT_TRUE(forest->getConfirm().isShowing()) << "the mate on the leaf makes its offer";
}

TEST_F(ForestEncountersTest, AWildMateFleesOncePerWaypointAndOffersOnTheNextTap)
{
    for (size_t waypoints = 0; waypoints <= 3; ++waypoints) {
        SCOPED_TRACE(testing::Message() << waypoints << " waypoints");
        enterWithBob();
        // One leaf for the mate and one per waypoint. With two waypoints the taps on leaves 0 and
        // 1 make it flee to leaves 1 and 2, and the tap on leaf 2 brings the offer; with none, the
        // first tap does.
        const std::vector<engine::ImageView*> leaves = walk(waypoints + 1);
        engine::WeakRef<skeleton::SkeletonAnimation> mate =
            mateOn(leaves[0], std::vector<engine::ImageView*>(leaves.begin() + 1, leaves.end()));
        ASSERT_TRUE(mate);

        for (size_t flight = 1; flight <= waypoints; ++flight) {
            jumpTo(leaves[flight - 1]);
            EXPECT_TRUE(standsOn(leaves[flight - 1]));
            EXPECT_EQ(ForestWorld::wildMateOn(leaves[flight - 1]), nullptr);
            EXPECT_EQ(ForestWorld::wildMateOn(leaves[flight]), mate.get());
            EXPECT_EQ(mate->getPosition(), leaves[flight]->getPosition());
            EXPECT_FALSE(forest->getConfirm().isShowing());
        }
        tap(leaves[waypoints]);
        advance(0.1);
        EXPECT_FALSE(forest->getConfirm().isShowing()) << "the offer waits for the end of the jump";
        EXPECT_TRUE(inWorld(mate));
        advance(0.25);
        EXPECT_TRUE(standsOn(leaves[waypoints]));
        EXPECT_TRUE(forest->getConfirm().isShowing());
        EXPECT_EQ(confirmText(), kOfferText);
        EXPECT_FALSE(inWorld(mate)) << "the mate leaves with the offer";
        EXPECT_EQ(ForestWorld::wildMateOn(leaves[waypoints]), nullptr);
    }
}

TEST_F(ForestEncountersTest, TheOfferIsPricedFromTheMateAndBreedsTheDrawnOffspring)
{
    enterWithBob();
    const std::vector<engine::ImageView*> leaves = walk(1);
    mateOn(leaves[0]);
    const int32_t points = my_info.points;
    const size_t achievements = achievementsData_var.size();

    // The forced 1 picks from the four candidates listed at kMate, counted from 0, which gives (3,
    // 6).
    jumpForcing(leaves[0], {1});
    // The breeding screen would price (3, 5) with (3, 6) at 35.
    EXPECT_EQ(forest->getOffspringTemplate().spiderNo, 3);
    EXPECT_EQ(forest->getOffspringTemplate().spiderColor, 6);
    EXPECT_EQ(forest->getBreedCost(), 53);
    EXPECT_EQ(confirmText(), kOfferText);

    tap(offerButton(BreedConfirmPopup::kBreedTag));
    advance(0.5);
    EXPECT_EQ(my_info.coin, 500 - 53);
    ASSERT_EQ(spiderData_var.size(), 2u);
    const SpiderData& egg = spiderData_var.back();
    EXPECT_EQ(egg.spiderData.spiderNo, 3);
    EXPECT_EQ(egg.spiderData.spiderColor, 6);
    EXPECT_EQ(egg.matchboxPosition, 101);
    EXPECT_EQ(egg.growth, 0);
    // The two amounts add up to the 50 that the result text names.
    EXPECT_EQ(my_info.points, points + 36 + 14);
    EXPECT_EQ(engine::KeyValueStore::get().getInt("coin"), 500 - 53);
    EXPECT_NE(findLabel("447", forest->getPanel()), nullptr) << "the panel shows what the egg cost";
    EXPECT_EQ(confirmText(), "A new egg has been placed in\nyour Nursery!\n+50xp\nSpiders in Nursery : 1");
    ASSERT_EQ(achievementsData_var.size(), achievements + 1) << "a variant discovered in the forest";
    EXPECT_EQ(achievementsData_var.back().type, 2);
    EXPECT_TRUE(GameCatalogues::findSpiderdexEntry(3, 6)->isOpen);

    tap(resultButton(BreedConfirmPopup::kNurseryTag));
    step();
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

TEST_F(ForestEncountersTest, ABreedingThatCannotBeMadeSaysWhyAndChangesNothing)
{
    struct Case {
        const char* what;
        int32_t coins;
        bool nurseryFull;
        std::string text;
    };
    // 52 is one coin short of the price, the nearest amount that must fail. The offspring is left
    // to chance here, since neither text depends on it.
    const Case cases[] = {
        {"coins short", 52, false, "You don't have the 53 coins\nneeded to breed these spiders."},
        {"nursery full", 500, true, "Cannot breed Spider, your\nNursery is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterWithBob();
        // Has to follow enterWithBob, which empties the list. Eight spiders take places 101 to
        // 108, so none is left for a new egg.
        if (c.nurseryFull)
            for (int32_t code = 101; code <= 108; ++code) spiderData_var.push_back(build::spiderAt(code, 0));
        my_info.coin = c.coins;
        const size_t spiders = spiderData_var.size();
        const std::vector<engine::ImageView*> leaves = walk(2);
        mateOn(leaves[0]);
        jumpTo(leaves[0]);

        tap(offerButton(BreedConfirmPopup::kBreedTag));
        advance(0.5);
        EXPECT_EQ(confirmText(), c.text);
        EXPECT_EQ(my_info.coin, c.coins);
        EXPECT_EQ(spiderData_var.size(), spiders);
        EXPECT_EQ(forest->getConfirm().getNurseryItem()->getScale(), 0);

        tap(resultButton(BreedConfirmPopup::kCloseTag));
        advance(0.5);
        EXPECT_FALSE(forest->getConfirm().isShowing());
        // The mate is gone: its leaf is a plain leaf now.
        jumpTo(leaves[1]);
        // Coming back from the other leaf makes this a real jump; a tap on the leaf the spider
        // already stands on does nothing and would prove nothing.
        jumpTo(leaves[0]);
        EXPECT_TRUE(standsOn(leaves[0]));
        EXPECT_FALSE(forest->getConfirm().isShowing());
    }
}

TEST_F(ForestEncountersTest, ALegendarySpiderIsRefusedAndTheMateLeaves)
{
    enterWithBob(kLegendarySpiderType);
    const std::vector<engine::ImageView*> leaves = walk(2);
    const engine::WeakRef<skeleton::SkeletonAnimation> mate = mateOn(leaves[0]);

    jumpTo(leaves[0]);
    EXPECT_TRUE(forest->getAlert().isOpen());
    EXPECT_EQ(forest->getAlert().getAlertLabel()->getString(), "Legendary spiders cannot be bred.");
    EXPECT_FALSE(forest->getConfirm().isShowing());
    // A refusal uses up the mate just as an offer does.
    EXPECT_FALSE(inWorld(mate));
    EXPECT_EQ(my_info.coin, 500);

    jumpTo(leaves[1]);
    EXPECT_TRUE(standsOn(leaves[0])) << "no leaf answers under the alert";
}

TEST_F(ForestEncountersTest, AGiftBoxGivesItsPointsAtOnceAndOnlyATakenGiftIsCredited)
{
    struct Case {
        const char* what;
        // The first draw decides the kind of reward, which the overlay's reward type is compared
        // with below; an item takes a second draw.
        std::initializer_list<int> draws;
        DailyGiftScene::Button button;
        int32_t gems;
        size_t deliveries;
    };
    const Case cases[] = {
        {"a gem taken", {DailyGift::kGem}, DailyGiftScene::kAccept, 1, 0},
        {"an item taken", {DailyGift::kHabitatItem, 1}, DailyGiftScene::kAccept, 0, 1},
        {"an item declined", {DailyGift::kHabitatItem, 1}, DailyGiftScene::kNoThanks, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::KeyValueStore::get().remove(DailyGift::kGemsFoundKey);
        mailBoxData_var.clear();
        my_info.gems = 0;
        my_info.points = 100;
        enterWithBob();
        const std::vector<engine::ImageView*> leaves = walk(2);
        giftBoxOn(leaves[0]);

        tap(leaves[0]);
        tapAndStep(forest->getCloseItem());  // the way out stays shut until the gift shows
        EXPECT_FALSE(forest->getExitPopup().isShowing());
        EXPECT_EQ(my_info.points, 102) << "the points come at once";
        EXPECT_EQ(engine::KeyValueStore::get().getInt("points"), 102);
        EXPECT_NE(findLabel("Exp:102/1300", forest->getPanel()), nullptr);
        EXPECT_EQ(giftOverlay(), nullptr);
        // The wait is split as in jumpForcing, which is not used because the checks above have to
        // run between the tap and the end of the jump.
        advance(0.25);
        engine::Random::get().forceNextInts(c.draws);
        advance(0.1);
        DailyGiftScene* overlay = giftOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParent(), forest);
        EXPECT_EQ(overlay->getLocalZOrder(), 5001);
        EXPECT_EQ(overlay->getReward().type, *c.draws.begin());
        EXPECT_EQ(leaves[0]->getChildByName(ForestWorld::kGiftBoxName), nullptr);
        EXPECT_FALSE(forest->getPanel()->getCloseItem()->isEnabled());

        jumpTo(leaves[1]);
        EXPECT_TRUE(standsOn(leaves[0])) << "no leaf answers under the overlay";

        tap(overlay->getButton(c.button));
        advance(0.5);
        EXPECT_EQ(giftOverlay(), nullptr);
        EXPECT_EQ(my_info.gems, c.gems);
        EXPECT_EQ(mailBoxData_var.size(), c.deliveries);
        // The points stay the same whether the gift was taken or declined.
        EXPECT_EQ(my_info.points, 102);
        EXPECT_TRUE(forest->getPanel()->getCloseItem()->isEnabled());
        // The same jump that failed under the overlay now works, so it was the overlay that held
        // it back.
        jumpTo(leaves[1]);
        EXPECT_TRUE(standsOn(leaves[1]));
    }
}

}  // namespace
