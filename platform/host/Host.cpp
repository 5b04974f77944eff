#include "platform/host/Host.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/host/HostScript.h"
#include "platform/relay/NetworkClient.h"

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

// Flags whose value is a setting taken as it stands.
const std::pair<const char*, std::string Settings::*> kSettingFlags[] = {
    {"--store", &Settings::storePath},
    {"--resources", &Settings::resourceDir},
    {"--server", &Settings::gameServerUrl},
    {"--relay", &Settings::relayAddress},
};

std::string Settings::*settingOfFlag(const std::string& flag) {
    for (const auto& [name, field] : kSettingFlags) {
        if (flag == name) return field;
    }
    return nullptr;
}

// Applies one flag with its value; false when the value is bad.
bool applyFlag(const std::string& flag, const char* value, HostOptions& options) {
    if (std::string Settings::*field = settingOfFlag(flag)) {
        Settings::get().*field = value;
        return true;
    }
    if (flag == "--frames") return parseCount(value, options.frames);
    if (flag == "--seed") return parseCount(value, options.seed);
    if (flag == "--frame-size") return parseFrameSize(value, options.frameWidth, options.frameHeight);
    if (flag == "--script") {
        options.scriptPath = value;
        return *value != '\0';
    }
    return false;
}

bool isKnownFlag(const std::string& flag) {
    return settingOfFlag(flag) || flag == "--frames" || flag == "--seed" || flag == "--frame-size" ||
           flag == "--script";
}

// Local time offset of this machine, so the manual clock shows the hours the real one would.
int localUtcOffsetMinutes(int64_t epochMillis) {
    const std::time_t seconds = static_cast<std::time_t>(epochMillis / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

// The fast mode's wall clock: the real time at start, then moved by the frames.
void installFastClock() {
    const int64_t start = SystemClock().nowMillis();
    auto clock = std::make_shared<ManualClock>(start);
    clock->setUtcOffsetMinutes(localUtcOffsetMinutes(start));
    clock->setFollowFrames(true);
    Clock::install(clock);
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

// Steps the director at its animation interval: on the wall clock with the real dt, or, fast,
// back to back with the interval as dt.
class FrameLoop {
public:
    explicit FrameLoop(bool fast) : fast_(fast) {}

    // False when the host was asked to stop first. `count` < 0 runs until then.
    bool runFrames(long count) {
        for (long frame = 0; count < 0 || frame < count; ++frame)
            if (!stepFrame()) return false;
        return true;
    }

    bool runSeconds(double seconds) {
        const double end = elapsed_ + seconds;
        while (elapsed_ + 1e-9 < end)
            if (!stepFrame()) return false;
        return true;
    }

private:
    using SteadyClock = std::chrono::steady_clock;

    bool stepFrame() {
        if (stopRequested) return false;
        Director& director = Director::get();
        // Fast runs wait for the server, so a reply always lands in the frame after its request and
        // the same script gives the same run.
        if (fast_) HttpClient::get().waitUntilIdle(std::chrono::milliseconds(Settings::get().httpTotalTimeoutMs));
        const float dt = fast_ ? director.getAnimationInterval() : waitForNextFrame(director.getAnimationInterval());
        if (fast_ && !director.isAnimating()) keepClockGoing(dt);
        director.step(dt);
        elapsed_ += dt;
        return true;
    }

    // Sleeps until the next frame is due; the real time since the last one.
    float waitForNextFrame(float interval) {
        if (!started_) {
            last_ = nextFrame_ = SteadyClock::now();
            started_ = true;
        }
        nextFrame_ += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(interval));
        std::this_thread::sleep_until(nextFrame_);
        const auto now = SteadyClock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

    // The director moves the manual clock only while it animates; time goes on in the background.
    void keepClockGoing(float dt) {
        ManualClock* clock = manualClock();
        if (!clock) return;
        clockRemainderMs_ += dt * 1000.0;
        const double whole = std::floor(clockRemainderMs_);
        clockRemainderMs_ -= whole;
        clock->advanceMillis(static_cast<int64_t>(whole));
    }

    bool fast_;
    bool started_ = false;
    double elapsed_ = 0;
    double clockRemainderMs_ = 0;
    SteadyClock::time_point last_;
    SteadyClock::time_point nextFrame_;
};

// `--relay in-process` names the game's own relay, as no address does.
constexpr const char* kInProcessRelay = "in-process";

bool checkRelayAddress(std::string& error) {
    std::string& relayAddress = Settings::get().relayAddress;
    if (relayAddress == kInProcessRelay) relayAddress.clear();
    std::string relayHost;
    uint16_t relayPort = 0;
    if (relayAddress.empty() || relay::parseRelayAddress(relayAddress, relayHost, relayPort)) return true;
    error = "bad relay address \"" + relayAddress + "\": HOST:PORT or in-process expected";
    return false;
}

// Without the picture table every picture has the default size and the screens are not the game's.
bool checkResourceFolder(std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(Pictures::manifestPath(), ignored)) return true;
    error = "the resource folder \"" + Settings::get().resourceDir + "\" has no picture table (" +
            Pictures::manifestPath() + "): run from the repository or pass --resources DIR";
    return false;
}

// A phone sends the app to the background before it ends it: what the game saves then is kept.
void sendToBackground() {
    Application* app = Application::getInstance();
    if (!app || app->isInBackground()) return;
    log("host: stopping, the app goes to the background first");
    app->enterBackground();
}

// As a crash does: no background event, no stop hook, nothing flushed but what was printed.
[[noreturn]] void crashNow() {
    log("host: crash");
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::raise(SIGKILL);
    std::_Exit(kScriptCrashed);
}

int playScript(std::istream& script, FrameLoop& loop) {
    return runScript(
        script, [&loop](double seconds) { return loop.runSeconds(seconds); }, std::cout, std::cerr);
}

// The frames, or the script when there is one; the exit code.
int play(const HostOptions& options, std::ifstream& scriptFile) {
    FrameLoop loop(options.fast);
    int status = 0;
    if (options.scriptPath.empty())
        loop.runFrames(options.frames);
    else
        status = playScript(scriptFile.is_open() ? scriptFile : std::cin, loop);
    if (status == kScriptCrashed) crashNow();
    sendToBackground();
    log("host: stopped after %llu frames", static_cast<unsigned long long>(Director::get().getFrameCount()));
    return status;
}

}  // namespace

bool parseHostArgs(int argc, char** argv, HostOptions& options, std::string& error) {
    Settings::applyEnvironment();
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--fast") {
            options.fast = true;
            continue;
        }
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
    if (options.frames >= 0 && !options.scriptPath.empty()) {
        error = "--frames and --script do not go together: the script says how long to run";
        return false;
    }
    return checkRelayAddress(error);
}

int runHost(int argc, char** argv, StartHook startHook, StopHook stopHook) {
    HostOptions options;
    std::string error;
    if (!parseHostArgs(argc, argv, options, error)) {
        std::fprintf(stderr, "spider-game: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: spider-game [--frames N | --script FILE|-] [--fast] [--store PATH] [--resources DIR] "
                     "[--frame-size WxH] [--seed N] [--server URL] [--relay HOST:PORT|in-process]\n");
        return 2;
    }
    if (!checkResourceFolder(error)) {
        std::fprintf(stderr, "spider-game: %s\n", error.c_str());
        return 2;
    }
    std::ifstream scriptFile;
    if (!options.scriptPath.empty() && options.scriptPath != "-") {
        scriptFile.open(options.scriptPath);
        if (!scriptFile) {
            std::fprintf(stderr, "spider-game: cannot read the script %s\n", options.scriptPath.c_str());
            return kScriptError;
        }
    }
    stopRequested = false;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    KeyValueStore::open(Settings::get().storePath);
    if (!Settings::get().relayAddress.empty()) {
        relay::useNetworkRelay({Settings::get().relayAddress});
        log("host: online matches go through the relay server at %s", Settings::get().relayAddress.c_str());
    } else {
        log("host: online matches on the in-process relay");
    }
    if (options.fast) installFastClock();
    if (options.seed >= 0) Random::get().seed(static_cast<uint64_t>(options.seed));
    const int status = launch(options, startHook) ? play(options, scriptFile) : 1;
    if (stopHook) stopHook();
    return status;
}

}  // namespace engine::host
