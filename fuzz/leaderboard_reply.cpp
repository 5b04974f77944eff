// The leaderboard view's "/users/getLeaderboard" reply: the view opens from the menu, its account
// upload is answered, then the fetch with the input; the rows, their avatars decoded from the
// photos, are built and shown.
// fuzz-options: -max_len=65536 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "GameData.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "platform/engine/Director.h"
#include "platform/engine/Files.h"
#include "platform/engine/TestDriver.h"
#include "support/FuzzSupport.h"
#include "tests/platform/ImageBytes.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace {

// The menu on the leaderboard, as the loaded game of a player opens it; the upload answered.
std::shared_ptr<engine::ScriptedHttp> openLeaderboard()
{
    fuzz::freshGame();
    const auto http = fuzz::useScriptedServer();
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    screenSize = {1080, 1920};
    CurscreenSize = {1080, 1920};
    my_info.name = "Maya";
    my_info.unique_id = "MAYA0001";
    my_info.points = 120;
    for (const char* key : ServerRequests::kAccountCollections) collectionsInMemory.insert(key);
    engine::Director::get().runWithScene(MenuScene::createScene(MenuView::kLeaderboard));
    engine::test::step();
    if (!fuzz::answer(*http, "/users/list", R"({"status":1})")) fuzz::fail("the leaderboard sent no account upload");
    engine::test::step();
    return http;
}

}  // namespace

// The real server's board for three accounts: the player's own with a PNG photo, one with a JPEG
// photo, one without.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    gameserver::AccountStore store(":memory:");
    gameserver::GameEndpoints server(store, 100, gameserver::kLeaderboardPhotoBytes);
    store.account("device-maya");
    store.updateAccount("device-maya", {{"unique_id", "MAYA0001"},
                                        {"name", "Maya"},
                                        {"points", "120"},
                                        {"win_fights", "3"},
                                        {"photo", engine::base64Encode(pngBytes(4, 4))}});
    store.account("device-cai");
    store.updateAccount("device-cai", {{"unique_id", "CAI00007"},
                                       {"name", "Cai"},
                                       {"points", "300"},
                                       {"win_fights", "9"},
                                       {"photo", engine::base64Encode(jpegBytes(8, 6))}});
    store.account("device-bea");
    store.updateAccount("device-bea",
                        {{"unique_id", "BEA12345"}, {"name", "Bea"}, {"points", "900"}, {"win_fights", "41"}});
    return {server.getLeaderboard(gameserver::FormFields::parse(""))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto http = openLeaderboard();
    if (!fuzz::answer(*http, "/users/getLeaderboard", std::string(reinterpret_cast<const char*>(data), size)))
        fuzz::fail("the leaderboard sent no fetch");
    engine::test::step(3);
    return 0;
}
