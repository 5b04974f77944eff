#include "FightScene.h"

#include <cmath>

#include "ArenaRules.h"
#include "FightRules.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "PlayerJoin_online.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr float kOffScreen = 9000;
constexpr uint32_t kOffScreenSpread = 1000;
constexpr int32_t kFirstPunchTarget = 25;
constexpr float kSpiderScale = 0.75f;
constexpr float kMeetOffsetFactor = 0.4875f;
constexpr int32_t kLowLifePercent = 50;
// The other device sends its joystick's velocity, never more than 1 along an axis.
constexpr float kMaxPeerSpeed = 1.0f;

const std::vector<float>& robotSpeedList()
{
    static const std::vector<float> speeds = {-0.9f, -0.8f, -0.7f, -0.6f, -0.5f, 0.0f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    return speeds;
}

}  // namespace

engine::Scene* FightScene::createScene()
{
    // A fight screen that cannot be built would be a blank scene with no way out: the player stays
    // where they are instead.
    engine::Scene* scene = SceneFrame::sceneWith<FightScene>();
    if (scene->getChildren().empty()) return nullptr;
    return scene;
}

bool FightScene::init()
{
    if (!SceneFrame::init()) return false;
    robotSpeeds = robotSpeedList();
    punchTarget = kFirstPunchTarget;
    spiderScale = kSpiderScale;
    meetOffsetFactor = kMeetOffsetFactor;
    speedFactor = static_cast<int32_t>(ArenaRules::kSpeedFactor);
    walkSoundId = 0;
    isMoveCurrentSpider = false;
    isGiftCurrentSpider = false;

    backgroundSprite = addFullScreenBackground("Fight_BG.png");
    arenaRect = ArenaRules::arenaRect();
    applyTallScreenLayout();

    if (!createFightPopup()) return false;
    createJoyStick();
    createHitDialPopup();
    if (!createWinLosePopup() || !createAlertPopup() || !createLeaveFightPopup()) return false;

    loadingSprite.build(this);
    particles = addScreenParticles();
    if (particles.complete) particles.complete->setPosition(kDesignCentreX, kDesignCentreY);
    if (particles.yellowBlast) {
        engine::Random& random = engine::Random::get();
        const uint32_t r1 = random.systemRandom();
        const uint32_t r2 = random.systemRandom();
        particles.yellowBlast->setPosition(kOffScreen + static_cast<float>(r1 % kOffScreenSpread),
                                           kOffScreen + static_cast<float>(r2 % kOffScreenSpread));
    }

    // Without the overlay nothing starts the fight nor leaves it.
    if (!addMatchmakingOverlay()) return false;
    enableDisableMainMenu(false);
    audio::AudioEngine::get().preloadEffect("Spider_punch.mp3");
    return true;
}

bool FightScene::addMatchmakingOverlay()
{
    PlayerJoin_online* overlay = SceneFrame::createLayer<PlayerJoin_online>();
    if (!overlay) {
        engine::log("The matchmaking overlay could not be built");
        return false;
    }
    overlay->onStartPlay = [this] {
        enableDisableMainMenu(true);
        updateFightPopup();
    };
    node_fight = overlay;
    addChild(overlay, PlayerJoin_online::kZOrder);
    return true;
}

void FightScene::onKeyReleased(int keyCode)
{
    SceneFrame::onKeyReleased(keyCode);
    if (keyCode != engine::kKeyBack) return;
    audio::AudioEngine& audio = audio::AudioEngine::get();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("Spider_Forest_ambience_sound.mp3", true);
}

// A robot, or a person who has dropped out, is driven by this device.
bool FightScene::isRobotDriven(int playerNumber) const
{
    NetworkLogic* logic = NetworkLogic::getInstance();
    const PlayerInfo* player = logic->rosterEntry(playerNumber);
    return player && player->PlayerId != logic->localPlayerNr && isRobotOrInactive(playerNumber);
}

void FightScene::update(float)
{
    if (isRobotDriven(1) || isRobotDriven(2)) playRobot();
    NetworkLogic* logic = NetworkLogic::getInstance();
    if (logic->getState() == STATE_CONNECTED) logic->setLastInput(INPUT_2);
    logic->run();
    drainFightEvents();
    if (!isFighting && !isFightOver) updatePlayerInfo();
    showLowLifeBars();
}

namespace {

// Position and velocity events move the opponent's spider only: they count from its number alone.
bool fromOpponent(float sender, int32_t opponent, const char* what)
{
    if (opponent != 0 && sender == static_cast<float>(opponent)) return true;
    engine::log("Fight: %s event from player %g ignored", what, static_cast<double>(sender));
    return false;
}

// Front first; an event that waits for a later exchange stays at the front, and those behind it
// with it.
template <class Event, class Receive>
void receiveInOrder(std::deque<Event>& queue, const bool& fightOver, Receive receive)
{
    while (!fightOver && !queue.empty() && receive(queue.front())) queue.pop_front();
}

bool isPeerSpeed(float x, float y)
{
    if (std::fabs(x) <= kMaxPeerSpeed && std::fabs(y) <= kMaxPeerSpeed) return true;
    engine::log("Fight: velocity (%g, %g) out of range ignored", static_cast<double>(x), static_cast<double>(y));
    return false;
}

}  // namespace

// Each queue completely and front first, in this order; whatever arrives once the fight is
// over stays queued.
void FightScene::drainFightEvents()
{
    NetworkLogic* logic = NetworkLogic::getInstance();
    const int32_t opponent = opponentNr();
    for (; !isFightOver && !logic->velocityQueue.empty(); logic->velocityQueue.pop_front()) {
        const auto [sender, x, y] = logic->velocityQueue.front();
        if (fromOpponent(sender, opponent, "velocity") && isPeerSpeed(x, y)) opponentVelocity = {x, -y};
    }
    for (; !isFightOver && !logic->positionQueue.empty(); logic->positionQueue.pop_front()) {
        const auto [sender, x, y] = logic->positionQueue.front();
        if (!fromOpponent(sender, opponent, "position")) continue;
        // Locked together, the spiders stand where the meeting put them.
        if (isFighting) continue;
        if (engine::Sprite* carrier = spiderSprite(opponent)) carrier->setPosition(x, kDesignHeight - y);
    }
    receiveInOrder(logic->meetQueue, isFightOver, [this](const MeetingEvent& e) { return receiveMeeting(e); });
    receiveInOrder(logic->punchQueue, isFightOver, [this](const PunchEvent& e) { return receivePunch(e); });
    receiveInOrder(logic->hitDialQueue, isFightOver, [this](const DialStopEvent& e) { return receiveHitDial(e); });
    receiveInOrder(logic->potionQueue, isFightOver, [this](const PotionEvent& e) { return receivePotion(e); });
}

void FightScene::showLowLifeBars()
{
    for (engine::ProgressTimer* bar : lifeBars)
        if (bar && bar->getPercentage() < kLowLifePercent) bar->getSprite()->setPicture(FightRules::kLifeBarLow);
}
