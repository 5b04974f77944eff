// The two longest lists a player opens, each beside a visit of every node of the scene it builds:
// the friends view with 1,600 friends, and the leaderboard with the 100 rows the server lists.
#include "GameData.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"

namespace {

// Building a node costs tens of visits of it; a list laid out again at every push (n squared)
// goes far past this.
constexpr double kOpenGoal = 150;
constexpr size_t kManyFriends = 1600;
// The upload, then the fetch, each answered in the frame after it was sent.
constexpr int kLeaderboardFrames = 4;

void prepare(size_t friends)
{
    bench::resetGame();
    bench::buildCatalogues();
    bench::buildLargestState(19, friends);
}

// One frame builds the view; the leaderboard's replies are answered until its rows stand.
void openView(int view, int frames)
{
    engine::Director::get().replaceScene(MenuScene::createScene(view));
    for (int frame = 0; frame < frames; ++frame) {
        engine::test::step();
        bench::answerRequests();
    }
    bench::forgetLog();
}

bench::Body opening(int view, size_t friends, int frames)
{
    return [=](benchmark::State& state) {
        prepare(friends);
        for (auto _ : state) openView(view, frames);
        engine::Director::get().reset();
    };
}

bench::Body visitingOpened(int view, size_t friends, int frames)
{
    return [=](benchmark::State& state) {
        prepare(friends);
        openView(view, frames);
        bench::visitRunningScene(state);
    };
}

const bool registered = [] {
    bench::figure("friends_view_open/1600", kOpenGoal, opening(MenuView::kFriends, kManyFriends, 1),
                  visitingOpened(MenuView::kFriends, kManyFriends, 1));
    bench::figure("leaderboard_open/100", kOpenGoal, opening(MenuView::kLeaderboard, 100, kLeaderboardFrames),
                  visitingOpened(MenuView::kLeaderboard, 100, kLeaderboardFrames));
    return true;
}();

}  // namespace
