// The forest's bees: they fly leg after leg around the spider, are eaten when they touch it in
// the air, leave when they drift too far, and come back in pairs when few are left on screen.
#include <cmath>

#include "CommanBridge.h"
#include "Forest.h"
#include "ForestPlay.h"
#include "GameApplication.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr float W = kDesignWidth;
constexpr float H = kDesignHeight;
constexpr int kBeeFrames = 12;
constexpr float kBeeFrameSeconds = 0.1f;
constexpr int kFirstBees = 5;
constexpr int kRefillBees = 2;
constexpr int kEnoughBeesOnScreen = 2;
constexpr float kBeeTestSeconds = 0.01f;
constexpr float kTurnSeconds = 0.2f;
// Speed is fixed and duration follows from distance, so a long leg takes longer but looks no
// faster.
constexpr float kBeeSpeed = 200;  // design units per second

float random01() { return static_cast<float>(engine::Random::get().random01()); }

int randomInt(int low, int high) { return engine::Random::get().randomInt(low, high); }

// Just beyond one of the four corners of the screen around the spider, x drawn first.
engine::Vec2 startCorner(int corner, const engine::Vec2& spider)
{
    // Corner 1 is below left, 2 below right, 3 above left and 4 above right. The screen reaches
    // 0.5 W to each side of the spider, and the bee's centre starts between 0.5 and 0.55 W away,
    // likewise in height.
    const bool left = corner == 1 || corner == 3;
    const float x = spider.x + (left ? -0.55f : 0.5f) * W + random01() * 0.05f * W;
    const bool below = corner == 1 || corner == 2;
    const float y = spider.y + (below ? -0.55f : 0.5f) * H + random01() * 0.05f * H;
    return {x, y};
}

}  // namespace

void Forest::addBeeToForest()
{
    // The wing animations are made before the first bees, since createBee() picks them up when it
    // starts a bee. Index 0 holds the pictures numbered 1, hence the + 1.
    for (size_t kind = 0; kind < beeAnimations.size(); ++kind) {
        std::vector<std::string> frames;
        for (int frame = 1; frame <= kBeeFrames; ++frame)
            frames.push_back(format("Bee_Animation_%d_%d.png", static_cast<int>(kind) + 1, frame));
        beeAnimations[kind] = engine::Animation::create(std::move(frames), kBeeFrameSeconds);
    }
    for (int i = 0; i < kFirstBees; ++i) createBee();
}

void Forest::createBee()
{
    const int kind = randomInt(1, 2);
    // Counted up even if the picture turns out to be missing, so each bee gets a fresh name, the
    // key under which removeBee() finds it.
    ++beeCounter;
    engine::Sprite* bee = engine::Sprite::create(format("Bee_Animation_%d_1.png", kind));
    if (!bee) return;
    bee->setScale(ForestWorld::tileScale());
    const std::string name = format("Bee_No_%d", beeCounter);
    bee->setName(name);
    bee->setTag(kind);
    forestLayer->addChild(bee, ForestWorld::kBeeZ);
    // The position must be set before beeMoveAction(), which tests it against the keep area and
    // starts the first leg from it.
    bee->setPosition(startCorner(randomInt(1, 4), forestSpider->getPosition()));
    // emplace() leaves an existing entry alone, so an old bee of the same name is cleared out
    // first.
    forestBees.erase(name);
    forestBees.emplace(name, bee);
    if (engine::Animation* wings = beeAnimations[static_cast<size_t>(kind - 1)].get())
        bee->runAction(engine::RepeatForever::create(engine::Animate::create(wings)));
    beeMoveAction(bee);
}

void Forest::removeBee(engine::Sprite* bee)
{
    // The map may hold the last reference: keep the bee until it has left the layer.
    engine::RefPtr<engine::Sprite> keep(bee);
    forestBees.erase(bee->getName());
    bee->removeFromParent();
}

// Keeps a bee flying: each leg ends in a callback to this method, which either starts the next leg
// or removes the bee. A bee that drifts out is therefore noticed only between legs.
void Forest::beeMoveAction(engine::Sprite* bee)
{
    const engine::Vec2 spiderAt = forestSpider->getPosition();
    // Reaches further right and up than left and down.
    const engine::Rect keepArea{spiderAt.x - 0.75f * W, spiderAt.y - 0.75f * H, 2.5f * W, 2.5f * H};
    if (!bee->getBoundingBox().intersectsRect(keepArea)) {
        removeBee(bee);
        return;
    }
    // The callback's plain pointer is held by an action that the bee itself runs.
    bee->runAction(engine::Sequence::create(beeRunAction(bee->getPosition(), bee),
                                            engine::CallFunc::create([this, bee] { beeMoveAction(bee); })));
}

// Picks a random target up to one screen width and height from where the spider is now; a jump
// during the leg doesn't redirect it.
engine::Action* Forest::beeRunAction(const engine::Vec2& from, engine::Sprite* /*bee*/)
{
    const engine::Vec2 spiderAt = forestSpider->getPosition();
    const float x = spiderAt.x - W + random01() * 2 * W;
    const float y = spiderAt.y - H + random01() * 2 * H;
    const engine::Vec2 target{x, y};
    const engine::Vec2 way = target - from;
    // A way of 300 by 400 is 500 units long and takes 2.5 seconds.
    const float seconds = std::sqrt(way.x * way.x + way.y * way.y) / kBeeSpeed;

    std::vector<engine::Action*> leg;
    // Of the numbers 1 to 10 only 4 and 8 divide by 4, so one leg in five on average starts with a
    // pause of 0.5 to 2 seconds.
    if (randomInt(1, 10) % 4 == 0) leg.push_back(engine::DelayTime::create(0.5f + 1.5f * random01()));
    // The bee finishes turning towards the target before it moves.
    leg.push_back(engine::RotateTo::create(kTurnSeconds, ForestWorld::getAngle(from, target)));
    leg.push_back(engine::MoveTo::create(seconds, target));
    return engine::Sequence::create(std::move(leg));
}

// Counts bees on the screen around the spider, not all in the map, so those beyond the edge don't
// prevent a refill. The count stops at the second visible bee; with none or one, two more start at
// the corners.
void Forest::reGenerateBeeAction()
{
    const engine::Vec2 spiderAt = forestSpider->getPosition();
    const engine::Rect screen{spiderAt.x - 0.5f * W, spiderAt.y - 0.5f * H, W, H};
    int onScreen = 0;
    for (const auto& [name, bee] : forestBees)
        if (bee->getBoundingBox().intersectsRect(screen) && ++onScreen == kEnoughBeesOnScreen) return;
    for (int i = 0; i < kRefillBees; ++i) createBee();
}

void Forest::startBeeTest()
{
    // The timer's name is what lets stopBeeTest() cancel it.
    schedule([this](float dt) { checkIfBeeTouchSpider(dt); }, kBeeTestSeconds, kBeeTestTimer);
}

void Forest::stopBeeTest() { unschedule(kBeeTestTimer); }

void Forest::checkIfBeeTouchSpider(float /*dt*/)
{
    const engine::Rect spiderBox = forestSpider->getBoundingBox();
    for (const auto& [name, bee] : forestBees) {
        if (bee->getBoundingBox().intersectsRect(spiderBox)) {
            eatBee(bee.get());
            // Eating erases the bee from the map being walked, so the loop must end here. At most
            // one bee is eaten per test.
            return;
        }
    }
}

void Forest::eatBee(engine::Sprite* bee)
{
    // This may release the bee's last reference, so the pointer must not be used further down.
    removeBee(bee);
    SpiderData* eater = spider();
    // The bee is gone even if no spider is there to profit from it.
    if (!eater) return;
    const ForestPlay::BeeMeal meal = ForestPlay::eatBee(*eater, beesEaten);
    if (meal.tamed) displayAlertPopup(ForestPlay::tamingMessage(*eater), AlertPopup::kMessage);
    if (meal.grew) refreshGrowth();
    if (meal.strengthGained) refreshStrength();
    // The points and what the bee did to the spider (taming, growth, strength) in one flush.
    GameApplication::updateUserDataWithCollections();
    engine::log("Eat A Bee");
    // Comes after the meal so that the panel shows the new points.
    if (forestPanel) forestPanel->updatePanelData();
}
