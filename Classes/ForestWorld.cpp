/*
 * Lays out the forest as a grid of tiles and slides it under the player's spider. attach must come
 * first, then buildStartGrid; after that moveBackground makes each jump and extends the grid where
 * growGrid finds it short. Each tile made gets a random leaf layout, and its leaves may get a
 * flower, a gift box or a wild mate. A leaf's user object links it to the mate standing on it, and
 * fleeWildMate passes that link from leaf to leaf.
 */
#include "ForestWorld.h"

#include <algorithm>
#include <cmath>

#include "ForestWorldLayouts.h"
#include "GameData.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr float kTileWidth = 1080;
constexpr float kTileHeight = 1920;
const engine::Vec2 kStartCentre{540, 960};
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kWildMateScale = 0.613f;
constexpr const char* kRefillTimer = "reGenerateBeeAction";

int randomInt(int low, int high) { return engine::Random::get().randomInt(low, high); }

// How many earlier leaves a wild mate needs, and how many waypoints it gets.
size_t waypointCount()
{
    if (my_info.level_no <= 6) return 1;
    if (my_info.level_no <= 12) return 2;
    return 3;
}

// Species a wild mate may be at the player's level; at least 1 for a damaged saved level.
int highestWildSpecies()
{
    return std::clamp<int32_t>(std::min(my_info.level_no, TotalTypeOfSpider), 1, TotalTypeOfSpider);
}

void centreOn(engine::Node* child, engine::Node* parent, int z)
{
    const engine::Size& size = parent->getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
    parent->addChild(child, z);
}

// The track is cleared first, otherwise the jump would queue behind the endlessly looping Idle.
// Idle is queued again to follow the jump.
void jumpAnimation(skeleton::SkeletonAnimation* spider)
{
    spider->clearTrack(SpiderLooks::kTrack);
    spider->addAnimation(SpiderLooks::kTrack, "Jump", false);
    spider->addAnimation(SpiderLooks::kTrack, "Idle", true);
}

}  // namespace

void ForestWorld::attach(engine::Node* layer, skeleton::SkeletonAnimation* spider, Hooks worldHooks)
{
    forestLayer = layer;
    forestSpider = spider;
    hooks = std::move(worldHooks);
}

// The mean of both screen ratios: a 1080 x 2340 screen gives (1 + 1.21875) / 2, about 1.11.
float ForestWorld::tileScale() { return (screenSize.width / kTileWidth + screenSize.height / kTileHeight) / 2; }

void ForestWorld::runHook(const std::function<void()>& hook, const char* name)
{
    if (hook)
        hook();
    else
        engine::log("Forest world: no %s hook, nothing done", name);
}

void ForestWorld::buildStartGrid()
{
    // The start tile comes first because it sets tileCounter to 1, and the columns come before the
    // rows because a row spans the columns present: 1 + 1 + 1 tiles, then two rows of 3 make 9.
    addBackground(kStartTile);
    addBackground(kColumnLeft);
    addBackground(kColumnRight);
    if (isiPhoneX) {
        addBackground(kRowBelow);
        addBackground(kRowAbove);
    }
}

void ForestWorld::addBackground(int direction)
{
    switch (direction) {
    case kStartTile:
        createForestBackground(kStartCentre);
        tileCounter = 1;
        runHook(hooks.addBeeToForest, "addBeeToForest");
        break;
    case kRowBelow:
        addRow(kStartCentre.y - kTileHeight * static_cast<float>(tilesBelow + 1), tilesBelow);
        break;
    case kRowAbove:
        addRow(kStartCentre.y + kTileHeight * static_cast<float>(tilesAbove + 1), tilesAbove);
        break;
    case kColumnLeft:
        addColumn(kStartCentre.x - kTileWidth * static_cast<float>(tilesLeft + 1), tilesLeft);
        break;
    case kColumnRight:
        addColumn(kStartCentre.x + kTileWidth * static_cast<float>(tilesRight + 1), tilesRight);
        break;
    default:
        engine::log("No forest direction %d", direction);
    }
}

void ForestWorld::addTileAt(const engine::Vec2& centre)
{
    createForestBackground(centre);
    ++tileCounter;
}

void ForestWorld::addRow(float y, int32_t& rowCounter)
{
    // The start column's tile comes first, then those to the right, then those to the left. With
    // two columns right and one left the centres are x = 540, 1620, 2700 and -540, so the grid
    // stays a full rectangle.
    addTileAt({kStartCentre.x, y});
    for (int32_t i = 1; i <= tilesRight; ++i) addTileAt({kStartCentre.x + kTileWidth * static_cast<float>(i), y});
    for (int32_t i = 1; i <= tilesLeft; ++i) addTileAt({kStartCentre.x - kTileWidth * static_cast<float>(i), y});
    ++rowCounter;
}

void ForestWorld::addColumn(float x, int32_t& columnCounter)
{
    addTileAt({x, kStartCentre.y});
    for (int32_t i = 1; i <= tilesAbove; ++i) addTileAt({x, kStartCentre.y + kTileHeight * static_cast<float>(i)});
    for (int32_t i = 1; i <= tilesBelow; ++i) addTileAt({x, kStartCentre.y - kTileHeight * static_cast<float>(i)});
    ++columnCounter;
}

void ForestWorld::createForestBackground(const engine::Vec2& centre)
{
    if (!forestLayer) return;
    if (engine::Sprite* picture = engine::Sprite::create("Forest_BG.png")) {
        picture->setPosition(centre);
        picture->setScale(tileScale());
        forestLayer->addChild(picture, kTileZ);
    }
    addObjectsToBackground(centre);
}

void ForestWorld::addObjectsToBackground(const engine::Vec2& centre)
{
    int layout = 0;
    // The exact float comparison holds because the start tile is passed kStartCentre itself; the
    // other tiles of the grid lie whole tile steps away.
    if (centre == kStartCentre)
        layout = ForestWorldLayouts::kStartLayouts[static_cast<size_t>(randomInt(1, 3) - 1)];
    else
        layout = randomInt(1, ForestWorldLayouts::kCount);
    madeTiles.push_back({centre, tileCounter, layout});

    const float s = tileScale();
    const float xScale = screenSize.width / kTileWidth;
    const float yScale = screenSize.height / kTileHeight;
    std::vector<engine::ImageView*> leaves;
    bool tileHasEncounter = false;
    for (const LeafPlace& place : ForestWorldLayouts::layout(layout)) {
        // centre - kStartCentre is the tile's bottom-left corner. For the tile at (1620, 960) that
        // is (1080, 0), so a leaf at x = 540 lands at 1620 when xScale is 1.
        const engine::Vec2 position{centre.x - kStartCentre.x + place.x * xScale,
                                    centre.y - kStartCentre.y + place.y * yScale};
        engine::ImageView* leaf = addObjectsToOneByOne(position, place.scaleFactor * s, place.rotation, place.kind,
                                                       {place.flipX, place.flipY}, leaves, tileHasEncounter);
        if (!leaf) continue;
        leaves.push_back(leaf);
        if (leaf->getChildByName(kGiftBoxName) || wildMateOn(leaf)) tileHasEncounter = true;
    }
}

engine::ImageView* ForestWorld::addObjectsToOneByOne(const engine::Vec2& position, float scale, float rotation,
                                                     int kind, std::array<bool, 2> flips,
                                                     const std::vector<engine::ImageView*>& leavesSoFar,
                                                     bool tileHasEncounter)
{
    if (!forestLayer) return nullptr;
    engine::ImageView* leaf = engine::ImageView::create(format("Forest_Leaf_0%d.png", kind));
    if (!leaf) {
        engine::log("No picture for forest leaf kind %d: leaf left out", kind);
        return nullptr;
    }
    leaf->setScale(scale);
    leaf->setRotation(rotation);
    leaf->setPosition(position);
    leaf->setTouchEnabled(true);
    leaf->setFlippedX(flips[0]);
    leaf->setFlippedY(flips[1]);
    // The callback captures this, so the world must outlive the taps on its leaves.
    leaf->addTouchEventListener([this](engine::Ref* sender, engine::Widget::TouchEventType type) {
        if (hooks.objectClickAction)
            hooks.objectClickAction(sender, type);
        else
            engine::log("Forest world: no objectClickAction hook, the tap is ignored");
    });
    forestLayer->addChild(leaf, kLeafZ);

    // The draw stands before the kind test, so each leaf made uses one draw here whatever its
    // kind; swapping the two would shift the later draws for a given seed.
    if (randomInt(1, 10) % 2 == 0 && kind == 2) {
        if (engine::Sprite* flower = engine::Sprite::create(format("Forest_Flower_0%d.png", randomInt(1, 2))))
            centreOn(flower, leaf, 0);
    }

    // The counter does not yet include this tile. Past 10, a mate needs a multiple of 3 and a gift
    // box a multiple of 4, so 12 is the first value that allows either.
    const bool encounterTile = !tileHasEncounter && tileCounter > 10;
    if (randomInt(1, 20) == 2 && leavesSoFar.size() >= waypointCount() && encounterTile && tileCounter % 3 == 0) {
        tryPlaceWildMate(leaf, leavesSoFar);
        return leaf;
    }
    if (randomInt(1, 20) == 2 && kind == 2 && encounterTile && tileCounter % 4 == 0) {
        if (engine::Sprite* giftBox = engine::Sprite::create(format("Gift_Box_%.2d.png", randomInt(1, 3)))) {
            giftBox->setName(kGiftBoxName);
            centreOn(giftBox, leaf, 1);
        }
    }
    return leaf;
}

bool ForestWorld::tryPlaceWildMate(engine::ImageView* leaf, const std::vector<engine::ImageView*>& leavesSoFar)
{
    WildMateData data;
    data.species = randomInt(1, highestWildSpecies());
    data.colour = randomInt(1, kColoursPerSpecies);
    // The caller has checked that there are at least waypointCount() leaves, so lastIndex is not
    // negative and, with three waypoints, the redraw below has another index to find and can end.
    const int lastIndex = static_cast<int>(leavesSoFar.size()) - 1;
    std::vector<int> indices;
    for (size_t i = 0; i < waypointCount(); ++i) {
        int index = randomInt(0, lastIndex);
        // The third differs from the second, so the mate does not stay put for a tap.
        while (i == 2 && index == indices[1]) index = randomInt(0, lastIndex);
        indices.push_back(index);
    }
    for (int index : indices) data.waypoints.emplace_back(leavesSoFar[static_cast<size_t>(index)]);
    return placeWildMate(leaf, std::move(data)) != nullptr;
}

skeleton::SkeletonAnimation* ForestWorld::placeWildMate(engine::ImageView* leaf, WildMateData data)
{
    if (!forestLayer || !leaf) return nullptr;
    skeleton::SkeletonAnimation* mate =
        SpiderLooks::createAnimation(SpiderLooks::wildMateAtlasName(data.species, data.colour));
    if (!mate) return nullptr;
    mate->setScale(kWildMateScale * screenSize.width / kTileWidth, kWildMateScale * screenSize.height / kTileHeight);
    // The mate is a child of the layer, not of the leaf, so it can move between leaves; the leaf
    // finds it only through its user object, set below.
    mate->setPosition(leaf->getPosition());
    mate->setName(kWildMateName);
    mate->setTag(data.species);
    mate->setUserData(std::move(data));
    forestLayer->addChild(mate, kSpiderZ);
    leaf->setUserObject(mate);
    return mate;
}

skeleton::SkeletonAnimation* ForestWorld::wildMateOn(const engine::Node* leaf)
{
    return leaf ? dynamic_cast<skeleton::SkeletonAnimation*>(leaf->getUserObject()) : nullptr;
}

const WildMateData* ForestWorld::wildMateData(const engine::Node* mate)
{
    return mate ? mate->userDataAs<WildMateData>() : nullptr;
}

bool ForestWorld::fleeWildMate(engine::ImageView* leaf)
{
    skeleton::SkeletonAnimation* mate = wildMateOn(leaf);
    const WildMateData* current = wildMateData(mate);
    if (!current || current->waypoints.empty()) return false;
    // Works on a copy, which setUserData then stores in place of the old data. With waypoints A
    // and B, the first call moves the mate to A and leaves B, the second moves it to B, and the
    // third returns false.
    WildMateData data = *current;
    engine::ImageView* next = data.waypoints.front().get();
    data.waypoints.erase(data.waypoints.begin());
    mate->setUserData(data);
    if (!next) {
        engine::log("Wild mate's waypoint is gone: it stays");
        return true;
    }
    next->setUserObject(mate);
    mate->setRotation(getAngle(leaf->getPosition(), next->getPosition()));
    jumpAnimation(mate);
    mate->runAction(engine::MoveTo::create(kJumpSeconds, next->getPosition()));
    // A waypoint may repeat the leaf the mate stands on: it must keep the mate then.
    if (next != leaf) leaf->setUserObject(nullptr);
    return true;
}

void ForestWorld::removeWildMate(engine::ImageView* leaf)
{
    if (skeleton::SkeletonAnimation* mate = wildMateOn(leaf)) mate->removeFromParent();
    if (leaf) leaf->setUserObject(nullptr);
}

bool ForestWorld::moveBackground(const engine::Vec2& offset)
{
    if (!forestLayer || !forestSpider || forestLayer->getNumberOfRunningActions() > 0) return false;
    // Layer and spider move by opposite amounts, so the spider holds its place on the screen while
    // the world slides. With the spider at (540, 960) and the leaf at (700, 1300), the offset is
    // (-160, -340) and the spider moves by (160, 340) inside the layer, onto the leaf.
    forestLayer->runAction(engine::MoveBy::create(kJumpSeconds, offset));
    forestSpider->runAction(
        engine::Sequence::create(engine::CallFunc::create([this] { runHook(hooks.startBeeTest, "startBeeTest"); }),
                                 engine::MoveBy::create(kJumpSeconds, offset * -1),
                                 engine::CallFunc::create([this] { runHook(hooks.stopBeeTest, "stopBeeTest"); })));

    const engine::Vec2 from = forestSpider->getPosition();
    forestSpider->setRotation(getAngle(from, from - offset));
    jumpAnimation(forestSpider);

    // The layer has only begun to move, so growGrid gets the position it will reach.
    growGrid(forestLayer->getPosition() + offset);
    forestLayer->scheduleOnce([this](float) { runHook(hooks.reGenerateBeeAction, "reGenerateBeeAction"); },
                              kJumpSeconds, kRefillTimer);
    return true;
}

void ForestWorld::growGrid(const engine::Vec2& layerAfterJump)
{
    const float x = layerAfterJump.x;
    const float y = layerAfterJump.y;
    // With tilesRight = 1 this means x < 0, with 2 it means x < -1080; the other tests work the
    // same way for their sides. Columns go first so that new rows cover them: on the grid of three
    // start tiles, a jump to (-160, -340) adds a right column of 1 tile, then rows of 4 below and
    // above, making 12.
    if (x + kTileWidth * static_cast<float>(tilesRight + 1) < 2 * kTileWidth) addBackground(kColumnRight);
    if (x - kTileWidth * static_cast<float>(tilesLeft) > -kTileWidth) addBackground(kColumnLeft);
    if (y - kTileHeight * static_cast<float>(tilesBelow) > -kTileHeight) addBackground(kRowBelow);
    if (y + kTileHeight * static_cast<float>(tilesAbove + 1) < 2 * kTileHeight) addBackground(kRowAbove);
}

float ForestWorld::getAngle(const engine::Vec2& from, const engine::Vec2& to)
{
    // Straight up gives atan2 = -90 degrees, so 90 - 90 = 0; to the right gives -180 - 90 = -270,
    // the same as 90. Results lie between -270 and 90, and equal points give -90.
    return -std::atan2(from.y - to.y, from.x - to.x) * kRadiansToDegrees - 90;
}
