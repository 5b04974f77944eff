/*
 * Checks how the host reads its command line and in what order it drives a run. The first tests
 * parse flags and look at the two places they end up in, the shared Settings and the HostOptions.
 * The later ones call runHost in process with a start hook that creates the application and a stop
 * hook, and compare the calls noted in hookRun with the expected order. The last test starts the
 * real program. Settings and hookRun outlive a single test, so they are reset before use.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/host/Host.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class HostArgsTest : public ::testing::Test {
protected:
    void SetUp() override { resetForTests(); }
    void TearDown() override { resetForTests(); }

    bool parse(std::vector<std::string> args)
    {
        args.insert(args.begin(), "spider-game");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return host::parseHostArgs(static_cast<int>(argv.size()), argv.data(), options, error);
    }

    host::HostOptions options;
    std::string error;
};

TEST_F(HostArgsTest, FlagsFillSettingsAndHostOptions)
{
    ASSERT_TRUE(parse({"--frames", "120", "--store", "/tmp/s.db", "--resources", "res", "--frame-size", "720x1280",
                       "--server", "http://127.0.0.1:9001", "--relay", "127.0.0.1:9004", "--seed", "7"}));
    EXPECT_EQ(Settings::get().relayAddress, "127.0.0.1:9004");
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.seed, 7);
    EXPECT_EQ(Settings::get().gameServerUrl, "http://127.0.0.1:9001");
    EXPECT_EQ(options.frameWidth, 720);
    EXPECT_EQ(options.frameHeight, 1280);
    EXPECT_EQ(Settings::get().storePath, "/tmp/s.db");
    EXPECT_EQ(Settings::get().resourceDir, "res");
}

TEST_F(HostArgsTest, FlagsOverrideTheEnvironment)
{
    setenv("SPIDER_STORE", "/tmp/from-env.db", 1);
    setenv("SPIDER_SERVER_URL", "http://127.0.0.1:9002", 1);
    // With no flags the values come from the environment; the second parse finds the same
    // variables still set and has to prefer the flags.
    ASSERT_TRUE(parse({}));
    EXPECT_EQ(Settings::get().storePath, "/tmp/from-env.db");
    EXPECT_EQ(Settings::get().gameServerUrl, "http://127.0.0.1:9002");
    ASSERT_TRUE(parse({"--store", "/tmp/flag.db", "--server", "http://127.0.0.1:9003"}));
    EXPECT_EQ(Settings::get().storePath, "/tmp/flag.db");
    EXPECT_EQ(Settings::get().gameServerUrl, "http://127.0.0.1:9003");
    unsetenv("SPIDER_STORE");
    unsetenv("SPIDER_SERVER_URL");
}

TEST_F(HostArgsTest, BadFlagsAreRefused)
{
    // A value flag may not come last without its value, and counts and seeds may not be negative.
    // A frame size takes exactly two numbers above zero, so "0x100" is a width of 0 and not a
    // hexadecimal number. A relay needs a host and a port from 1 to 65535, which is why 0 and
    // 65536 stand here as the nearest values outside.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--seed", "-2"},
        {"--seed", "one"},
        {"--frame-size", "720"},
        {"--frame-size", "0x100"},
        {"--frame-size", "720x1280x3"},
        {"--window"},
        {"--server"},
        {"--relay", "127.0.0.1"},
        {"--relay", ":9004"},
        {"--relay", "127.0.0.1:0"},
        {"--relay", "127.0.0.1:65536"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        // Without this, a message left by the case before would satisfy the check that this one
        // reports an error.
        error.clear();
        EXPECT_FALSE(parse(args));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(HostArgsTest, InProcessNamesTheGamesOwnRelay)
{
    ASSERT_TRUE(parse({"--relay", "in-process"})) << error;
    EXPECT_EQ(Settings::get().relayAddress, "");
}

enum class Launch { Succeeds, Fails, GetsSigterm };

// The hooks are plain functions: what they see is kept here.
struct HookRun {
    Launch launch = Launch::Succeeds;
    std::unique_ptr<Application> application;
    std::vector<std::string> calls;
};
HookRun hookRun;

// The game as the start hook makes it: its launch succeeds, fails, or is stopped as by SIGTERM.
class HookedApplication : public Application {
public:
    bool applicationDidFinishLaunching() override
    {
        // The handler runs before raise returns, so the stop request is already there when the
        // launch reports success. The host must have its handler in place by then, as the default
        // action of SIGTERM would end the test process.
        if (hookRun.launch == Launch::GetsSigterm) std::raise(SIGTERM);
        return hookRun.launch != Launch::Fails;
    }
    void applicationDidEnterBackground() override { hookRun.calls.push_back("background"); }
};

void recordStart()
{
    hookRun.calls.push_back("start");
    // The application is kept in hookRun because it has to outlive this hook: the host calls it
    // until the run ends, and the test releases it after runHost returns.
    hookRun.application = std::make_unique<HookedApplication>();
}

void recordStop()
{
    // The frame count goes into the text to show how far the run came before it stopped.
    hookRun.calls.push_back("stop after " + std::to_string(Director::get().getFrameCount()) + " frames");
}

// As a phone does, the host sends the app to the background before it stops, however the run ends;
// then the stop hook runs, even after a failed launch.
TEST_F(HostArgsTest, TheAppGoesToTheBackgroundThenTheStopHookRuns)
{
    TempDir dir;
    // At 60 frames a second, 0.05 s is 3 frames, the same as --frames 3. The wait of 10 s after
    // "quit" would add 600 more if the script went on.
    dir.write("quit.txt", "wait 0.05\nquit\nwait 10\n");
    dir.write("ends.txt", "wait 0.05\n");
    dir.write("background.txt", "wait 0.05\nbackground\n");
    struct Case {
        const char* name;
        Launch launch;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> calls;
    };
    const std::string stopAfter3 = "stop after 3 frames";
    // When the script itself has sent the app to the background, the host does not send it again,
    // so the call appears once. SIGTERM arrives during the launch and leaves 0 frames, but still
    // counts as a normal end with status 0. A failed launch gives status 1 and no background call,
    // since the app never came to run.
    const Case cases[] = {
        {"end of --frames", Launch::Succeeds, {"--frames", "3"}, 0, {"start", "background", stopAfter3}},
        {"quit", Launch::Succeeds, {"--script", dir.file("quit.txt")}, 0, {"start", "background", stopAfter3}},
        {"end of the script",
         Launch::Succeeds,
         {"--script", dir.file("ends.txt")},
         0,
         {"start", "background", stopAfter3}},
        {"already in the background",
         Launch::Succeeds,
         {"--script", dir.file("background.txt")},
         0,
         {"start", "background", stopAfter3}},
        {"SIGTERM", Launch::GetsSigterm, {}, 0, {"start", "background", "stop after 0 frames"}},
        {"failed launch", Launch::Fails, {"--frames", "3"}, 1, {"start", "stop after 0 frames"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stop hook reports the total frame count, so each case has to start from 0.
        resetForTests();
        hookRun = HookRun{c.launch, nullptr, {}};
        std::vector<std::string> args = {"spider-game", "--fast", "--resources", SPIDER_RESOURCE_DIR};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());

        EXPECT_EQ(host::runHost(static_cast<int>(argv.size()), argv.data(), recordStart, recordStop), c.status);
        EXPECT_EQ(hookRun.calls, c.calls);
        // The application is released before the next case resets the engine.
        hookRun.application.reset();
    }
}

TEST_F(HostArgsTest, AResourceFolderWithoutThePictureTableIsRefusedBeforeAnythingStarts)
{
    TempDir dir;
    hookRun = HookRun{};
    std::vector<std::string> args = {"spider-game", "--fast", "--frames", "3", "--resources", dir.path()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The folder exists but is empty. Status 2 and an empty list of calls show that the check
    // comes before the start hook, so no application is made and there is nothing to stop.
    EXPECT_EQ(host::runHost(static_cast<int>(argv.size()), argv.data(), recordStart, recordStop), 2);
    EXPECT_TRUE(hookRun.calls.empty());
}

TEST(HostProgramTest, RunsTheGivenFramesHeadlessAndExitsZero)
{
    const char* program = std::getenv("SPIDER_GAME_BIN");
    if (!program) GTEST_SKIP() << "SPIDER_GAME_BIN is set by ctest";
    std::string command =
        std::string(program) + " --frames 3 --frame-size 540x960 --resources " SPIDER_RESOURCE_DIR " > /dev/null";
    // The status from system is 0 only if the shell ran the program and it exited with 0; a signal
    // or another exit code gives a different value.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
