// The home screen's frame at the largest state, beside a visit of every node of the same scene
// with world transforms; the frame per spider from 3 to 19 spiders; and start-up from the launch
// step to the home screen (requests answered at once, timers run out in few frames), beside the
// launch step alone.
#include <string>

#include "GameApplication.h"
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"

namespace {

constexpr double kFrameGoal = 1.0;
constexpr double kPerSpiderGoal = 1.0;
constexpr double kStartUpGoal = 1.5;
constexpr int kSettleFrames = 30;
// Start-up frames this long run the start-up screen's timers out in a few frames.
constexpr float kStartUpFrame = 0.1f;
constexpr int kMostStartUpFrames = 200;

void useFrame() { engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("bench", {1080, 1920})); }

void openHome(size_t spiders)
{
    bench::resetGame();
    useFrame();
    bench::buildCatalogues();
    SplashScreen::Load_Skeleton_Data();
    bench::buildLargestState(spiders);
    engine::Director::get().runWithScene(MatchesBoxScene::createScene());
    engine::test::step(kSettleFrames);
    bench::forgetLog();
}

bench::Body homeFrames(size_t spiders)
{
    return [spiders](benchmark::State& state) {
        openHome(spiders);
        bench::stepRunningScene(state);
        state.counters["entries"] = static_cast<double>(spiders);
    };
}

// A store holding the largest state, as a returning player's device does.
void prepareReturningPlayer()
{
    bench::resetGame();
    bench::buildCatalogues();
    bench::buildLargestState();
    bench::storeCollections();
    GameApplication::updateUserData();
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const char* flag : {"isGameLaunchFirstTime", "isUpdateFirstTimeData", "isUpdateOnlineData"})
        store.setBool(flag, true);
    store.flush();
}

// A new process on the prepared store: the state the launch step starts from.
void restartOnTheStore()
{
    bench::resetGame(true);
    engine::KeyValueStore::get().restart();
}

void launchStep()
{
    startGameApplication();
    useFrame();
    engine::Application::getInstance()->initGLContextAttrs();
    engine::Application::getInstance()->applicationDidFinishLaunching();
}

bool onHome()
{
    engine::Scene* scene = engine::Director::get().getRunningScene();
    return scene && engine::test::findFirstOf<MatchesBoxScene>(scene);
}

bench::Body startUp(bool toHome)
{
    return [toHome](benchmark::State& state) {
        prepareReturningPlayer();
        for (auto _ : state) {
            state.PauseTiming();
            restartOnTheStore();
            state.ResumeTiming();
            launchStep();
            for (int frame = 0; toHome && frame < kMostStartUpFrames && !onHome(); ++frame) {
                engine::Director::get().step(kStartUpFrame);
                bench::answerRequests();
            }
        }
        if (toHome && !onHome()) state.SkipWithError("the home screen never opened");
        engine::Director::get().reset();
    };
}

const bool registered = [] {
    bench::figure("home_frame", kFrameGoal, homeFrames(19), [](benchmark::State& state) {
        openHome(19);
        bench::visitRunningScene(state);
    });
    const std::string fewest = "home_frame_per_spider/3";
    bench::baselineOnly(fewest, homeFrames(3));
    for (size_t spiders : {7, 11, 15, 19})
        bench::figureAgainst("home_frame_per_spider/" + std::to_string(spiders), fewest, kPerSpiderGoal,
                             homeFrames(spiders));
    bench::figure("start_up", kStartUpGoal, startUp(true), startUp(false));
    return true;
}();

}  // namespace
