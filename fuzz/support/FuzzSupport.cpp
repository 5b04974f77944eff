#include "support/FuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameApplication.h"
#include "SplashScreen.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"
#include "support/GameReset.h"

namespace fuzz {

std::vector<std::string> splitParts(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = input.find(kPartSeparator); at != std::string_view::npos;
         at = input.find(kPartSeparator, start)) {
        parts.emplace_back(input.substr(start, at - start));
        start = at + kPartSeparator.size();
    }
    parts.emplace_back(input.substr(start));
    return parts;
}

std::string joinParts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kPartSeparator;
        joined += parts[i];
    }
    return joined;
}

void freshGame(bool withCatalogues)
{
    resetGameAndPlatform(std::make_shared<engine::ManualClock>());
    resetEngineState();
    engine::Settings::get().resourceDir = SPIDER_SOURCE_DIR "/resources";
    if (withCatalogues) {
        SplashScreen::setSpiderInitiallyData();
        SplashScreen::Load_Habitat_shop_Data();
        SplashScreen::Load_SpiderMart_Data();
    }
}

std::shared_ptr<engine::ScriptedHttp> useScriptedServer()
{
    auto http = std::make_shared<engine::ScriptedHttp>();
    engine::HttpClient::get().setBackend(http);
    engine::Settings::get().gameServerUrl = "https://game.test";
    return http;
}

bool answer(engine::ScriptedHttp& http, const std::string& path, const std::string& body)
{
    const int index = http.find(path);
    if (index < 0)
        return false;
    http.answer(static_cast<size_t>(index), 200, body);
    return true;
}

void launchGame(const std::string& deviceId)
{
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [deviceId](const javaside::Args&) { return deviceId; });
    startGameApplication();
    engine::Application::getInstance()->initGLContextAttrs();
    if (!engine::Application::getInstance()->applicationDidFinishLaunching())
        fail("the game did not launch");
}

void fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::fputs("fuzz: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

}  // namespace fuzz

namespace {

void writeSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const std::vector<std::string> seeds = fuzzSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(folder / ("seed-" + std::to_string(i + 1)), std::ios::binary);
        out << seeds[i];
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("SPIDER_FUZZ_WRITE_SEEDS")) {
        writeSeeds(folder);
        std::exit(0);
    }
    fuzz::freshGame();
    return 0;
}
