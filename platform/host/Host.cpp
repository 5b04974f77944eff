#include "platform/host/Host.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

namespace engine::host {

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

bool parseCount(const char* text, long& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) return false;
    out = value;
    return true;
}

bool parseFrameSize(const char* text, float& width, float& height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text, "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0) return false;
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    return true;
}

// Applies one flag with its value; false when the value is bad.
bool applyFlag(const std::string& flag, const char* value, HostOptions& options) {
    Settings& settings = Settings::get();
    if (flag == "--frames") return parseCount(value, options.frames);
    if (flag == "--store") {
        settings.storePath = value;
        return true;
    }
    if (flag == "--resources") {
        settings.resourceDir = value;
        return true;
    }
    if (flag == "--frame-size") return parseFrameSize(value, options.frameWidth, options.frameHeight);
    return false;
}

bool isKnownFlag(const std::string& flag) {
    return flag == "--frames" || flag == "--store" || flag == "--resources" || flag == "--frame-size";
}

// Sets up the window stand-in, runs the start hook and the launch step.
bool launch(const HostOptions& options, StartHook startHook) {
    Director& director = Director::get();
    director.setOpenGLView(
        GLView::createWithFrameSize(Settings::get().windowTitle, {options.frameWidth, options.frameHeight}));
    if (startHook) startHook();
    if (Application* app = Application::getInstance()) {
        app->initGLContextAttrs();
        if (!app->applicationDidFinishLaunching()) {
            log("host: the application did not launch");
            return false;
        }
    }
    if (!director.getRunningScene()) {
        // Placeholder until the game's launch step runs a scene of its own.
        director.runWithScene(Scene::create());
    }
    return true;
}

// Steps the director at its animation interval on the wall clock, with the real dt.
void runFrames(long frameLimit) {
    using clock = std::chrono::steady_clock;
    Director& director = Director::get();
    auto last = clock::now();
    auto nextFrame = last;
    for (long frame = 0; !stopRequested && (frameLimit < 0 || frame < frameLimit); ++frame) {
        nextFrame += std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(director.getAnimationInterval()));
        std::this_thread::sleep_until(nextFrame);
        auto now = clock::now();
        director.step(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

}  // namespace

bool parseHostArgs(int argc, char** argv, HostOptions& options, std::string& error) {
    Settings::applyEnvironment();
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (!isKnownFlag(flag)) {
            error = "unknown flag " + flag;
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        if (!applyFlag(flag, value, options)) {
            error = "bad value for " + flag + ": " + value;
            return false;
        }
    }
    return true;
}

int runHost(int argc, char** argv, StartHook startHook) {
    HostOptions options;
    std::string error;
    if (!parseHostArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "spider-game: %s\n", error.c_str());
        std::fprintf(stderr, "usage: spider-game [--frames N] [--store PATH] [--resources DIR] [--frame-size WxH]\n");
        return 2;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    KeyValueStore::open(Settings::get().storePath);
    if (!launch(options, startHook)) return 1;
    runFrames(options.frames);
    log("host: stopped after %llu frames", static_cast<unsigned long long>(Director::get().getFrameCount()));
    return 0;
}

}  // namespace engine::host
