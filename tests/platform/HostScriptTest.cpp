#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/host/Host.h"
#include "platform/host/HostScript.h"
#include "platform/host/SceneDump.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

// A small screen: a greeting, a hidden label, a menu with an enabled and a disabled button, a
// stretched sprite and an edit box; every touch point and the back key are recorded.
class HostScriptTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addLabel("Hello there", {540, 1500})->setName("greeting");
        addLabel("Secret", {100, 100})->setVisible(false);
        okItem = MenuItemImage::create("ok.png", "", [this](Ref*) { ++okTaps; });
        okItem->setName("ok");
        okItem->setTag(7);
        okItem->setPosition(300, 400);
        MenuItemImage* off = MenuItemImage::create("off.png", "");
        off->setPosition(700, 400);
        off->setEnabled(false);
        Menu* menu = Menu::create(okItem, off);
        menu->setPosition(0, 0);
        scene()->addChild(menu);
        Sprite* sprite = Sprite::create("bg.png");
        sprite->setScale(2, 0.5f);
        sprite->setOpacity(128);
        scene()->addChild(sprite, -1);
        box = EditBox::create({400, 80});
        box->setName("nick");
        box->setPosition(540, 800);
        scene()->addChild(box);
        recordTouchesAndKeys();
    }

    Label* addLabel(const std::string& text, Vec2 position)
    {
        Label* label = Label::createWithTTF(text, "font.ttf", 40);
        label->setPosition(position);
        scene()->addChild(label);
        return label;
    }

    void recordTouchesAndKeys()
    {
        auto touches = std::make_shared<AllTouchesListener>();
        touches->onBegan = [this](const std::vector<Touch>& t) { touchesBegan.push_back(t.front().location); };
        touches->onEnded = [this](const std::vector<Touch>& t) { touchesEnded.push_back(t.front().location); };
        scene()->addTouchListener(touches);
        auto keys = std::make_shared<KeyListener>();
        keys->onKeyReleased = [this](int key) { keysReleased.push_back(key); };
        scene()->addKeyListener(keys);
    }

    int run(const std::string& script)
    {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return host::runScript(in, frames, out, err);
    }

    host::FrameRunner frames = [this](double seconds) {
        waited.push_back(seconds);
        test::advance(seconds);
        return keepRunning;
    };
    MenuItemImage* okItem = nullptr;
    EditBox* box = nullptr;
    int okTaps = 0;
    bool keepRunning = true;
    std::vector<double> waited;
    std::vector<Vec2> touchesBegan;
    std::vector<Vec2> touchesEnded;
    std::vector<int> keysReleased;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HostScriptTest, DumpShowsTheRunningSceneOneNodeALine)
{
    ASSERT_EQ(run("dump\n"), host::kScriptPassed);
    EXPECT_EQ(out.str(),
              "Scene name=\"\" tag=-1 pos=(0,0) scale=1 visible=yes opacity=255 touch=yes\n"
              "  Sprite name=\"\" tag=-1 pos=(0,0) scale=2,0.5 visible=yes opacity=128 picture=\"bg.png\" touch=no\n"
              "  Label name=\"greeting\" tag=-1 pos=(540,1500) scale=1 visible=yes opacity=255 text=\"Hello there\" "
              "touch=no\n"
              "  Label name=\"\" tag=-1 pos=(100,100) scale=1 visible=no opacity=255 text=\"Secret\" touch=no\n"
              "  Menu name=\"\" tag=-1 pos=(0,0) scale=1 visible=yes opacity=255 touch=yes\n"
              "    MenuItemImage name=\"ok\" tag=7 pos=(300,400) scale=1 visible=yes opacity=255 picture=\"ok.png\" "
              "touch=yes\n"
              "    MenuItemImage name=\"\" tag=-1 pos=(700,400) scale=1 visible=yes opacity=255 picture=\"off.png\" "
              "touch=no\n"
              "  EditBox name=\"nick\" tag=-1 pos=(540,800) scale=1 visible=yes opacity=255 text=\"\" touch=yes\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(HostScriptTest, DumpKeepsAMultiLineTextOnOneLine)
{
    Label* label = addLabel("two\n\"lines\"", {0, 0});
    EXPECT_NE(host::describeNode(*label).find("text=\"two\\n\\\"lines\\\"\""), std::string::npos)
        << host::describeNode(*label);
}

TEST_F(HostScriptTest, CommandsDriveTheSceneThroughTheRealDispatch)
{
    RecordingApplication app;
    auto clock = std::make_shared<ManualClock>();
    Clock::install(clock);
    const int64_t start = clock->nowMillis();
    const uint64_t framesBefore = Director::get().getFrameCount();

    ASSERT_EQ(run("# taps\n"
                  "tap-node ok\n"
                  "  tap-tag 7  \n"
                  "tap-text Hello there\n"
                  "tap 10 20\r\n"
                  "drag 100 200 300 400\n"
                  "hold 50 60 0.5\n"
                  "\n"
                  "wait 1.5\n"
                  "clock +90\n"
                  "back\n"
                  "background\n"
                  "foreground\n"
                  "tap-node nick\n"
                  "type Spider Joe\n"
                  "expect-text there\n"),
              host::kScriptPassed)
        << err.str();

    EXPECT_EQ(okTaps, 2);
    const Vec2 ok = okItem->getWorldCenter();
    const Vec2 greeting = test::findByName("greeting")->getWorldCenter();
    const std::vector<Vec2> began = {ok, ok, greeting, {10, 20}, {100, 200}, {50, 60}, box->getWorldCenter()};
    const std::vector<Vec2> ended = {ok, ok, greeting, {10, 20}, {300, 400}, {50, 60}, box->getWorldCenter()};
    EXPECT_EQ(touchesBegan, began);
    EXPECT_EQ(touchesEnded, ended);
    EXPECT_EQ(waited, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(Director::get().getFrameCount() - framesBefore, 120u);
    EXPECT_EQ(clock->nowMillis() - start, 90 * 60 * 1000);
    EXPECT_EQ(keysReleased, std::vector<int>{kKeyBack});
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(box->getText(), "Spider Joe");
}

TEST_F(HostScriptTest, ABadLineStopsTheScriptWithItsNumber)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"dump\njump 3\n", "script line 2: unknown command 'jump'"},
        {"wait soon\n", "script line 1: bad number 'soon'"},
        {"wait -1\n", "script line 1: '-1' must not be negative"},
        {"# comment\n\ntap 10\n", "script line 3: tap takes X Y"},
        {"drag 1 2 3 x\n", "script line 1: bad number 'x'"},
        {"hold 1 2\n", "script line 1: hold takes X Y S (seconds)"},
        {"tap-tag 7x\n", "script line 1: bad number '7x'"},
        {"tap-tag 8\n", "script line 1: no visible node with tag 8 in the running scene"},
        {"tap-node nobody\n", "script line 1: no visible node named 'nobody' in the running scene"},
        {"tap-text Secret\n", "script line 1: no visible node with the text 'Secret' in the running scene"},
        {"tap-text\n", "script line 1: tap-text needs a text"},
        {"clock 5\n", "script line 1: clock takes +M (minutes)"},
        {"clock +5\n", "script line 1: clock needs --fast"},
        {"type abc\n", "script line 1: no edit box is being edited"},
        {"background\n", "script line 1: there is no application"},
        {"quit now\n", "script line 1: quit takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), host::kScriptError);
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    }
    EXPECT_EQ(run("tap-node ok\nbogus\ntap-node ok\n"), host::kScriptError);
    EXPECT_EQ(okTaps, 1) << "nothing after the bad line runs";
}

TEST_F(HostScriptTest, AFailedExpectationStopsTheScriptWithStatusOne)
{
    EXPECT_EQ(run("expect-text Hello\nexpect-text Secret\ntap-node ok\n"), host::kScriptExpectationFailed);
    EXPECT_EQ(err.str(), "script line 2: expect-text failed: no visible label shows 'Secret'\n");
    EXPECT_EQ(okTaps, 0);
}

TEST_F(HostScriptTest, QuitOrAStopRequestEndsTheScriptWithStatusZero)
{
    EXPECT_EQ(run("tap-node ok\nquit\ntap-node ok\n"), host::kScriptPassed);
    EXPECT_EQ(okTaps, 1);
    keepRunning = false;
    EXPECT_EQ(run("wait 1\ntap-node ok\n"), host::kScriptPassed);
    EXPECT_EQ(okTaps, 1);
}

TEST(HostScriptArgsTest, FastAndScriptFlags)
{
    resetForTests();
    auto parse = [](std::vector<std::string> args, host::HostOptions& options, std::string& error) {
        args.insert(args.begin(), "spider-game");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        return host::parseHostArgs(static_cast<int>(argv.size()), argv.data(), options, error);
    };
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--fast", "--script", "-"}, options, error)) << error;
    EXPECT_TRUE(options.fast);
    EXPECT_EQ(options.scriptPath, "-");
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--script"}, {"--script", ""}, {"--frames", "3", "--script", "s.txt"}}) {
        host::HostOptions fresh;
        EXPECT_FALSE(parse(bad, fresh, error)) << bad.front();
    }
    resetForTests();
}

// The real program, run by ctest through SPIDER_GAME_BIN.
class HostScriptProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("SPIDER_GAME_BIN");
        if (!bin) GTEST_SKIP() << "SPIDER_GAME_BIN is set by ctest";
        program = bin;
    }

    // Exit status of the program playing `script` in fast mode; its output in out / err.
    int play(const std::string& script)
    {
        dir.write("script.txt", script);
        std::string command = program + " --fast --frame-size 540x960 --store " + dir.file("store.db") + " --script " +
                              dir.file("script.txt") + " > " + dir.file("out.txt") + " 2> " + dir.file("err.txt");
        int status = std::system(command.c_str());
        out = read("out.txt");
        err = read("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const std::string& name)
    {
        std::ifstream file(dir.file(name));
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::string program;
    TempDir dir;
    std::string out;
    std::string err;
};

TEST_F(HostScriptProgramTest, RunsFastDumpsTheRunningSceneAndExitsZero)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(play("wait 30\ndump\n"), 0) << err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15))
        << "half a minute of frames, unslept";
    // A root line at no indent, then its first child indented under it.
    const std::regex rootAndChild("(^|\n)\\w+ name=\"[^\"]*\" tag=-?\\d+ pos=[^\n]*\n  \\w+ name=");
    EXPECT_TRUE(std::regex_search(out, rootAndChild)) << out;
}

TEST_F(HostScriptProgramTest, ScriptErrorAndFailedExpectationGiveTheirStatus)
{
    EXPECT_EQ(play("wait 0.5\ndance\n"), 2);
    EXPECT_NE(err.find("script line 2: unknown command 'dance'"), std::string::npos) << err;
    EXPECT_EQ(play("expect-text no label says this\nquit\n"), 1);
    EXPECT_NE(err.find("script line 1: expect-text failed"), std::string::npos) << err;
}

}  // namespace
