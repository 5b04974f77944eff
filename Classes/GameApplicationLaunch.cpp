/*
 * Launches the application, sets up screen geometry and sound, and handles the move to background
 * and back. startGameApplication creates the object; applicationDidFinishLaunching then fills the
 * screen globals, writes first-launch defaults, applies the stored switches and shows the first
 * scene. The globals isMusicOn and isSoundOn carry the player's choice through a stay in the
 * background, while the volumes are at zero.
 */
#include <memory>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "SplashScreen.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace {

// Frames taller than this, scaled to the design width, get the tall-screen layout.
constexpr float kTallScreenHeight = 1955;
constexpr float kTallLayerScale = 0.9f;
constexpr float kTallBackgroundScale = 1.1f;
constexpr float kMusicOnVolume = 0.2f;
constexpr float kEffectsOnVolume = 0.5f;

std::unique_ptr<GameApplication>& applicationOwner()
{
    // A function-local static is built on first use, so the hooks don't depend on the order in
    // which static objects are initialised.
    static std::unique_ptr<GameApplication> owner;
    return owner;
}

void applyTallScreenRule(const engine::Size2& frame)
{
    const float width = frame.width;
    const float height = frame.height;
    // The height is scaled by the factor that brings the width to kDesignWidth, so a frame twice
    // as tall as it is wide compares 2 x kDesignWidth with the limit. A 0 by 0 frame gives NaN,
    // fails the first test and keeps the normal layout.
    if (width / height >= 0 && height * (kDesignWidth / width) > kTallScreenHeight) {
        isiPhoneX = true;
        iPhoneX_BG_Scale = kTallBackgroundScale;
        iPhoneX_Scale = kTallLayerScale;
    }
}

void writeFirstLaunchDefaults()
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    // The flag is stored only together with the first-run profile, so a first launch that ends
    // before that point writes these defaults again next time.
    if (store.getBool("isGameLaunchFirstTime")) return;
    // The flag itself is flushed with the first-run profile (GameApplication::setFirstTimeData).
    for (const char* key : {"isMusicOn", "isSoundOn"}) store.setBool(key, true);
    isFirstTimeSetData = true;
}

void storeSwitch(const char* key, bool on)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setBool(key, on);
    store.flush();
}

}  // namespace

void startGameApplication()
{
    engine::log("start hook: creating the application");
    // Destroys the earlier object before the new one is constructed; assignment alone would have
    // both alive for a moment.
    applicationOwner().reset();
    applicationOwner() = std::make_unique<GameApplication>();
}

void stopGameApplication()
{
    // Left to the exit, the match's client would outlive the relay's clock, and the other
    // player would keep waiting for a seat held by nobody.
    engine::log("stop hook: leaving the match's relay");
    NetworkLogic::shutdown();
}

bool GameApplication::applicationDidFinishLaunching()
{
    engine::Director& director = engine::Director::get();
    const engine::Size frame = director.getFrameSize();
    CurscreenSize = {frame.width, frame.height};
    // A view that is already set is kept; it must exist before the design resolution is set on it
    // below.
    if (!director.getOpenGLView()) director.setOpenGLView(engine::GLView::create(engine::Settings::get().windowTitle));
    director.setAnimationInterval(1.0f / 60);
    screenSize = {kDesignWidth, kDesignHeight};
    director.getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    applyTallScreenRule(CurscreenSize);
    director.setContentScaleFactor(1.0f);

    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setFloat("AdScaleRatio", 1.0f);
    store.flush();
    // Has to run before the switches are read: on a first launch this is what puts both keys in
    // the store.
    writeFirstLaunchDefaults();
    isMusicOn = store.getBool("isMusicOn");
    setMusicStatus(isMusicOn ? 1.0f : 0.0f);
    isSoundOn = store.getBool("isSoundOn");
    setSoundStatus(isSoundOn ? 1.0f : 0.0f);

    // Comes last, so the first scene is built with geometry, layout scales and switches already in
    // place.
    director.runWithScene(SplashScreen::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground()
{
    engine::Director::get().stopAnimation();
    // The volumes are set directly because setMusicStatus(0) and setSoundStatus(0) would also
    // store the switches as off, and the return to the foreground would stay silent.
    audio::AudioEngine::get().setBackgroundMusicVolume(0.0f);
    audio::AudioEngine::get().setEffectsVolume(0.0f);
    CommanBridge::getInstance()->updatePlistData();
}

void GameApplication::applicationWillEnterForeground()
{
    engine::Director::get().startAnimation();
    setMusicStatus(isMusicOn ? 1.0f : 0.0f);
    setSoundStatus(isSoundOn ? 1.0f : 0.0f);
}

void GameApplication::initGLContextAttrs()
{
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::GLView::setGLContextAttrs(attrs);
}

void GameApplication::setMusicStatus(float on)
{
    // Any nonzero number means on and is not itself a volume: 0.7 still plays music at 0.2.
    isMusicOn = on != 0.0f;
    storeSwitch("isMusicOn", isMusicOn);
    audio::AudioEngine::get().setBackgroundMusicVolume(isMusicOn ? kMusicOnVolume : 0.0f);
}

void GameApplication::setSoundStatus(float on)
{
    isSoundOn = on != 0.0f;
    storeSwitch("isSoundOn", isSoundOn);
    audio::AudioEngine::get().setEffectsVolume(isSoundOn ? kEffectsOnVolume : 0.0f);
}
