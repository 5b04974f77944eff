// The spiders and eggs of the home screen: their nodes, hatching and strength on the wall clock,
// and the wandering of hatched spiders in the matchboxes after the nursery.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr float kSpiderStartScale = 0.35f;
constexpr float kSpiderBaseScale = 0.25f;
constexpr float kSpiderGrowthScale = 0.1f;
constexpr float kEggScale = 0.7f;
constexpr int kSpiderTrack = 1;
constexpr int32_t kFullGrowth = 100;
// Codes above this lie outside the nursery.
constexpr int32_t kLastNurseryCode = 200;
constexpr float kTurnSeconds = 0.5f;
constexpr float kSecondsPerUnit = 2.0f / 100;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kWanderPauseChance = 10;
constexpr int64_t kMillisPerMinute = 60000;
// A century: far beyond any growth in the catalogues, so a longer timer is damaged data.
constexpr int64_t kMaxHatchMinutes = 100LL * 365 * 24 * 60;

const std::array<engine::Vec2, MatchesBoxScene::kWanderPoints> kWanderTable = {{
    {480, 585}, {480, 185}, {880, 185}, {880, 585}, {680, 585}, {880, 385}, {480, 385}, {680, 185}}};

engine::Vec2 centreOf(const engine::Node* node)
{
    return {node->getContentSize().width / 2, node->getContentSize().height / 2};
}

void playLooped(skeleton::SkeletonAnimation* spider, const std::string& animation)
{
    if (!spider) return;
    spider->clearTracks();
    spider->setAnimation(kSpiderTrack, animation, true);
}

}  // namespace

std::string MatchesBoxScene::spiderAtlasName(const SpiderInfo& spider)
{
    char name[64] = "";
    if (spider.spiderType == kCommonSpiderType)
        std::snprintf(name, sizeof name, "Pattern_%.2d_%.2d.atlas", spider.spiderNo, spider.spiderColor);
    else if (spider.spiderType == kLegendarySpiderType)
        std::snprintf(name, sizeof name, "extra_character_%d.atlas", spider.spiderNo);
    return name;
}

engine::Vec2 MatchesBoxScene::wanderPoint(int point)
{
    return point >= 1 && point <= kWanderPoints ? kWanderTable[point - 1] : kWanderTable[3];
}

float MatchesBoxScene::getAngle(const engine::Vec2& a, const engine::Vec2& b)
{
    return -90.0f - std::atan2(a.y - b.y, a.x - b.x) * kDegreesPerRadian;
}

void MatchesBoxScene::applyHatching(SpiderData& spider, int64_t now)
{
    if (spider.eggToHatchTime == 0 || spider.eggToHatchTime_init == 0) return;
    // Saved and synced timers are untrusted: one beyond what the arithmetic holds counts as hatched.
    int64_t msLeft = 0;
    const bool overflows = __builtin_sub_overflow(spider.eggToHatchTime, now, &msLeft);
    const int64_t left = CommanBridge::getMilisecondToMinuts(msLeft);
    const bool sane = !overflows && left <= kMaxHatchMinutes && spider.eggToHatchTime_init > 0 &&
                      spider.eggToHatchTime_init <= kMaxHatchMinutes;
    if (!sane)
        engine::log("Spider %d: hatch timer out of range (end %" PRId64 ", %" PRId64 " minutes), hatched", spider.no,
                    spider.eggToHatchTime, spider.eggToHatchTime_init);
    if (!sane || left < 1) {
        spider.growth = kFullGrowth;
        spider.eggToHatchTime = 0;
        spider.eggToHatchTime_init = 0;
        return;
    }
    // An end further away than the whole duration (a clock set back) leaves a fresh egg.
    const int64_t growth = (spider.eggToHatchTime_init - left) * 100 / spider.eggToHatchTime_init;
    spider.growth = static_cast<int32_t>(std::max<int64_t>(growth, 0));
}

int32_t MatchesBoxScene::msPerStrengthPoint(const SpiderData& spider)
{
    const SpiderInfo& info = spider.spiderData;
    const SpiderInitiallyData* pattern =
        GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
    if (!pattern || spider.totalStrength <= 0) return 0;
    return static_cast<int32_t>(pattern->strengthRegenMinutes * kMillisPerMinute / spider.totalStrength);
}

// --- nodes ---------------------------------------------------------------------------------------

void MatchesBoxScene::updateSpiderData()
{
    const int64_t now = CommanBridge::getCurrentTime();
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
        if (spider.matchboxPosition > kLastNurseryCode) {
            strengthRates[n] = msPerStrengthPoint(spider);
            if (strengthRates[n] <= 0)
                engine::log("Spider %d gets no strength back: its template gives no regeneration time", n + 1);
        }
        if (button->getChildByName(kSpiderNodeName)) continue;
        addSpiderNodes(n, button);
        auto* node = button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName);
        applyHatching(spider, now);
        showGrowth(button, node, spider);
        const bool inNursery = decodeOnScreen(spider.matchboxPosition)->matchbox == 0;
        if (!inNursery && spider.growth >= spiderGrowthAfterHatching) spiderMoveAction(button, 0);

        if (spider.growth > spiderGrowthAfterHatching && spider.strength < spider.totalStrength &&
            spider.strengthToIncTime_init == 0 && regeneratesHere(n)) {
            spider.strengthToIncTime_init = now;
            updateStrangth(n);
        }
    }
    scheduleUpdate();
}

void MatchesBoxScene::addSpiderNodes(int n, engine::MenuItemImage* button)
{
    const std::string atlas = spiderAtlasName(spiderData_var[n].spiderData);
    auto cached = skeleRendererCache.find(atlas);
    // Without its skeleton the spider still owns its compartment: nothing else may be placed on it.
    std::shared_ptr<skeleton::SkeletonData> data;
    if (cached != skeleRendererCache.end() && cached->second)
        data = cached->second->getSkeletonData();
    else
        engine::log("Spider %d has no preloaded skeleton \"%s\": an empty placeholder node stands in", n + 1,
                    atlas.c_str());
    button->setEnabled(true);
    auto* spider = skeleton::SkeletonAnimation::createWithData(std::move(data));
    spider->setScale(kSpiderStartScale);
    spider->setPosition(centreOf(button));
    spider->setTag(n + 1);
    spider->setName(kSpiderNodeName);
    spider->setVisible(true);
    button->addChild(spider);
    spider->setAnimation(kSpiderTrack, "Idle", true);

    if (engine::Sprite* egg = engine::Sprite::create("Spider_Egg.png")) {
        egg->setScale(kEggScale);
        egg->setPosition(centreOf(button));
        egg->setName(kEggNodeName);
        egg->setVisible(false);
        button->addChild(egg);
    }
}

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
    for (int n = 0; n < static_cast<int>(spiderData_var.size()); ++n) {
        SpiderData& spider = spiderData_var[n];
        engine::MenuItemImage* button = buttonOf(spider);
        auto* node = button ? button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName) : nullptr;
        if (!node) continue;
        applyHatching(spider, now);
        showGrowth(button, node, spider);
        if (spider.growth <= spiderGrowthAfterHatching || spider.matchboxPosition <= kLastNurseryCode ||
            !regeneratesHere(n))
            continue;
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
    return n >= 0 && n < static_cast<int>(strengthRates.size()) && strengthRates[n] > 0;
}

void MatchesBoxScene::updateStrangth(int n)
{
    if (n < 0 || n >= static_cast<int>(spiderData_var.size()) || !regeneratesHere(n)) return;
    SpiderData& spider = spiderData_var[n];
    if (spider.strengthToIncTime_init == 0) return;
    const int64_t elapsed = CommanBridge::getCurrentTime() - spider.strengthToIncTime_init;
    const int32_t msPerPoint = strengthRates[n];
    if (elapsed <= msPerPoint) return;
    const int64_t gained = elapsed / msPerPoint;
    spider.strengthToIncTime_init = CommanBridge::getCurrentTime() - (elapsed - gained * msPerPoint);
    if (spider.strength + gained > spider.totalStrength) {
        spider.strength = spider.totalStrength;
        spider.strengthToIncTime_init = 0;
    } else {
        spider.strength += static_cast<int32_t>(gained);
    }
}

// --- wandering -----------------------------------------------------------------------------------

void MatchesBoxScene::spiderMoveAction(engine::Node* button, int last)
{
    int point = engine::Random::get().randomInt(1, kWanderPoints);
    while (point == last) point = engine::Random::get().randomInt(1, kWanderPoints);
    const engine::Vec2 from = button->getPosition();
    button->runAction(engine::Sequence::create(
        spiderRunAction(from, point, button),
        engine::CallFunc::create([this, button, point] { spiderMoveNext(button, point); })));
}

engine::Action* MatchesBoxScene::spiderRunAction(const engine::Vec2& from, int point, engine::Node* button)
{
    const engine::Vec2 target = wanderPoint(point);
    const float angle = getAngle(from, target);
    const float duration = std::hypot(target.x - from.x, target.y - from.y) * kSecondsPerUnit;
    auto* spider = button->getChildByName<skeleton::SkeletonAnimation>(kSpiderNodeName);
    const std::string turn = angle - button->getRotation() <= 0 ? "Left" : "Right";

    auto* turnSequence = engine::Sequence::create(
        engine::CallFunc::create([this, button, turn] { spiderTurnAnimation(button, turn); }),
        engine::RotateTo::create(kTurnSeconds, angle),
        engine::CallFunc::create([this, button] { spiderFaceFront(button); }));
    auto* move = engine::MoveTo::create(duration, target);

    const int draw = engine::Random::get().randomInt(1, kWanderPauseChance);
    if (draw % 2 != 0) return engine::Sequence::create(turnSequence, move);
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

void MatchesBoxScene::spiderMoveNext(engine::Node* button, int reached)
{
    spiderMoveAction(button, reached);
}
