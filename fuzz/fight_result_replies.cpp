// The fight screen's two replies after a result: the short account upload's ("/users/list") and
// the rank request's ("/users/getLeaderboardRank"), one a part, answered in turn; a third part
// starting with "l" makes the fight a loss, anything else a win. Whatever they hold, the result
// popup shows the rank the player now has, and the result stays saved.
// fuzz-options: -max_len=8192 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "FightScene.h"
#include "GameData.h"
#include "MatchCountdown.h"
#include "TextFormat.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/FuzzSupport.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace {

constexpr const char* kUploadPath = "/users/list";
constexpr const char* kRankPath = "/users/getLeaderboardRank";
constexpr int kWon = 1;
constexpr int kLost = 2;

// The care screen's spider against the robot, until the result is counted and uploaded.
FightScene* fightUntilTheResult(int result)
{
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    screenSize = {1080, 1920};
    CurscreenSize = {1080, 1920};
    SpiderData spider;
    spider.spiderData = {5, 3, kCommonSpiderType, "Sapphire", 1, 10, 50};
    spider.growth = 100;
    spider.strength = spider.totalStrength = 87;
    spiderData_var = {spider};
    currentSelectedSpider = 1;
    my_info.unique_id = "MAYA0001";
    my_info.rank = 40;
    // The robot as early as it comes.
    engine::Random::get().forceNextInts({MatchCountdown::kLatestRobotSecond});
    engine::Director::get().runWithScene(FightScene::createScene());
    engine::test::step();
    if (!engine::test::runUntil([] { return !node_fight; }, 900)) fuzz::fail("the robot fight did not begin");
    FightScene* fight = engine::test::findFirstOf<FightScene>();
    if (!fight) fuzz::fail("no fight screen");
    fight->displayWinLosePopup(result);
    return fight;
}

}  // namespace

// The local game server's replies to the fight screen's own requests, after a win and a loss.
std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (const int result : {kWon, kLost}) {
        gameserver::AccountStore store(":memory:");
        gameserver::GameEndpoints server(store, 100, gameserver::kLeaderboardPhotoBytes);
        fuzz::freshGame();
        const auto http = fuzz::useScriptedServer();
        fightUntilTheResult(result);
        std::vector<std::string> replies;
        for (const char* path : {kUploadPath, kRankPath}) {
            const int pending = fuzz::waitForRequest(*http, path);
            if (pending < 0) fuzz::fail("the fight sent no %s", path);
            const auto form = gameserver::FormFields::parse(http->pending(static_cast<size_t>(pending)).request.body);
            const bool upload = std::string(path) == kUploadPath;
            if (upload) {
                const std::string device = form.get("device_id").value_or("");
                store.account(device);
                store.updateAccount(device, {{"unique_id", my_info.unique_id}});
            }
            replies.push_back(upload ? server.list(form) : server.getLeaderboardRank(form));
            http->answer(static_cast<size_t>(pending), 200, replies.back());
        }
        if (result == kLost) replies.push_back("lost");
        seeds.push_back(fuzz::joinParts(replies));
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = fuzz::splitParts(data, size);
    const bool lost = parts.size() > 2 && !parts[2].empty() && parts[2][0] == 'l';
    fuzz::freshGame();
    const auto http = fuzz::useScriptedServer();
    FightScene* fight = fightUntilTheResult(lost ? kLost : kWon);
    const char* paths[] = {kUploadPath, kRankPath};
    for (size_t i = 0; i < std::size(paths) && i < parts.size(); ++i) {
        const int pending = fuzz::waitForRequest(*http, paths[i], 3);
        if (pending >= 0) http->answer(static_cast<size_t>(pending), 200, parts[i]);
        engine::test::step();
    }
    if (http->find(kRankPath) >= 0) return 0;  // the rank reply never came: the popup still waits
    engine::test::step();
    if (!fight->resultPopup.isShowing()) fuzz::fail("the replies were answered and no result popup shows");
    if (fight->rankValueLabel->getString() != format(" %d", my_info.rank))
        fuzz::fail("the popup shows rank \"%s\", the player has %d", fight->rankValueLabel->getString().c_str(),
                   my_info.rank);
    if (engine::KeyValueStore::get().getInt("total_fights") != 1) fuzz::fail("the result is not saved");
    return 0;
}
