/*
 * Plays short text scripts against a scene, first inside the test process and then through the
 * real game program, and checks the outcome. In process, run() hands runScript the script text, a
 * frame runner and two string streams; the scene built in SetUp records taps, touches and keys in
 * the fixture's fields, and a test compares these with the returned status. The program tests use
 * play(), which writes the script to a temporary folder, starts the program through the shell and
 * reads back its exit status and output. Both helpers replace out and err on each call, so a test
 * must check them before it starts the next script.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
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
#include "platform/engine/Widget.h"
#include "platform/host/Host.h"
#include "platform/host/HostScript.h"
#include "platform/host/SceneDump.h"
#include "platform/host/Snapshot.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Declaring a local one is enough to give the lifecycle commands an application to call; without
// one, "background" stops the script with "there is no application". The callbacks append to a
// list, so a test can check their order and number as well as their presence.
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
        // The base fixture comes first: the nodes below are added to scene(), which has to exist
        // by then.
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
        // The order of -1 puts the sprite ahead of its siblings although it is added after them,
        // which is why the dump lists it first.
        scene()->addChild(sprite, -1);
        box = EditBox::create({400, 80});
        box->setName("nick");
        box->setAnchorPoint({0.5f, 0.5f});
        box->setPosition(540, 800);
        scene()->addChild(box);
        recordTouchesAndKeys();
    }

    // A null parent means the scene itself. The label is returned so that a caller can go on to
    // name, hide or scale it.
    Label* addLabel(const std::string& text, Vec2 position, Node* parent = nullptr)
    {
        Label* label = Label::createWithTTF(text, "font.ttf", 40);
        label->setPosition(position);
        (parent ? parent : scene())->addChild(label);
        return label;
    }

    // A button in a menu of its own, at the scene's origin.
    MenuItemImage* addButton(const std::string& name, int tag, Vec2 position, Node* parent, int* taps)
    {
        // The callback keeps the bare pointer, so the counter has to live for as long as the
        // button can be tapped.
        MenuItemImage* button = MenuItemImage::create(name + ".png", "", [taps](Ref*) { ++*taps; });
        button->setName(name);
        button->setTag(tag);
        button->setPosition(position);
        Menu* menu = Menu::create(button);
        menu->setPosition(0, 0);
        parent->addChild(menu);
        return button;
    }

    // The listeners sit on the scene and also hear touches that a button takes, so a tap on the ok
    // button shows up both here and in okTaps. Only the first touch of a list is kept, which is
    // enough because the scripts play one finger at a time.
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

    // Plays the script to its end or to the line that stops it, and returns runScript's status.
    // The streams are emptied first, so a test sees the output of this run alone. The scene is not
    // rebuilt: tap counts, recorded touches and the edit box being edited carry over from one run
    // to the next in the same test.
    int run(const std::string& script)
    {
        std::istringstream in(script);
        out.str("");
        err.str("");
        return host::runScript(in, frames, out, err);
    }

    // Takes the place of the host's own loop: it notes how long the script asked to wait, advances
    // the engine by that time without sleeping, and answers whether to go on. A false answer is a
    // stop request, which a test makes by clearing keepRunning.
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
    // The whole text is compared, so a change to the format or to SetUp's nodes has to be made
    // here too. Boxes are left, bottom, width and height: the greeting's 11 characters are 264
    // wide, 24 each, so centred on x 540 it starts at 540 - 132 = 408. The sprite's 200 by 50 is a
    // 100 by 100 picture under scale 2,0.5. Hidden nodes are listed as well, with visible=no, and
    // the disabled button differs from the enabled one in touch=no.
    EXPECT_EQ(out.str(),
              "Scene name=\"\" tag=-1 pos=(0,0) box=(0,0,1080,1920) anchor=(0,0) rotation=0 scale=1 visible=yes "
              "opacity=255 touch=yes\n"
              "  Sprite name=\"\" tag=-1 pos=(0,0) box=(-100,-25,200,50) anchor=(0.5,0.5) rotation=0 scale=2,0.5 "
              "visible=yes opacity=128 picture=\"bg.png\" touch=no\n"
              "  Label name=\"greeting\" tag=-1 pos=(540,1500) box=(408,1480,264,40) anchor=(0.5,0.5) rotation=0 "
              "scale=1 visible=yes opacity=255 text=\"Hello there\" touch=no\n"
              "  Label name=\"\" tag=-1 pos=(100,100) box=(28,80,144,40) anchor=(0.5,0.5) rotation=0 scale=1 "
              "visible=no opacity=255 text=\"Secret\" touch=no\n"
              "  Menu name=\"\" tag=-1 pos=(0,0) box=(0,0,0,0) anchor=(0,0) rotation=0 scale=1 visible=yes "
              "opacity=255 touch=yes\n"
              "    MenuItemImage name=\"ok\" tag=7 pos=(300,400) box=(250,350,100,100) anchor=(0.5,0.5) rotation=0 "
              "scale=1 visible=yes opacity=255 picture=\"ok.png\" touch=yes\n"
              "    MenuItemImage name=\"\" tag=-1 pos=(700,400) box=(650,350,100,100) anchor=(0.5,0.5) rotation=0 "
              "scale=1 visible=yes opacity=255 picture=\"off.png\" touch=no\n"
              "  EditBox name=\"nick\" tag=-1 pos=(540,800) box=(340,760,400,80) anchor=(0.5,0.5) rotation=0 scale=1 "
              "visible=yes opacity=255 text=\"\" touch=yes\n");
    EXPECT_TRUE(err.str().empty());
}

// The box is where the player sees the node: a rotated, scaled child of a moved parent, and a
// check box with its state. The centre of the box is where a tap reaches it.
TEST_F(HostScriptTest, DumpGivesEachNodesBoxOnTheScreenAnchorRotationAndCheckBoxState)
{
    Node* parent = addBox(200, 100);
    parent->setPosition(100, 50);
    parent->setScale(2);
    // The child's centre lands at 100 + 50 * 2 = 200 and 50 + 25 * 2 = 100. Turned by 90 degrees,
    // its 40 by 20 becomes 20 by 40, and the parent's scale makes that 40 by 80, so the box starts
    // at 200 - 20 = 180 and 100 - 40 = 60. The rotation and scale printed beside it are the
    // child's own, not the accumulated ones.
    Node* child = addBox(40, 20, parent);
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(50, 25);
    child->setRotation(90);
    CheckBox* check = CheckBox::create("box.png", "cross.png");
    check->setSelected(true);
    scene()->addChild(check);
    EXPECT_NE(host::describeNode(*parent).find(" box=(100,50,400,200) anchor=(0,0) rotation=0 scale=2 "),
              std::string::npos)
        << host::describeNode(*parent);
    EXPECT_NE(host::describeNode(*child).find(" box=(180,60,40,80) anchor=(0.5,0.5) rotation=90 scale=1 "),
              std::string::npos)
        << host::describeNode(*child);
    EXPECT_EQ(child->getWorldCenter(), Vec2(200, 100));
    EXPECT_NE(host::describeNode(*check).find(" checked=yes "), std::string::npos) << host::describeNode(*check);
    check->setSelected(false);
    EXPECT_NE(host::describeNode(*check).find(" checked=no "), std::string::npos);
}

TEST_F(HostScriptTest, DumpKeepsAMultiLineTextOnOneLine)
{
    // A raw line break in a text would split the node's line and break the rule of one node a
    // line, so it is written as a backslash and n, and quotes inside the text get a backslash.
    Label* label = addLabel("two\n\"lines\"", {0, 0});
    EXPECT_NE(host::describeNode(*label).find("text=\"two\\n\\\"lines\\\"\""), std::string::npos)
        << host::describeNode(*label);
}

TEST_F(HostScriptTest, CommandsDriveTheSceneThroughTheRealDispatch)
{
    RecordingApplication app;
    auto clock = std::make_shared<ManualClock>();
    // The "clock" command needs a clock it can move; with none installed it is refused with "clock
    // needs --fast".
    Clock::install(clock);
    const int64_t start = clock->nowMillis();
    const uint64_t framesBefore = Director::get().getFrameCount();

    // The script also covers what the reader of lines tolerates: a comment, a blank line, spaces
    // around a command and a carriage return before the line break. The text after "type" keeps
    // its inner space, and "expect-text there" passes because part of the label's text is enough.
    ASSERT_EQ(run("# taps\n"
                  "tap-node ok\n"
                  "  tap-tag 7  \n"
                  "tap-text Hello there\n"
                  "tap-picture ok.png\n"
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

    // Three taps come from the name, the tag and the picture. The drag ends at (300,400), the ok
    // button's centre, but begins outside its box, so it does not count as a tap.
    EXPECT_EQ(okTaps, 3);
    const Vec2 ok = okItem->getWorldCenter();
    const Vec2 greeting = test::findByName("greeting")->getWorldCenter();
    const std::vector<Vec2> began = {ok, ok, greeting, ok, {10, 20}, {100, 200}, {50, 60}, box->getWorldCenter()};
    const std::vector<Vec2> ended = {ok, ok, greeting, ok, {10, 20}, {300, 400}, {50, 60}, box->getWorldCenter()};
    EXPECT_EQ(touchesBegan, began);
    EXPECT_EQ(touchesEnded, ended);
    // Only "hold" and "wait" ask for frames here; the taps and the drag go through without calling
    // the frame runner.
    EXPECT_EQ(waited, (std::vector<double>{0.5, 1.5}));
    // 0.5 s of hold and 1.5 s of wait make 2 s, which is 120 frames at 60 a second. The count is
    // taken as a difference because frames may have run before the script.
    EXPECT_EQ(Director::get().getFrameCount() - framesBefore, 120u);
    // "clock +90" moves the clock by 90 minutes, 5,400,000 ms, and the 2 s of waiting add nothing
    // to it.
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
        {"tap-picture none.png\n", "script line 1: no visible node showing 'none.png' in the running scene"},
        {"tap-text\n", "script line 1: tap-text needs a text"},
        {"clock 5\n", "script line 1: clock takes +M (minutes)"},
        {"clock +5\n", "script line 1: clock needs --fast"},
        {"type abc\n", "script line 1: no edit box is being edited"},
        {"clear\n", "script line 1: no edit box is being edited"},
        {"tap-tag\n", "script line 1: tap-tag takes TAG [N]"},
        {"tap-tag 7 1 2\n", "script line 1: tap-tag takes TAG [N]"},
        {"tap-tag 7 2\n", "script line 1: tap-tag 7 2: 1 visible nodes carry tag 7"},
        {"tap-tag 7 0\n", "script line 1: tap-tag 7 0: 1 visible nodes carry tag 7"},
        {"snapshot\n", "script line 1: snapshot needs a text"},
        {"snapshot /no/such/folder/s.png\n", "script line 1: cannot write /no/such/folder/s.png"},
        {"crash now\n", "script line 1: crash takes no arguments"},
        {"background\n", "script line 1: there is no application"},
        {"quit now\n", "script line 1: quit takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), host::kScriptError);
        // Finding the message at position 0 makes this a prefix check, so a message may go on with
        // more detail after the expected words.
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    }
    // Lines are carried out as they are read, not checked as a whole beforehand, so the tap ahead
    // of the bad line does take effect.
    EXPECT_EQ(run("tap-node ok\nbogus\ntap-node ok\n"), host::kScriptError);
    EXPECT_EQ(okTaps, 1) << "nothing after the bad line runs";
}

// What the player cannot see is not there for the script: a label in a closed popup (at scale 0),
// under a hidden parent, off the screen or fully transparent; a button likewise.
TEST_F(HostScriptTest, OnlyWhatIsOnTheScreenCountsAsShown)
{
    struct Case {
        const char* name;
        std::function<void(Node* holder, Label* label)> hide;
    };
    // The first four cases change the holder and so affect both the label and the button; the last
    // two change the label alone. Moved to x 1200, the holder puts its children around 540 + 1200
    // = 1740, beyond the 1080 wide screen. At y -30 a label 40 high reaches up to -10, just under
    // the bottom edge.
    const Case cases[] = {
        {"closed popup", [](Node* holder, Label*) { holder->setScale(0); }},
        {"flattened popup", [](Node* holder, Label*) { holder->setScale(1, 0); }},
        {"hidden parent", [](Node* holder, Label*) { holder->setVisible(false); }},
        {"right of the screen", [](Node* holder, Label*) { holder->setPosition(1200, 0); }},
        {"below the screen", [](Node*, Label* label) { label->setPosition(540, -30); }},
        {"transparent label", [](Node*, Label* label) { label->setOpacity(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* holder = Node::create();
        scene()->addChild(holder);
        Label* label = addLabel("Popup text", {540, 960}, holder);
        int yesTaps = 0;
        addButton("yes", 90, {540, 700}, holder, &yesTaps);
        // Everything has to be found before it is hidden; otherwise the failures checked below
        // could come from a mistyped name or tag.
        ASSERT_EQ(run("expect-text Popup text\ntap-text Popup text\ntap-node yes\ntap-tag 90\n"), host::kScriptPassed)
            << "shown before: " << err.str();
        c.hide(holder, label);

        EXPECT_EQ(run("expect-text Popup text\n"), host::kScriptExpectationFailed);
        EXPECT_EQ(run("tap-text Popup text\n"), host::kScriptError);
        // In these two cases the button stays on the screen, so its taps would still pass.
        if (std::string(c.name) != "transparent label" && std::string(c.name) != "below the screen") {
            EXPECT_EQ(run("tap-node yes\n"), host::kScriptError);
            EXPECT_EQ(run("tap-tag 90\n"), host::kScriptError);
        }
        // A button left behind by one of the label cases would stay visible and share tag 90 with
        // the next case's button, and "tap-tag 90" would then be refused as ambiguous.
        holder->removeFromParent();
    }
}

TEST_F(HostScriptTest, TapTagRefusesATagSeveralVisibleNodesCarryAndTakesTheNth)
{
    int twinTaps = 0;
    MenuItemImage* twin = addButton("twin", 7, {800, 1000}, scene(), &twinTaps);

    // A tag on two visible nodes stops the script without tapping either one. The message numbers
    // the candidates so that the script's writer can pick one; the ok button comes first, as its
    // menu was added to the scene first.
    EXPECT_EQ(run("tap-tag 7\n"), host::kScriptError);
    EXPECT_EQ(err.str(),
              "script line 1: 2 visible nodes carry tag 7 (say which with tap-tag 7 N):\n"
              "  1: MenuItemImage \"ok\" at (300,400)\n"
              "  2: MenuItemImage \"twin\" at (800,1000)\n");
    EXPECT_EQ(okTaps + twinTaps, 0);

    // The number after the tag is the one from that list, counted from 1, so 2 reaches the twin
    // and 1 the ok button. A number past the end is an error too, as the next run shows.
    ASSERT_EQ(run("tap-tag 7 2\ntap-tag 7 1\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(twinTaps, 1);
    EXPECT_EQ(okTaps, 1);
    EXPECT_EQ(run("tap-tag 7 3\n"), host::kScriptError);
    EXPECT_EQ(err.str(), "script line 1: tap-tag 7 3: 2 visible nodes carry tag 7\n");

    // Scaling the twin's menu to 0 leaves one visible node with tag 7, so the plain form works
    // again.
    twin->getParent()->setScale(0);
    ASSERT_EQ(run("tap-tag 7\n"), host::kScriptPassed) << "the twin in a closed popup does not count: " << err.str();
    EXPECT_EQ(okTaps, 2);
}

// A shop grid's buy buttons stay on the screen, disabled, under the item's popup and its own buy button.
TEST_F(HostScriptTest, TapPictureTapsTheButtonThatTakesTheTap)
{
    int gridTaps = 0, popupTaps = 0;
    // Both buttons show buy.png, and the disabled one is added first, so simply taking the first
    // match would tap the wrong one.
    addButton("buy", 20, {200, 1200}, scene(), &gridTaps)->setEnabled(false);
    addButton("buy", 21, {540, 600}, scene(), &popupTaps);
    ASSERT_EQ(run("tap-picture buy.png\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(popupTaps, 1);
    EXPECT_EQ(gridTaps, 0);
}

TEST_F(HostScriptTest, TypingIntoAFullBoxSaysSoAndClearEmptiesTheBox)
{
    // "Guest12345" is exactly ten characters, so the box has no room left. Typing then changes
    // nothing and prints a note to out, but the script still passes.
    box->setMaxLength(10);
    box->setText("Guest12345");
    ASSERT_EQ(run("tap-node nick\ntype Joe\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(out.str(),
              "type: the edit box is full (10 characters): it shows \"Guest12345\", the rest of \"Joe\" was not "
              "typed\n");
    EXPECT_EQ(box->getText(), "Guest12345");

    // There is no "tap-node nick" in this run: the box is still being edited from the run before,
    // and "clear" and "type" act on that box. "Spider Joe" is 6 + 1 + 3 = 10 characters and fits
    // without a note.
    ASSERT_EQ(run("clear\ntype Spider Joe\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(box->getText(), "Spider Joe");
    EXPECT_EQ(out.str(), "") << "ten characters fit";

    // Of the 13 characters the first ten are kept, and the note reports that the rest was dropped.
    ASSERT_EQ(run("clear\ntype Spider Joe Jr\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(box->getText(), "Spider Joe");
    EXPECT_NE(out.str().find("the rest of \"Spider Joe Jr\" was not typed"), std::string::npos) << out.str();
}

TEST_F(HostScriptTest, CrashEndsTheScriptAtOnce)
{
    RecordingApplication app;
    // A crash has a status of its own, so the caller can tell it from a normal end. The tap after
    // it does not run, and the application hears nothing, not even that it goes to the background.
    EXPECT_EQ(run("tap-node ok\ncrash\ntap-node ok\n"), host::kScriptCrashed);
    EXPECT_EQ(okTaps, 1);
    EXPECT_TRUE(app.events.empty());
}

// Each lifecycle callback only on a change of side, as a phone sends them.
TEST_F(HostScriptTest, BackgroundAndForegroundSendTheirCallbackOncePerChange)
{
    RecordingApplication app;
    // The app starts in the foreground, so the first "foreground" is no change and sends nothing;
    // neither do the repeated commands.
    ASSERT_EQ(run("foreground\nbackground\nbackground\nforeground\nforeground\n"), host::kScriptPassed) << err.str();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
}

// A wireframe at half the design size: each shown node's box outlined in the colour of its kind.
TEST_F(HostScriptTest, SnapshotDrawsTheShownBoxesByKind)
{
    TempDir dir;
    Label* closed = addLabel("Closed", {540, 1200});
    // The scale is 0 but the label's visible flag stays on, so this checks that the drawing leaves
    // out nodes that are merely too small to be seen.
    closed->setScale(0);
    ASSERT_EQ(run("snapshot " + dir.file("screen.png") + "\n"), host::kScriptPassed) << err.str();

    cairo_surface_t* picture = cairo_image_surface_create_from_png(dir.file("screen.png").c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(picture), 540);
    EXPECT_EQ(cairo_image_surface_get_height(picture), 960);
    // Design point (x, y) to the pixel's colour, y down at half size.
    auto colourAt = [picture](double x, double y) {
        // Cairo asks for a flush before the pixels are read directly.
        cairo_surface_flush(picture);
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        // The row is counted from the top, so y 400 gives 960 - 200 = 760, and x 250 gives column
        // 125. Rows are stride bytes apart, which may be more than the width needs, so the row
        // offset is added in bytes before the cast and the column in pixels after it. The point
        // has to lie above y 0, as y 0 itself would give row 960, one past the last.
        const auto* pixel =
            reinterpret_cast<const uint32_t*>(data + static_cast<int>(960 - y * host::kSnapshotScale) * stride) +
            static_cast<int>(x * host::kSnapshotScale);
        return std::array<int, 3>{static_cast<int>((*pixel >> 16) & 0xff), static_cast<int>((*pixel >> 8) & 0xff),
                                  static_cast<int>(*pixel & 0xff)};
    };
    // The limits are loose so that an outline blended with the white ground still counts as red,
    // while white has to be exact.
    auto isRed = [](std::array<int, 3> c) { return c[0] > 150 && c[1] < 100 && c[2] < 100; };
    auto isWhite = [](std::array<int, 3> c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; };
    EXPECT_TRUE(isRed(colourAt(250, 400))) << "the ok button's left edge";
    EXPECT_TRUE(isRed(colourAt(650, 400))) << "the disabled button's left edge";
    EXPECT_TRUE(isWhite(colourAt(300, 380))) << "inside the ok button, below its name";
    // The hidden label is 144 wide and centred on x 100, so its left edge would be at x 28.
    EXPECT_TRUE(isWhite(colourAt(100 - 144 / 2, 100))) << "the hidden label is not drawn";
    // At full scale the label's top edge would run through y 1220, half its height of 40 above its
    // centre.
    EXPECT_TRUE(isWhite(colourAt(540, 1200 + 20))) << "the label at scale 0 is not drawn";
    cairo_surface_destroy(picture);
}

TEST_F(HostScriptTest, AFailedExpectationStopsTheScriptWithStatusOne)
{
    // The first line passes on a part of "Hello there". "Secret" is in the scene but hidden, so
    // the second line fails, and the tap after it does not run.
    EXPECT_EQ(run("expect-text Hello\nexpect-text Secret\ntap-node ok\n"), host::kScriptExpectationFailed);
    EXPECT_EQ(err.str(), "script line 2: expect-text failed: no visible label shows 'Secret'\n");
    EXPECT_EQ(okTaps, 0);
}

TEST_F(HostScriptTest, QuitOrAStopRequestEndsTheScriptWithStatusZero)
{
    EXPECT_EQ(run("tap-node ok\nquit\ntap-node ok\n"), host::kScriptPassed);
    EXPECT_EQ(okTaps, 1);
    // From here on the frame runner answers false, so the script ends during the wait. That counts
    // as a normal end, and okTaps stays at 1.
    keepRunning = false;
    EXPECT_EQ(run("wait 1\ntap-node ok\n"), host::kScriptPassed);
    EXPECT_EQ(okTaps, 1);
}

TEST(HostScriptArgsTest, FastAndScriptFlags)
{
    resetForTests();
    // The program's name goes in first because parsing starts after argv[0]. The args are a copy
    // owned by this call, and argv points into its strings, so the vector must not change once the
    // pointers are taken.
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
    // Refused are a missing path, an empty path, and a script together with --frames, since both
    // would decide when the run ends.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--script"}, {"--script", ""}, {"--frames", "3", "--script", "s.txt"}}) {
        host::HostOptions fresh;
        EXPECT_FALSE(parse(bad, fresh, error)) << bad.front();
    }
    // This test has no fixture to clean up after it, and parsing flags fills settings that later
    // tests share.
    resetForTests();
}

// The real program, run by ctest through SPIDER_GAME_BIN.
class HostScriptProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("SPIDER_GAME_BIN");
        // Skipping in SetUp also keeps the test's body from running, so play() is not reached with
        // an empty program name.
        if (!bin) GTEST_SKIP() << "SPIDER_GAME_BIN is set by ctest";
        program = bin;
    }

    // Exit status of the program playing `script` in fast mode on the shipped resources (128 + the
    // signal when one ended it); its output in out / err.
    int play(const std::string& script, const std::string& flags = "--resources " SPIDER_RESOURCE_DIR)
    {
        dir.write("script.txt", script);
        // The program runs inside the temporary folder, so a relative path in the flags or in
        // SPIDER_GAME_BIN is looked up there. The store stays in that folder between two plays of
        // the same test.
        std::string command = "cd " + dir.path() + " && " + program + " " + flags +
                              " --fast --frame-size 540x960 --store " + dir.file("store.db") + " --script " +
                              dir.file("script.txt") + " > " + dir.file("out.txt") + " 2> " + dir.file("err.txt");
        int status = std::system(command.c_str());
        out = read("out.txt");
        err = read("err.txt");
        // A signal can show in two ways: the shell process itself ends by it, or the shell
        // outlives the program and exits with 128 plus the signal. Both give the same number here,
        // 128 + 9 = 137 for SIGKILL.
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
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
    // The limit is half the 30 s the script waits for, so a program that slept between frames
    // would miss it, while a slow machine has room. The steady clock is not moved by changes to
    // the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15))
        << "half a minute of frames, unslept";
    // A root line at no indent, then its first child indented under it.
    const std::regex rootAndChild("(^|\n)\\w+ name=\"[^\"]*\" tag=-?\\d+ pos=[^\n]*\n  \\w+ name=");
    EXPECT_TRUE(std::regex_search(out, rootAndChild)) << out;
}

TEST_F(HostScriptProgramTest, ScriptErrorAndFailedExpectationGiveTheirStatus)
{
    // A script that cannot be carried out gives 2 and an expectation that fails gives 1, so a
    // caller can tell a broken script from a broken game.
    EXPECT_EQ(play("wait 0.5\ndance\n"), 2);
    EXPECT_NE(err.find("script line 2: unknown command 'dance'"), std::string::npos) << err;
    EXPECT_EQ(play("expect-text no label says this\nquit\n"), 1);
    EXPECT_NE(err.find("script line 1: expect-text failed"), std::string::npos) << err;
}

// A phone sends the app to the background before it ends it; a crash sends nothing and saves
// nothing more.
TEST_F(HostScriptProgramTest, AStopSendsTheBackgroundEventACrashDoesNot)
{
    const std::string background = "host: stopping, the app goes to the background first";
    ASSERT_EQ(play("wait 0.5\nquit\n"), 0) << err;
    EXPECT_NE(out.find(background), std::string::npos) << out;
    EXPECT_EQ(play("wait 0.5\ncrash\nquit\n"), 128 + SIGKILL) << err;
    EXPECT_EQ(out.find(background), std::string::npos) << out;
    // SIGKILL cannot be caught and leaves no chance to write out buffers, so this line reaches the
    // file only if the program flushed it beforehand.
    EXPECT_NE(out.find("host: crash"), std::string::npos) << "what was printed before the crash is kept: " << out;
}

TEST_F(HostScriptProgramTest, RefusesToStartWithoutThePictureTableAndTakesTheInProcessRelay)
{
    // The temporary folder it runs in has no resources/.
    EXPECT_EQ(play("quit\n", ""), 2);
    EXPECT_NE(err.find("spider-game: the resource folder \"resources\" has no picture table"), std::string::npos)
        << err;
    ASSERT_EQ(play("wait 0.5\nquit\n", "--relay in-process --resources " SPIDER_RESOURCE_DIR), 0) << err;
    EXPECT_NE(out.find("host: online matches on the in-process relay"), std::string::npos) << out;
}

}  // namespace
