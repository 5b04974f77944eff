// The README's run command as a player runs it: the run script starts the local game server and relay
// server, and the game plays the start-up chain against the game server up to the home screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace {

// Runs scripts/run.sh from the source folder, as `make run` does; its exit status, output in `out`.
int runCommand(const std::string& extraArgs, std::string& out)
{
    TempDir dir;
    const std::string command = "cd '" SPIDER_SOURCE_DIR "' && bash scripts/run.sh '" SPIDER_BUILD_DIR "' " +
                                extraArgs + " > '" + dir.file("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream file(dir.file("out.txt"));
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A first launch on a fresh device, then a second one on the device's saved state.
TEST(RunCommandTest, StartUpChainReachesTheHomeScreenAgainstTheLocalGameServer)
{
    TempDir device;
    // --fast: the frames follow each other without waiting, so the run takes no real 5 s.
    const std::string args = "--fast --store '" + device.file("spider.db") + "'";
    for (const char* launch : {"first launch", "second launch"}) {
        SCOPED_TRACE(launch);
        std::string out;
        ASSERT_EQ(runCommand(args, out), 0) << out;
        EXPECT_EQ(out.find("cannot read"), std::string::npos) << out;  // the shipped resources are found
        size_t at = 0;
        for (const char* line :
             {"run: local game server at http://127.0.0.1:", "run: local relay server at 127.0.0.1:",
              "host: online matches go through the relay server at 127.0.0.1:", "start hook: creating the application",
              "Server Response : {\"status\":1,\"user\":{", "Server Response : {\"status\":1,\"gift\":[]}",
              "Server Response : {\"status\":1,\"leaderboard\":{\"rank\":\"1\"}}",
              "Start-up done: opening the home screen", "Matchbox Start", "host: stopped after 300 frames"}) {
            at = out.find(line, at);
            ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
        }
    }
}

// A player's session in a script: a tap on a spider of the home screen opens its care screen.
TEST(RunCommandTest, AScriptedTapOnASpiderOpensItsCareScreen)
{
    TempDir dir;
    std::ofstream(dir.file("session.txt")) << "wait 3\ntap-node spider\nwait 0.5\nexpect-text Adult (30m)\ndump\n";
    std::string out;
    ASSERT_EQ(runCommand("--fast --script '" + dir.file("session.txt") + "'", out), 0) << out;
    EXPECT_NE(out.find("  EatingScene "), std::string::npos) << out;
    EXPECT_NE(out.find("text=\"Fights Won:\""), std::string::npos) << out;
}

// A spider taken from its care screen into the forest, and home again through the exit popup.
TEST(RunCommandTest, AScriptTakesASpiderIntoTheForestAndHome)
{
    TempDir dir;
    // The care screen's Forest button; in the forest the HUD's close button (bottom right), then
    // Leave, the right one of the exit popup's two buttons.
    std::ofstream(dir.file("session.txt")) << "wait 3\ntap-node spider\nwait 0.5\ntap 540 765\nwait 0.5\n"
                                              "expect-text Strength\ndump\ntap 1002 78\nwait 0.5\n"
                                              "tap 695 750\nwait 0.5\nexpect-text Lvl 1\ndump\n";
    std::string out;
    ASSERT_EQ(runCommand("--fast --script '" + dir.file("session.txt") + "'", out), 0) << out;
    const size_t forest = out.find("  Forest ");
    ASSERT_NE(forest, std::string::npos) << out;
    EXPECT_NE(out.find("  MatchesBoxScene ", forest), std::string::npos) << out;
}

// The menu reached from the home screen's panel: the profile and the how-to-play views are real views.
TEST(RunCommandTest, AScriptOpensTheProfileAndHowToPlayFromTheMenu)
{
    TempDir dir;
    // The panel's menu button, then its close button, in the bottom right corner; the grid's cells
    // of views 3 and 12.
    std::ofstream(dir.file("session.txt")) << "wait 3\ntap 1005 81\nwait 0.5\ntap 860 1525\nwait 0.5\n"
                                              "expect-text My Profile\ndump\ntap 1005 81\nwait 0.5\n"
                                              "tap 860 445\nwait 0.5\nexpect-text How to Play\ndump\n";
    std::string out;
    ASSERT_EQ(runCommand("--fast --script '" + dir.file("session.txt") + "'", out), 0) << out;
    EXPECT_NE(out.find("  ProfileScene "), std::string::npos) << out;
    EXPECT_NE(out.find("  HowToPlayScene "), std::string::npos) << out;
    EXPECT_EQ(out.find("PlaceholderView"), std::string::npos) << out;
}

// A fight against the robot (nobody else is on the local relay), lost by walking off the arena
// with the joystick held down; the next launch's profile shows it counted.
TEST(RunCommandTest, AScriptedFightAgainstTheRobotEndsByARingOutAndIsSaved)
{
    TempDir dir;
    // The in-process relay: a network relay's replies take real time, which --fast frames outrun;
    // the seed makes the starters and the robot the same every run.
    const std::string store = "--fast --seed 1 --relay in-process --store '" + dir.file("spider.db") + "' --script '";
    // A spider's care screen, a potion for full strength, the fight button; then the stick is
    // pressed downwards again and again, so that from the moment the robot comes the spider walks
    // off the arena before the robot can reach it; the result's button leads home.
    std::string holds;
    for (int hold = 0; hold < 50; ++hold) holds += "hold 140 90 0.5\n";
    std::ofstream(dir.file("fight.txt")) << "wait 3\ntap-node spider\nwait 0.5\ntap 540 565\nwait 1\ntap 260 1015\n"
                                         << holds << "wait 3\ndump\ntap 540 590\nwait 1\ndump\n";
    std::ofstream(dir.file("profile.txt")) << "wait 3\ntap 1005 81\nwait 0.5\ntap 860 1525\nwait 0.5\n"
                                              "expect-text 0 of 1\n";
    std::string out;
    ASSERT_EQ(runCommand(store + dir.file("fight.txt") + "'", out), 0) << out;
    size_t at = 0;
    for (const char* line : {"run: online matches on the in-process relay", "Add Robot To Room",
                             "The fight begins: player 1 against player 2", "\"fightLost\":\"1\"",
                             "picture=\"Fight_lose_Lose.png\"", "  MatchesBoxScene "}) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
    }
    ASSERT_EQ(runCommand(store + dir.file("profile.txt") + "'", out), 0) << out;
}

// `make snapshots`: the tour reaches every screen it names and leaves a picture of each.
TEST(RunCommandTest, TheSnapshotTourWritesAPictureOfEveryScreen)
{
    TempDir dir;
    const std::string pictures = dir.file("snapshots");
    const std::string command = "cd '" SPIDER_SOURCE_DIR "' && bash scripts/snapshots.sh '" SPIDER_BUILD_DIR "' '" +
                                pictures + "' > '" + dir.file("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream outFile(dir.file("out.txt"));
    const std::string out{std::istreambuf_iterator<char>(outFile), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    std::ifstream tour(SPIDER_SOURCE_DIR "/scripts/snapshot-tour.txt");
    int named = 0;
    for (std::string line; std::getline(tour, line);) {
        if (line.rfind("snapshot ", 0) != 0) continue;
        ++named;
        const std::string picture = pictures + "/" + line.substr(std::string("snapshot ").size());
        std::ifstream file(picture, std::ios::binary);
        char signature[8] = {};
        file.read(signature, sizeof signature);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << picture;
    }
    ASSERT_GT(named, 0) << "the tour names its screens";
    EXPECT_NE(out.find("snapshots: " + std::to_string(named) + " pictures in"), std::string::npos) << out;
}

}  // namespace
