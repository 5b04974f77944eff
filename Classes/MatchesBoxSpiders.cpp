// The spiders and eggs of the home screen: their nodes, hatching and strength on the wall clock,
// and the wandering of hatched spiders in the matchboxes after the nursery.
#include <array>
#include <cmath>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "MatchesBoxScene.h"
#include "SpiderLooks.h"
#include "SpiderRules.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr float kSpiderStartScale = 0.35f;
constexpr float kSpiderBaseScale = 0.25f;
constexpr float kSpiderGrowthScale = 0.1f;
constexpr float kEggScale = 0.7f;
constexpr float kTurnSeconds = 0.5f;
// A wander leg lasts as long as its length needs, so the speed is the same for each leg: 400 units
// take 400 * 0.02 = 8 seconds.
constexpr float kSecondsPerUnit = 2.0f / 100;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kWanderPauseChance = 10;

// Positions a compartment button walks between. Points are numbered from 1, so point 1 is the
// first pair here.
const std::array<engine::Vec2, MatchesBoxScene::kWanderPoints> kWanderTable = {
    {{480, 585}, {480, 185}, {880, 185}, {880, 585}, {680, 585}, {880, 385}, {480, 385}, {680, 185}}};

engine::Vec2 centreOf(const engine::Node* node)
{
    return {node->getContentSize().width / 2, node->getContentSize().height / 2};
}

// Accepts null, because callers pass the result of a lookup by name straight in. Tracks are
// cleared first so that nothing of the previous animation plays on under the new loop.
void playLooped(skeleton::SkeletonAnimation* spider, const std::string& animation)
{
    if (!spider) return;
    spider->clearTracks();
    spider->setAnimation(SpiderLooks::kTrack, animation, true);
}

}  // namespace

std::string MatchesBoxScene::spiderAtlasName(const SpiderInfo& spider) { return SpiderLooks::atlasName(spider); }

// A point outside 1 to 8 falls back to the fourth entry, (880, 585), instead of reading past the
// table.
engine::Vec2 MatchesBoxScene::wanderPoint(int point)
{
    return point >= 1 && point <= kWanderPoints ? kWanderTable[point - 1] : kWanderTable[3];
}

// Rotation in degrees that points a spider from `a` towards `b`, with 0 meaning straight up. Going
// down from (480, 585) to (480, 185), atan2(400, 0) is 90 degrees, so the result is -180; going
// right gives -270 and going left -90.
float MatchesBoxScene::getAngle(const engine::Vec2& a, const engine::Vec2& b)
{
    return -90.0f - std::atan2(a.y - b.y, a.x - b.x) * kDegreesPerRadian;
}

void MatchesBoxScene::applyHatching(SpiderData& spider, int64_t now) { SpiderRules::applyHatching(spider, now); }

int32_t MatchesBoxScene::msPerStrengthPoint(const SpiderData& spider)
{
    return SpiderRules::msPerStrengthPoint(spider);
}

// --- nodes ---------------------------------------------------------------------------------------

void MatchesBoxScene::updateSpiderData()
{
    const int64_t now = CommanBridge::getCurrentTime();
    // Reset to one zero per spider before the loop, so a spider skipped below keeps rate 0, which
    // regeneratesHere() reads as no regeneration.
    strengthRates.assign(spiderData_var.size(), 0);
    for (int n = 0; n < static_cast<int>(spiderData_var.size()); ++n) {
        SpiderData& spider = spiderData_var[n];
        engine::MenuItemImage* button = buttonOf(spider);
        if (!button) {
            engine::log("Spider %d has position %d, which names no compartment here", n + 1, spider.matchboxPosition);
            continue;
        }
        // A spider sharing its compartment with an earlier one keeps its rate too: the per-frame
        // pass regenerates it through the earlier one's node.
        if (spider.matchboxPosition > kNurseryCodeLimit) {
            strengthRates[n] = msPerStrengthPoint(spider);
            if (strengthRates[n] <= 0)
                engine::log("Spider %d gets no strength back: its template gives no regeneration time", n + 1);
        }
        // One spider node per compartment: a button that already has one is left as it is, which
        // also makes a repeated call harmless to existing nodes.
        if (button->getChildByName(kSpiderNodeName)) continue;
        addSpiderNodes(n, button);
        auto* node = button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName);
        // Hatching runs before the picture and the wandering check, since both depend on the
        // growth it may have just changed.
        applyHatching(spider, now);
        showGrowth(button, node, spider);
        const bool inNursery = decodeOnScreen(spider.matchboxPosition)->matchbox == 0;
        // The 0 says that no point was reached yet; points start at 1, so the first draw excludes
        // none.
        if (!inNursery && spider.growth >= spiderGrowthAfterHatching) spiderMoveAction(button, 0);

        // A strengthToIncTime_init of 0 means no regeneration clock is running. It is started here
        // only for a spider grown past the hatching value, below its total strength and with a
        // usable rate; growth equal to that value is enough to wander but not to regain strength.
        if (spider.growth > spiderGrowthAfterHatching && spider.strength < spider.totalStrength &&
            spider.strengthToIncTime_init == 0 && regeneratesHere(n)) {
            spider.strengthToIncTime_init = now;
            updateStrangth(n);
        }
    }
    // From here the engine calls update() each frame, which relies on the nodes and rates prepared
    // above.
    scheduleUpdate();
}

// Hangs the spider and a hidden egg on the button, both centred. Being children, they move and
// turn with the button, which is what the wander actions drive. The scale and visibility set here
// are provisional: showGrowth() sets them from the record right afterwards.
void MatchesBoxScene::addSpiderNodes(int n, engine::MenuItemImage* button)
{
    // Without its skeleton the spider still owns its compartment: nothing else may be placed on it.
    auto* spider = SpiderLooks::createAnimation(spiderData_var[n].spiderData);
    if (!spider) {
        engine::log("Spider %d: an empty placeholder node stands in", n + 1);
        spider = skeleton::SkeletonAnimation::createWithData(nullptr);
        spider->setAnimation(SpiderLooks::kTrack, "Idle", true);
    }
    button->setEnabled(true);
    spider->setScale(kSpiderStartScale);
    spider->setPosition(centreOf(button));
    // Tag is the spider's index plus one, so index 0 carries tag 1.
    spider->setTag(n + 1);
    spider->setName(kSpiderNodeName);
    spider->setVisible(true);
    button->addChild(spider);

    if (engine::Sprite* egg = engine::Sprite::create("Spider_Egg.png")) {
        egg->setScale(kEggScale);
        egg->setPosition(centreOf(button));
        egg->setName(kEggNodeName);
        egg->setVisible(false);
        button->addChild(egg);
    }
}

// Shows either the egg or the spider, and sizes the spider by growth: 50 gives 0.25 + 0.5 * 0.1 =
// 0.3, and 100 gives 0.35.
void MatchesBoxScene::showGrowth(engine::Node* button, skeleton::SkeletonAnimation* spider, const SpiderData& data)
{
    const bool isEgg = data.growth < spiderGrowthAfterHatching;
    spider->setVisible(!isEgg);
    if (engine::Node* egg = button->getChildByName(kEggNodeName)) egg->setVisible(isEgg);
    const float scale = kSpiderBaseScale + static_cast<float>(data.growth) / 100 * kSpiderGrowthScale;
    spider->setScale(scale, scale);
}

// --- the clock -----------------------------------------------------------------------------------

void MatchesBoxScene::update(float /*dt*/)
{
    const int64_t now = CommanBridge::getCurrentTime();
    // Each spider is looked up afresh by its position, and one without a compartment or node on
    // this screen is passed over, so its record stays untouched here.
    for (int n = 0; n < static_cast<int>(spiderData_var.size()); ++n) {
        SpiderData& spider = spiderData_var[n];
        engine::MenuItemImage* button = buttonOf(spider);
        auto* node = button ? button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName) : nullptr;
        if (!node) continue;
        applyHatching(spider, now);
        showGrowth(button, node, spider);
        if (spider.growth <= spiderGrowthAfterHatching || spider.matchboxPosition <= kNurseryCodeLimit ||
            !regeneratesHere(n))
            continue;
        // The first branch starts the clock when strength has dropped below the total; the second
        // keeps a running clock going, even at full strength, and leaves the outcome to
        // regainStrength().
        if (spider.strength < spider.totalStrength && spider.strengthToIncTime_init == 0) {
            spider.strengthToIncTime_init = now;
            updateStrangth(n);
        } else if (spider.strengthToIncTime_init != 0) {
            updateStrangth(n);
        }
    }
}

bool MatchesBoxScene::regeneratesHere(int n) const
{
    // The rates are as many as the spiders at the last updateSpiderData(). A spider appended since
    // then has an index past the end and simply does not regenerate.
    return n >= 0 && n < static_cast<int>(strengthRates.size()) && strengthRates[n] > 0;
}

void MatchesBoxScene::updateStrangth(int n)
{
    // The rate check also guarantees that regainStrength() is given a positive number of
    // milliseconds per point.
    if (n < 0 || n >= static_cast<int>(spiderData_var.size()) || !regeneratesHere(n)) return;
    SpiderRules::regainStrength(spiderData_var[n], strengthRates[n], CommanBridge::getCurrentTime());
}

// --- wandering -----------------------------------------------------------------------------------

void MatchesBoxScene::spiderMoveAction(engine::Node* button, int last)
{
    // Drawn again until it differs from the point just reached, as a leg to the same place would
    // have no length. This needs at least two points to end.
    int point = engine::Random::get().randomInt(1, kWanderPoints);
    while (point == last) point = engine::Random::get().randomInt(1, kWanderPoints);
    const engine::Vec2 from = button->getPosition();
    // The closing callback hands the reached point to spiderMoveNext(), which calls this method
    // again, so the walk goes on leg after leg. The start position is read only when a leg begins,
    // after the previous move has ended.
    button->runAction(
        engine::Sequence::create(spiderRunAction(from, point, button),
                                 engine::CallFunc::create([this, button, point] { spiderMoveNext(button, point); })));
}

engine::Action* MatchesBoxScene::spiderRunAction(const engine::Vec2& from, int point, engine::Node* button)
{
    const engine::Vec2 target = wanderPoint(point);
    const float angle = getAngle(from, target);
    const float duration = std::hypot(target.x - from.x, target.y - from.y) * kSecondsPerUnit;
    auto* spider = button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName);
    // The turn animation follows the sign of the rotation still to make: from rotation 0 to -180
    // the difference is negative, so it is "Left".
    const std::string turn = angle - button->getRotation() <= 0 ? "Left" : "Right";

    // The turn finishes before the move starts, and "Front" then loops during the walk.
    auto* turnSequence =
        engine::Sequence::create(engine::CallFunc::create([this, button, turn] { spiderTurnAnimation(button, turn); }),
                                 engine::RotateTo::create(kTurnSeconds, angle),
                                 engine::CallFunc::create([this, button] { spiderFaceFront(button); }));
    auto* move = engine::MoveTo::create(duration, target);

    const int draw = engine::Random::get().randomInt(1, kWanderPauseChance);
    // Odd draws, five of the ten, set off at once; even ones idle for one to two seconds first.
    if (draw % 2 != 0) return engine::Sequence::create(turnSequence, move);
    // Played while the sequence is being built, not as a step of it, so the spider is already
    // idling when the delay begins.
    playLooped(spider, "Idle");
    const float pause = 1.0f + static_cast<float>(engine::Random::get().random01());
    return engine::Sequence::create(engine::DelayTime::create(pause), turnSequence, move);
}

void MatchesBoxScene::spiderTurnAnimation(engine::Node* button, const std::string& turn)
{
    playLooped(button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName), turn);
}

void MatchesBoxScene::spiderFaceFront(engine::Node* button)
{
    playLooped(button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName), "Front");
}

void MatchesBoxScene::spiderMoveNext(engine::Node* button, int reached) { spiderMoveAction(button, reached); }
