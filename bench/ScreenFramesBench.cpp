// A frame of the care screen and of a full mailbox, each beside a visit of every node of the same
// scene: a screen that only shows what has not changed costs no more than looking at it.
#include "EatingScene.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"

namespace {

constexpr double kFrameGoal = 1.0;
constexpr int kSettleFrames = 30;
// The first spider out of the nursery: adult, in the second matchbox.
constexpr int kCaredSpider = 9;

using SceneMaker = engine::Scene* (*)();

engine::Scene* careScreen() { return EatingScene::createScene(kCaredSpider); }
engine::Scene* fullMailbox() { return MenuScene::createScene(MenuView::kMailbox); }

void open(SceneMaker make)
{
    bench::resetGame();
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("bench", {1080, 1920}));
    bench::buildCatalogues();
    bench::buildLargestState();
    engine::Director::get().runWithScene(make());
    engine::test::step(kSettleFrames);
    bench::forgetLog();
}

bench::Body frames(SceneMaker make)
{
    return [make](benchmark::State& state) {
        open(make);
        bench::stepRunningScene(state);
    };
}

bench::Body visits(SceneMaker make)
{
    return [make](benchmark::State& state) {
        open(make);
        bench::visitRunningScene(state);
    };
}

const bool registered = [] {
    bench::figure("care_screen_frame", kFrameGoal, frames(careScreen), visits(careScreen));
    bench::figure("mailbox_frame", kFrameGoal, frames(fullMailbox), visits(fullMailbox));
    return true;
}();

}  // namespace
