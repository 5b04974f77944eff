#pragma once
#include <string>

namespace engine::host {

// Host options that are not game settings.
struct HostOptions {
    long frames = -1;  // stop after this many frames; -1 runs until the process is stopped
    // Frames back to back on a manual wall clock that starts at the real time and moves with them.
    bool fast = false;
    std::string scriptPath;  // commands to play ("-": standard input); empty: none
    // Seeds the random draws, so that a fast script plays the same run every time; -1: from the OS.
    long seed = -1;
    float frameWidth = 1080;
    float frameHeight = 1920;
};

// Fills Settings::get() from the environment, then from the flags (--store PATH,
// --resources DIR, --frame-size WxH), and the host options (--frames N, --fast, --script FILE,
// --seed N).
// False, with a message in `error`, on an unknown flag, a bad value or --frames with --script.
bool parseHostArgs(int argc, char** argv, HostOptions& options, std::string& error);

using StartHook = void (*)();
using StopHook = void (*)();

// The host program: parses the flags, runs the start hook, launches the application (or an empty
// scene while there is none) and steps the director at 60 frames per second on the wall clock
// (back to back with --fast), playing the script when there is one; then, once the start hook has
// run, the stop hook, while the platform still stands. Returns the process exit code: 2 for bad
// flags or a script error, 1 for a failed launch or a failed expectation of the script.
int runHost(int argc, char** argv, StartHook startHook, StopHook stopHook = nullptr);

}  // namespace engine::host
