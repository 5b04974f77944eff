#pragma once
// The forest's world: screen-sized tiles on a grid, each a background picture with one of ten leaf
// layouts, grown a row or a column at a time as the spider jumps. Leaves may carry a flower, a
// gift box or a wild mate. The forest screen holds one and gives it its layer and spider:
//
//   world.attach(forestLayer, forestSpider, hooks);   // hooks: the screen's leaf tap and bees
//   world.buildStartGrid();                           // 1 x 3 tiles, 3 x 3 on tall screens
//   ... on a leaf tap: world.moveBackground(spider position - leaf position);
//
// Every draw comes from the engine's shared random generator, in a fixed order, so one seed
// gives one world.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/Widget.h"
#include "platform/skeleton/SkeletonAnimation.h"

// What a wild mate carries (the user data of its node): its variant and the leaves it still
// flees to, in order.
struct WildMateData {
    int32_t species = 0;
    int32_t colour = 0;
    std::vector<engine::WeakRef<engine::ImageView>> waypoints;
};

// One tile as it was made: where, how many tiles came before it, which layout (1 to 10).
struct ForestTile {
    engine::Vec2 centre;
    int32_t counter = 0;
    int layout = 0;
};

class ForestWorld {
public:
    // Directions of addBackground.
    static constexpr int kStartTile = 0;
    static constexpr int kRowBelow = 1;
    static constexpr int kColumnLeft = 2;
    static constexpr int kRowAbove = 3;
    static constexpr int kColumnRight = 4;

    static constexpr int kTileZ = 0;
    static constexpr int kLeafZ = 1;
    static constexpr int kBeeZ = 50;
    static constexpr int kSpiderZ = 100;
    static constexpr float kJumpSeconds = 0.3f;
    static constexpr const char* kGiftBoxName = "giftbox";
    static constexpr const char* kWildMateName = "spiderforbreed";

    // What the forest screen does for the world; a hook left empty is logged and does nothing.
    struct Hooks {
        // Every leaf's touch callback (leaf, phase of the touch).
        std::function<void(engine::Ref*, engine::Widget::TouchEventType)> objectClickAction;
        std::function<void()> addBeeToForest;       // the first five bees, once, with the start tile
        std::function<void()> startBeeTest;         // when a jump starts...
        std::function<void()> stopBeeTest;          // ...and when it ends
        std::function<void()> reGenerateBeeAction;  // 0.3 s after a jump starts
    };

    // The layer that holds the world (at (0, 0) before the first jump) and the player's spider in it.
    void attach(engine::Node* forestLayer, skeleton::SkeletonAnimation* forestSpider, Hooks hooks);

    // The first tiles: a row of three, and on tall screens the rows above and below.
    void buildStartGrid();
    void addBackground(int direction);
    void createForestBackground(const engine::Vec2& centre);
    void addObjectsToBackground(const engine::Vec2& centre);
    // One leaf of a tile and what it carries; null (logged) when its picture is missing.
    engine::ImageView* addObjectsToOneByOne(const engine::Vec2& position, float scale, float rotation, int kind,
                                            std::array<bool, 2> flips,
                                            const std::vector<engine::ImageView*>& leavesSoFar, bool tileHasEncounter);

    // One jump: false (nothing changes) while the previous jump still runs.
    bool moveBackground(const engine::Vec2& offset);
    // The rotation that turns a node drawn facing up to look from `from` towards `to`.
    static float getAngle(const engine::Vec2& from, const engine::Vec2& to);

    // A wild mate of the drawn variant on `leaf`, in the world, playing "Idle"; null (logged)
    // when its skeleton is not cached.
    skeleton::SkeletonAnimation* placeWildMate(engine::ImageView* leaf, WildMateData data);
    // The wild mate standing on `leaf`, or null.
    static skeleton::SkeletonAnimation* wildMateOn(const engine::Node* leaf);
    static const WildMateData* wildMateData(const engine::Node* mate);
    // The mate on `leaf` flees to its first waypoint: true when it fled, false when it has none
    // left (the breeding offer is due) or there is no mate on the leaf.
    static bool fleeWildMate(engine::ImageView* leaf);
    // The mate leaves the world and the leaf forgets it (after the offer or the refusal).
    static void removeWildMate(engine::ImageView* leaf);

    // Tile scale s: 1 at the design size.
    static float tileScale();

    int32_t getTileCounter() const { return tileCounter; }
    int32_t getTilesAbove() const { return tilesAbove; }
    int32_t getTilesBelow() const { return tilesBelow; }
    int32_t getTilesLeft() const { return tilesLeft; }
    int32_t getTilesRight() const { return tilesRight; }
    const std::vector<ForestTile>& tiles() const { return madeTiles; }

private:
    void addRow(float y, int32_t& rowCounter);
    void addColumn(float x, int32_t& columnCounter);
    void addTileAt(const engine::Vec2& centre);
    bool tryPlaceWildMate(engine::ImageView* leaf, const std::vector<engine::ImageView*>& leavesSoFar);
    void growGrid(const engine::Vec2& layerAfterJump);
    static void runHook(const std::function<void()>& hook, const char* name);

    engine::Node* forestLayer = nullptr;
    skeleton::SkeletonAnimation* forestSpider = nullptr;
    Hooks hooks;
    int32_t tileCounter = 0;
    int32_t tilesAbove = 0;
    int32_t tilesBelow = 0;
    int32_t tilesLeft = 0;
    int32_t tilesRight = 0;
    std::vector<ForestTile> madeTiles;
};
