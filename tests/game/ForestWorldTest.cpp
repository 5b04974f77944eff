/*
 * Runs ForestWorld without the Forest screen: a bare layer, a spider and hooks that write their
 * names into `calls`. A world is attached to these first; then it lays tiles, fills them with
 * leaves, and slides the layer and grows the grid as the spider jumps. What a leaf carries comes
 * from random draws, so the tests force them in the order the leaf asks and read the outcome from
 * its children and its mate. The tile counter ties both halves together, since it decides which
 * tiles may hold an encounter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ForestWorld.h"
#include "GameData.h"
#include "SpiderLooks.h"
#include "platform/engine/Random.h"
#include "platform/engine/Sprite.h"
#include "platform/skeleton/SkeletonRenderer.h"
#include "support/ScreenTest.h"

namespace {

using engine::Vec2;

class ForestWorldTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The level sets how many waypoints a mate gets and how many earlier leaves it needs for
        // them: one at level 1, two at 7, three at 13. Tests that need more than one raise it
        // themselves.
        my_info.level_no = 1;
        // One skeleton file serves all 120 looks: the tests read species and colour from the
        // mate's data and not from its skeleton, and any look drawn finds an entry in the cache.
        for (int32_t species = 1; species <= 12; ++species)
            for (int32_t colour = 1; colour <= 10; ++colour)
                skeleRendererCache[SpiderLooks::wildMateAtlasName(species, colour)] =
                    skeleton::SkeletonRenderer::create("Female.json", "Female.atlas");
        engine::Scene* scene = engine::Scene::create();
        forestLayer = engine::Layer::create();
        scene->addChild(forestLayer);
        spider = skeleton::SkeletonAnimation::createWithFile("Pattern_01_01.json", "Pattern_01_01.atlas");
        spider->setPosition(540, 960);
        forestLayer->addChild(spider, ForestWorld::kSpiderZ);
        ForestWorld::Hooks hooks;
        hooks.addBeeToForest = [this] { calls.push_back("bees"); };
        hooks.startBeeTest = [this] { calls.push_back("start bee test"); };
        hooks.stopBeeTest = [this] { calls.push_back("stop bee test"); };
        hooks.reGenerateBeeAction = [this] { calls.push_back("refill"); };
        world.attach(forestLayer, spider, hooks);
        runScene(scene);
    }

    void TearDown() override
    {
        skeleRendererCache.clear();
        ScreenTest::TearDown();
    }

    // More single-row columns on the right until `counter` tiles exist.
    void growTo(int32_t counter)
    {
        while (world.getTileCounter() < counter) world.addBackground(ForestWorld::kColumnRight);
        // A failed ASSERT in a helper ends the helper and not the test, so a caller that depends
        // on the count has to check it again. A counter already past the wanted one fails here
        // too.
        ASSERT_EQ(world.getTileCounter(), counter);
    }

    // The world treats the leaf as part of the tile it would build next, whose number is the tile
    // counter. With 12 tiles made, numbered 0 to 11, the leaf counts as being on tile 12.
    engine::ImageView* leafWith(std::initializer_list<int> draws, int kind = 2,
                                const std::vector<engine::ImageView*>& earlier = {}, bool tileHasEncounter = false)
    {
        engine::Random::get().forceNextInts(draws);
        return world.addObjectsToOneByOne({100, 100}, 1, 0, kind, {false, false}, earlier, tileHasEncounter);
    }

    // Leaves with neither flower nor encounter.
    std::vector<engine::ImageView*> plainLeaves(int count)
    {
        std::vector<engine::ImageView*> leaves;
        // The three odd draws say no to the flower, the mate and the gift box in turn.
        for (int i = 0; i < count; ++i) leaves.push_back(leafWith({1, 1, 1}));
        return leaves;
    }

    // An empty world layer of its own in the running scene.
    engine::Layer* freshLayer()
    {
        engine::Layer* layer = engine::Layer::create();
        runningScene()->addChild(layer);
        return layer;
    }

    static std::vector<engine::Sprite*> tilePictures(engine::Node* layer)
    {
        std::vector<engine::Sprite*> pictures;
        for (engine::Sprite* sprite : engine::test::findAllOf<engine::Sprite>(layer))
            if (sprite->getPicture() == "Forest_BG.png") pictures.push_back(sprite);
        return pictures;
    }

    // A gift box sprite carries a name and a flower does not, so the first unnamed sprite among
    // the children is taken as the flower. Empty when there is none.
    static std::string flowerOf(engine::Node* leaf)
    {
        for (engine::Node* child : leaf->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child->getName().empty())
                return sprite->getPicture();
        return "";
    }

    static std::string giftBoxOf(engine::Node* leaf)
    {
        auto* box = leaf->getChildByName<engine::Sprite>(ForestWorld::kGiftBoxName);
        return box ? box->getPicture() : "";
    }

    static std::vector<engine::ImageView*> waypointsOf(engine::Node* leaf)
    {
        std::vector<engine::ImageView*> leaves;
        if (const WildMateData* data = ForestWorld::wildMateData(ForestWorld::wildMateOn(leaf)))
            for (const auto& waypoint : data->waypoints) leaves.push_back(waypoint.get());
        return leaves;
    }

    // Leaves of the world carrying a gift box or a wild mate.
    static std::vector<engine::ImageView*> encounterLeaves(engine::Node* layer)
    {
        std::vector<engine::ImageView*> leaves;
        for (engine::ImageView* leaf : engine::test::findAllOf<engine::ImageView>(layer))
            if (leaf->getChildByName(ForestWorld::kGiftBoxName) || ForestWorld::wildMateOn(leaf))
                leaves.push_back(leaf);
        return leaves;
    }

    engine::Layer* forestLayer = nullptr;
    skeleton::SkeletonAnimation* spider = nullptr;
    ForestWorld world;
    std::vector<std::string> calls;
};

TEST_F(ForestWorldTest, TheStartGridIsOneRowOfThreeOrThreeByThreeOnTallScreens)
{
    struct Tile {
        Vec2 centre;
        int32_t counter;
    };
    // Tiles are 1080 wide and 1920 high, and the centres lie that far apart. The first row runs
    // middle, left, right; on a tall screen the row below comes next and then the row above, both
    // running middle, right, left.
    const std::vector<Tile> row = {{{540, 960}, 0}, {{-540, 960}, 1}, {{1620, 960}, 2}};
    std::vector<Tile> tall = row;
    for (const Tile& tile : std::vector<Tile>{{{540, -960}, 3},
                                              {{1620, -960}, 4},
                                              {{-540, -960}, 5},
                                              {{540, 2880}, 6},
                                              {{1620, 2880}, 7},
                                              {{-540, 2880}, 8}})
        tall.push_back(tile);
    const struct {
        bool tallScreen;
        std::vector<Tile> tiles;
        int32_t above, below;
    } cases[] = {{false, row, 0, 0}, {true, tall, 1, 1}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.tallScreen ? "tall" : "normal");
        engine::Layer* layer = freshLayer();
        calls.clear();
        isiPhoneX = c.tallScreen;
        ForestWorld fresh;
        ForestWorld::Hooks hooks;
        hooks.addBeeToForest = [this] { calls.push_back("bees"); };
        fresh.attach(layer, spider, hooks);

        fresh.buildStartGrid();

        ASSERT_EQ(fresh.tiles().size(), c.tiles.size());
        for (size_t i = 0; i < c.tiles.size(); ++i) {
            EXPECT_EQ(fresh.tiles()[i].centre, c.tiles[i].centre) << i;
            EXPECT_EQ(fresh.tiles()[i].counter, c.tiles[i].counter) << i;
        }
        EXPECT_EQ(fresh.getTileCounter(), static_cast<int32_t>(c.tiles.size()));
        EXPECT_EQ(fresh.getTilesLeft(), 1);
        EXPECT_EQ(fresh.getTilesRight(), 1);
        EXPECT_EQ(fresh.getTilesAbove(), c.above);
        EXPECT_EQ(fresh.getTilesBelow(), c.below);
        EXPECT_EQ(tilePictures(layer).size(), c.tiles.size());
        EXPECT_EQ(calls, std::vector<std::string>{"bees"}) << "the first bees come once, with the start tile";
        EXPECT_TRUE(encounterLeaves(layer).empty());
    }
}

TEST_F(ForestWorldTest, TheStartTileUsesLayoutOneTwoOrNineWithALeafUnderTheSpider)
{
    // For the start tile the draw picks from a short list and does not name the layout: 3 leads to
    // layout 9. These layouts have a leaf close to the tile's centre, where the spider starts.
    const struct {
        int draw;
        int layout;
        size_t leaves;
    } cases[] = {{1, 1, 8}, {2, 2, 5}, {3, 9, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        engine::Layer* layer = freshLayer();
        ForestWorld fresh;
        fresh.attach(layer, spider, {});
        engine::Random::get().forceNextInts({c.draw});

        fresh.addBackground(ForestWorld::kStartTile);

        EXPECT_EQ(fresh.tiles().front().layout, c.layout);
        const auto leaves = engine::test::findAllOf<engine::ImageView>(layer);
        EXPECT_EQ(leaves.size(), c.leaves);
        const bool leafNearCentre = std::any_of(leaves.begin(), leaves.end(), [](engine::ImageView* leaf) {
            return std::abs(leaf->getPositionX() - 540) < 30 && std::abs(leaf->getPositionY() - 960) < 30;
        });
        EXPECT_TRUE(leafNearCentre);
    }
}

TEST_F(ForestWorldTest, LeavesTakeTheirLayoutPlacesOnTheirTile)
{
    engine::Random::get().forceNextInts({4});  // layout 4

    world.createForestBackground({1620, -960});

    const auto leaves = engine::test::findAllOf<engine::ImageView>(forestLayer);
    ASSERT_EQ(leaves.size(), 5u);
    engine::ImageView* last = leaves.back();
    EXPECT_EQ(last->getPicture(), "Forest_Leaf_01.png");
    // Layout places count from the tile's lower left corner, 540 left of and 960 below its centre.
    // For the centre (1620, -960) that corner is (1080, -1920), and the leaf lands at about
    // (1434.4, -983.7).
    EXPECT_FLOAT_EQ(last->getPositionX(), 1620 - 540 + 354.376129f);
    EXPECT_FLOAT_EQ(last->getPositionY(), -960 - 960 + 936.337585f);
    EXPECT_FLOAT_EQ(last->getScale(), 0.7f);
    EXPECT_FLOAT_EQ(last->getRotation(), -175);
    EXPECT_FALSE(last->isFlippedX());
    EXPECT_TRUE(last->isFlippedY());
    EXPECT_TRUE(last->isTouchEnabled());
    EXPECT_EQ(last->getLocalZOrder(), ForestWorld::kLeafZ);
    EXPECT_EQ(leaves.front()->getPicture(), "Forest_Leaf_02.png");
}

TEST_F(ForestWorldTest, ARowBelowStartsAtTheCentreColumnThenGoesRightThenLeft)
{
    world.buildStartGrid();
    // The extra column makes the grid uneven, one column on the left of the middle and two on the
    // right, so a wrong order or extent of the new row shows. The grid then has 4 tiles, and the
    // row adds one for each of its four columns, numbered 4 to 7.
    world.addBackground(ForestWorld::kColumnRight);
    const size_t before = world.tiles().size();

    world.addBackground(ForestWorld::kRowBelow);

    ASSERT_EQ(world.tiles().size(), before + 4);
    const std::vector<float> xs = {540, 1620, 2700, -540};
    for (size_t i = 0; i < xs.size(); ++i) {
        const ForestTile& tile = world.tiles()[before + i];
        EXPECT_EQ(tile.centre, Vec2(xs[i], -960)) << i;
        EXPECT_EQ(tile.counter, static_cast<int32_t>(before + i)) << i;
    }
    EXPECT_EQ(world.getTilesBelow(), 1);
}

TEST_F(ForestWorldTest, EachLeafDecidesItsFlowerWildMateAndGiftBoxFromItsDraws)
{
    world.buildStartGrid();
    struct Case {
        const char* what;
        // Encounters start at tile 12. From there a mate needs a tile number that is a multiple of
        // 3 and a gift box a multiple of 4, so 12 allows both, 15 a mate and 16 a box.
        int32_t level, tileCounter;
        int kind, earlierLeaves;
        bool tileHasEncounter;
        // The draws run: flower or not, its picture if so; mate or not, then species, colour and
        // waypoints if so; without a mate, box or not and its picture. An even number says yes. On
        // tile 16, {2, 2, 2, 2, 3} is a flower with picture 2, a yes to a mate that the tile
        // number rules out, and a box with picture 3.
        std::initializer_list<int> draws;
        std::string flower, giftBox;
        int32_t mateSpecies, mateColour;
        // Indices into the earlier leaves. In the level 13 case with four of them, the draws after
        // species 12 and colour 4 are 0, 2, 2, 2, 1: 0 and 2 are taken, the next two equal the
        // second waypoint and are thrown away, and 1 becomes the third.
        std::vector<int> waypoints;
    };
    // In the order of their tiles: the world only grows.
    const Case cases[] = {
        {"nothing on the first eleven tiles", 1, 9, 2, 2, false, {1, 2, 2, 1}, "", "", 0, 0, {}},
        {"even draw: a flower on kind 2", 1, 12, 2, 0, false, {4, 1, 1, 1}, "Forest_Flower_01.png", "", 0, 0, {}},
        {"odd draw: no flower", 1, 12, 2, 0, false, {3, 1, 1}, "", "", 0, 0, {}},
        {"no flower on kind 1, and no flower draw", 1, 12, 1, 1, false, {4, 2, 1, 5, 0}, "", "", 1, 5, {0}},
        {"a mate at level 1 is species 1", 1, 12, 2, 2, false, {1, 2, 1, 7, 1}, "", "", 1, 7, {1}},
        {"a mate is tried before the gift box", 1, 12, 2, 2, false, {1, 2, 1, 3, 0, 2, 2}, "", "", 1, 3, {0}},
        {"tile 12 without a mate may get a gift box",
         1,
         12,
         2,
         0,
         false,
         {1, 5, 2, 1},
         "",
         "Gift_Box_01.png",
         0,
         0,
         {}},
        {"nothing once the tile has its encounter", 1, 12, 2, 2, true, {1, 2, 2}, "", "", 0, 0, {}},
        {"level 7: a mate needs two earlier leaves", 7, 12, 2, 1, false, {1, 2, 1}, "", "", 0, 0, {}},
        {"level 7: two waypoints", 7, 12, 2, 2, false, {1, 2, 7, 9, 1, 0}, "", "", 7, 9, {1, 0}},
        {"level 13: the third waypoint is drawn again while it equals the second",
         13,
         12,
         2,
         4,
         false,
         {1, 2, 12, 4, 0, 2, 2, 2, 1},
         "",
         "",
         12,
         4,
         {0, 2, 1}},
        {"level 13: three earlier leaves needed", 13, 12, 2, 2, false, {1, 2, 1}, "", "", 0, 0, {}},
        {"no gift box on a tile not a multiple of 4", 1, 15, 2, 0, false, {1, 1, 2, 1}, "", "", 0, 0, {}},
        {"a flower and a gift box together",
         1,
         16,
         2,
         0,
         false,
         {2, 2, 2, 2, 3},
         "Forest_Flower_02.png",
         "Gift_Box_03.png",
         0,
         0,
         {}},
        {"no gift box on kind 1", 1, 16, 1, 0, false, {2, 2, 2, 3}, "", "", 0, 0, {}},
        {"no mate on a tile not a multiple of 3", 1, 16, 2, 2, false, {1, 2, 1}, "", "", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.level_no = c.level;
        // Comes before the earlier leaves and the case's draws, because the tiles it builds take
        // draws of their own.
        growTo(c.tileCounter);
        if (world.getTileCounter() != c.tileCounter) continue;  // growTo failed (reported)
        const std::vector<engine::ImageView*> earlier = plainLeaves(c.earlierLeaves);

        engine::ImageView* leaf = leafWith(c.draws, c.kind, earlier, c.tileHasEncounter);

        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(flowerOf(leaf), c.flower);
        EXPECT_EQ(giftBoxOf(leaf), c.giftBox);
        skeleton::SkeletonAnimation* mate = ForestWorld::wildMateOn(leaf);
        ASSERT_EQ(mate != nullptr, c.mateSpecies != 0);
        if (mate) {
            const WildMateData* data = ForestWorld::wildMateData(mate);
            EXPECT_EQ(data->species, c.mateSpecies);
            EXPECT_EQ(data->colour, c.mateColour);
            EXPECT_EQ(mate->getName(), "spiderforbreed");
            EXPECT_EQ(mate->getTag(), c.mateSpecies);
            EXPECT_EQ(mate->getPosition(), leaf->getPosition());
            EXPECT_EQ(mate->getParent(), forestLayer);
            EXPECT_EQ(mate->getLocalZOrder(), ForestWorld::kSpiderZ);
            EXPECT_FLOAT_EQ(mate->getScaleX(), 0.613f);
            EXPECT_FLOAT_EQ(mate->getScaleY(), 0.613f);
            EXPECT_EQ(mate->getCurrentAnimation(SpiderLooks::kTrack), "Idle");
            EXPECT_TRUE(mate->isLooping(SpiderLooks::kTrack));
            std::vector<engine::ImageView*> expected;
            for (int index : c.waypoints) expected.push_back(earlier[static_cast<size_t>(index)]);
            EXPECT_EQ(waypointsOf(leaf), expected);
        }
        // Some cases force more draws than the leaf takes, such as the last 2, 2 after a mate that
        // rules out the box; leftovers would shift the next case. The seed then makes the draws
        // that are not forced repeatable.
        engine::Random::get().reset();
        engine::Random::get().seed(1);
    }
}

TEST_F(ForestWorldTest, ATileHoldsAtMostOneEncounterAndTheFirstElevenTilesNone)
{
    // Every draw 2: each leaf that may carry something does.
    for (int draw = 0; draw < 400; ++draw) engine::Random::get().forceNextInts({2});
    world.buildStartGrid();
    growTo(12);
    EXPECT_TRUE(encounterLeaves(forestLayer).empty()) << "tiles 0 to 11";

    world.addBackground(ForestWorld::kColumnRight);  // tile 12, layout 2

    const auto found = encounterLeaves(forestLayer);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(giftBoxOf(found.front()), "Gift_Box_02.png") << "its first leaf has no earlier leaf for a mate";
}

TEST_F(ForestWorldTest, GetAngleTurnsANodeFacingUpTowardsTheTarget)
{
    // Degrees count clockwise from straight up and are not brought into one range: straight right
    // comes out as -270, the same direction as 90, while up and to the right is 45.
    const struct {
        Vec2 to;
        float degrees;
    } cases[] = {{{0, 100}, 0}, {{0, -100}, -180}, {{-100, 0}, -90}, {{100, 0}, -270}, {{100, 100}, 45}};
    for (const auto& c : cases)
        EXPECT_NEAR(ForestWorld::getAngle({0, 0}, c.to), c.degrees, 1e-3) << c.to.x << "," << c.to.y;
}

TEST_F(ForestWorldTest, AJumpSlidesTheWorldUnderTheSpiderAndTurnsItToTheLeaf)
{
    world.buildStartGrid();
    calls.clear();

    // The offset is the layer's, so it runs against the spider's way: the layer goes to -300 and
    // the spider from 540 to 840, and the sum, its place on the screen, stays 540.
    ASSERT_TRUE(world.moveBackground({-300, 0}));  // the leaf lies to the right

    EXPECT_NEAR(spider->getRotation(), -270, 1e-3);
    EXPECT_EQ(spider->getCurrentAnimation(SpiderLooks::kTrack), "Jump");
    ASSERT_EQ(spider->getQueue(SpiderLooks::kTrack).size(), 1u);
    EXPECT_EQ(spider->getQueue(SpiderLooks::kTrack)[0].name, "Idle");
    EXPECT_TRUE(spider->getQueue(SpiderLooks::kTrack)[0].loop);
    engine::test::advance(0.25);
    EXPECT_EQ(calls, std::vector<std::string>{"start bee test"});
    engine::test::advance(0.1);
    EXPECT_EQ(forestLayer->getPosition(), Vec2(-300, 0));
    EXPECT_EQ(spider->getPosition(), Vec2(840, 960));
    ASSERT_EQ(calls.size(), 3u);
    // The two hooks at the end of a jump may come in either order; sorting from the second entry
    // on still holds the start to first place.
    std::sort(calls.begin() + 1, calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"start bee test", "refill", "stop bee test"}));
}

TEST_F(ForestWorldTest, ATapDuringAJumpChangesNothing)
{
    world.buildStartGrid();
    ASSERT_TRUE(world.moveBackground({-300, 0}));
    engine::test::step(3);
    const size_t tiles = world.tiles().size();
    const float rotation = spider->getRotation();

    // A refused jump must leave the running one's target alone; if it were added to it, the 500
    // would show in the end positions below.
    EXPECT_FALSE(world.moveBackground({0, 500}));

    EXPECT_EQ(world.tiles().size(), tiles);
    EXPECT_EQ(spider->getRotation(), rotation);
    engine::test::advance(0.5);
    EXPECT_EQ(forestLayer->getPosition(), Vec2(-300, 0));
    EXPECT_EQ(spider->getPosition(), Vec2(840, 960));
    EXPECT_TRUE(world.moveBackground({0, 500})) << "the next jump after it ends";
}

TEST_F(ForestWorldTest, AJumpGrowsEachNearSideByOneRowOrColumnAtMost)
{
    world.buildStartGrid();
    struct Grid {
        int32_t left, right, below, above;
    };
    const struct {
        // Offsets add up from jump to jump. -100, -5000 and 5200 leave the layer at 100 and the
        // spider at 440, which is 100 left of its start and near the left edge. The last offset
        // moves nothing, yet a row is added because nearness is judged again on each call.
        Vec2 offset;
        Grid after;
    } jumps[] = {
        {{-100, 0}, {1, 2, 1, 1}},   // right edge near; a single row has both rows near
        {{-5000, 0}, {1, 3, 1, 1}},  // far to the right: still one column
        {{5200, 0}, {2, 3, 1, 1}},   // back left of the start: the left side grows
        {{0, -4000}, {2, 3, 1, 2}},  // up: a row above
        {{0, 0}, {2, 3, 1, 3}},      // the top edge is still near
    };
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.offset.x + jump.offset.y);
        ASSERT_TRUE(world.moveBackground(jump.offset));
        // The next moveBackground would be refused while this jump is running.
        engine::test::advance(0.35);
        EXPECT_EQ(world.getTilesLeft(), jump.after.left);
        EXPECT_EQ(world.getTilesRight(), jump.after.right);
        EXPECT_EQ(world.getTilesBelow(), jump.after.below);
        EXPECT_EQ(world.getTilesAbove(), jump.after.above);
        // The grid stays a full rectangle.
        const size_t columns = static_cast<size_t>(jump.after.left + jump.after.right + 1);
        const size_t rows = static_cast<size_t>(jump.after.below + jump.after.above + 1);
        EXPECT_EQ(world.tiles().size(), columns * rows);
    }
}

TEST_F(ForestWorldTest, AWildMateFleesAlongItsWaypointsAndIsNeverStranded)
{
    my_info.level_no = 7;
    growTo(12);
    const std::vector<engine::ImageView*> earlier = plainLeaves(3);
    // leafWith makes its leaves at (100, 100). Moving this one 300 up gives the flight a length
    // and a direction, straight up, which is a turn of 0.
    earlier[1]->setPosition(100, 400);
    // Both waypoints draw index 1: the mate flees to one leaf and then "to" it again.
    engine::ImageView* start = leafWith({1, 2, 1, 1, 1, 1}, 2, earlier);
    skeleton::SkeletonAnimation* mate = ForestWorld::wildMateOn(start);
    ASSERT_NE(mate, nullptr);
    ASSERT_EQ(waypointsOf(start), (std::vector<engine::ImageView*>{earlier[1], earlier[1]}));

    // The mate belongs to the next leaf from this call on, while its figure reaches that leaf only
    // when the jump has ended.
    EXPECT_TRUE(ForestWorld::fleeWildMate(start));
    EXPECT_EQ(ForestWorld::wildMateOn(start), nullptr);
    EXPECT_EQ(ForestWorld::wildMateOn(earlier[1]), mate);
    EXPECT_NEAR(mate->getRotation(), 0, 1e-3) << "facing the leaf above";
    EXPECT_EQ(mate->getCurrentAnimation(SpiderLooks::kTrack), "Jump");
    engine::test::advance(0.35);
    EXPECT_EQ(mate->getPosition(), earlier[1]->getPosition());

    // True although the mate goes nowhere: the waypoint is used up all the same. If it stayed, the
    // mate would keep fleeing to its own leaf and the offer would never come.
    EXPECT_TRUE(ForestWorld::fleeWildMate(earlier[1]));
    EXPECT_EQ(ForestWorld::wildMateOn(earlier[1]), mate) << "the waypoint was the leaf it stands on";
    EXPECT_TRUE(waypointsOf(earlier[1]).empty());

    EXPECT_FALSE(ForestWorld::fleeWildMate(earlier[1])) << "no waypoint left: the offer is due";
    // fleeWildMate just reports that no waypoint is left and keeps the mate; removing it is the
    // caller's step, and takes it off the leaf and out of the layer.
    ForestWorld::removeWildMate(earlier[1]);
    EXPECT_EQ(ForestWorld::wildMateOn(earlier[1]), nullptr);
    EXPECT_EQ(engine::test::findByName("spiderforbreed", forestLayer), nullptr);
}

}  // namespace
