#include "FightScene.h"

#include "GameData.h"
#include "PlayerJoin_online.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr float kOffScreen = 9000;
constexpr uint32_t kOffScreenSpread = 1000;

}  // namespace

engine::Scene* FightScene::createScene()
{
    return SceneFrame::sceneWith<FightScene>();
}

bool FightScene::init()
{
    if (!SceneFrame::init()) return false;
    isMoveCurrentSpider = false;
    isGiftCurrentSpider = false;

    backgroundSprite = addFullScreenBackground("Fight_BG.png");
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

    addMatchmakingOverlay();
    enableDisableMainMenu(false);
    audio::AudioEngine::get().preloadEffect("Spider_punch.mp3");
    return true;
}

void FightScene::addMatchmakingOverlay()
{
    PlayerJoin_online* overlay = SceneFrame::createLayer<PlayerJoin_online>();
    if (!overlay) {
        engine::log("The matchmaking overlay could not be built");
        return;
    }
    overlay->onStartPlay = [this] {
        enableDisableMainMenu(true);
        updateFightPopup();
    };
    node_fight = overlay;
    addChild(overlay, PlayerJoin_online::kZOrder);
}

void FightScene::onKeyReleased(int keyCode)
{
    SceneFrame::onKeyReleased(keyCode);
    if (keyCode != engine::kKeyBack) return;
    audio::AudioEngine& audio = audio::AudioEngine::get();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("Spider_Forest_ambience_sound.mp3", true);
}
