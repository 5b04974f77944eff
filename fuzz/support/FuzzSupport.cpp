/*
 * Sets up and drives the game for the fuzz targets, and supplies the entry point that runs before
 * the first input. A target usually calls freshGame, then useScriptedServer, then launchGame,
 * after which it waits for the game's requests and answers them. The order matters because these
 * calls work on shared singletons that a fresh game starts over. The same steps, paired with an
 * in-memory game server, produce realistic start-up replies for seeds.
 */
#include "support/FuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameApplication.h"
#include "GameData.h"
#include "SplashScreen.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "support/TestProcess.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace fuzz {

std::vector<std::string> splitParts(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    // For "a\n----\nb" the separator is found at 1 and start moves to 7, leaving "b" for the last
    // part.
    for (size_t at = input.find(kPartSeparator); at != std::string_view::npos; at = input.find(kPartSeparator, start)) {
        parts.emplace_back(input.substr(start, at - start));
        start = at + kPartSeparator.size();
    }
    // The remainder is added even when it is empty, so the result holds at least one part and
    // callers may read parts[0] for empty input.
    parts.emplace_back(input.substr(start));
    return parts;
}

// Undoes splitParts as long as no part contains the separator itself. An empty list gives an empty
// text, which splits back into one empty part.
std::string joinParts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += kPartSeparator;
        joined += parts[i];
    }
    return joined;
}

void freshGame(bool withCatalogues)
{
    startTestProcess(std::make_shared<engine::ManualClock>());
    // Set after the process start and before the catalogue loaders, so that resources they read
    // come from the source tree.
    engine::Settings::get().resourceDir = SPIDER_SOURCE_DIR "/resources";
    if (withCatalogues) {
        SplashScreen::setSpiderInitiallyData();
        SplashScreen::Load_Habitat_shop_Data();
        SplashScreen::Load_SpiderMart_Data();
    }
}

std::shared_ptr<engine::ScriptedHttp> useScriptedServer()
{
    // Call this after freshGame and before launchGame, so that the requests made during launch
    // already reach the script.
    auto http = std::make_shared<engine::ScriptedHttp>();
    engine::HttpClient::get().setBackend(http);
    engine::Settings::get().gameServerUrl = "https://game.test";
    return http;
}

bool answer(engine::ScriptedHttp& http, const std::string& path, const std::string& body)
{
    // A negative index means nothing is pending for the path, and must be caught before the cast
    // to size_t.
    const int index = http.find(path);
    if (index < 0) return false;
    http.answer(static_cast<size_t>(index), 200, body);
    return true;
}

void launchGame(const std::string& deviceId)
{
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    // Registered before the game starts, so the id is there when the game asks for it. The lambda
    // holds its own copy because it can be called after this function returns.
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [deviceId](const javaside::Args&) { return deviceId; });
    startGameApplication();
    engine::Application::getInstance()->initGLContextAttrs();
    if (!engine::Application::getInstance()->applicationDidFinishLaunching()) fail("the game did not launch");
}

int waitForRequest(engine::ScriptedHttp& http, const std::string& path, int maxFrames)
{
    engine::test::runUntil([&] { return http.find(path) >= 0; }, maxFrames);
    // Looked up again because runUntil also stops when the frames run out, and then this gives -1.
    return http.find(path);
}

std::vector<std::string> startUpRepliesFromTheServer(const std::vector<std::string>& giftDetails)
{
    // The store is declared before the server that is built on it, so it is also destroyed after
    // it.
    gameserver::AccountStore store(":memory:");
    gameserver::GameEndpoints server(store, 100, gameserver::kLeaderboardPhotoBytes);
    freshGame(false);
    const auto http = useScriptedServer();
    launchGame("device-0123456789");
    std::vector<std::string> replies;
    for (const char* path : kStartUpPaths) {
        const int pending = waitForRequest(*http, path);
        if (pending < 0) fail("the game sent no %s", path);
        const auto form = gameserver::FormFields::parse(http->pending(static_cast<size_t>(pending)).request.body);
        // Only the first round has no replies yet. The gifts are stored then, under the id the
        // game itself sent, so they are in place before the gift list is asked for.
        if (replies.empty())
            for (const std::string& detail : giftDetails)
                store.addGift("AB12CD34", form.get("unique_id").value_or(""), detail, gameserver::kGiftsPerRecipient);
        const std::string reply = std::string(path) == "/users/list"      ? server.list(form)
                                  : std::string(path) == "/users/getGift" ? server.getGift(form)
                                                                          : server.getLeaderboardRank(form);
        replies.push_back(reply);
        // The game gets the very reply that was recorded, so its next request follows from what
        // the server said.
        http->answer(static_cast<size_t>(pending), 200, reply);
    }
    return replies;
}

PlayerInfo fighterOf(size_t species, size_t colour)
{
    // The catalogues must be loaded first: at() throws std::out_of_range for a row that is not
    // there.
    const SpiderInitiallyData& spider = spiderInitiallyData_var.at(species).at(colour);
    PlayerInfo info;
    info.PlayerId = 1;
    info.PlayerName = "Guest4711";
    info.spider_name = spider.name;
    info.spiderType = spider.spiderType;
    info.spiderNo = spider.spiderNo;
    info.spiderColor = spider.spiderColor;
    info.spiderMaxStrength = spider.totalStrength;
    // The fighter starts hurt, so current and maximum strength differ: a total of 80 gives 60.
    info.spiderStrength = spider.totalStrength * 3 / 4;
    info.spiderPosX = 540;
    info.spiderPosY = 350;
    return info;
}

void fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("fuzz: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    // abort() raises a signal that libFuzzer reports as a crash, keeping the input that caused it.
    std::abort();
}

}  // namespace fuzz

namespace {

void writeSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::vector<std::string> seeds = fuzzSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Binary mode keeps the bytes exactly as built, since seeds may hold zero bytes and line
        // ends. Names count from 1.
        std::ofstream out(folder / ("seed-" + std::to_string(i + 1)), std::ios::binary);
        out << seeds[i];
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Seed writing exits before any fuzzing and before the freshGame below, so fuzzSeeds has to
    // set up the state it needs.
    if (const char* folder = std::getenv("SPIDER_FUZZ_WRITE_SEEDS")) {
        writeSeeds(folder);
        std::exit(0);
    }
    // libFuzzer calls this once, so targets that do not start a fresh game per input share this
    // one.
    fuzz::freshGame();
    return 0;
}
