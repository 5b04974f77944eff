#pragma once
#include <functional>
#include <istream>
#include <ostream>

namespace engine::host {

// Exit statuses of a scripted run.
constexpr int kScriptPassed = 0;
constexpr int kScriptExpectationFailed = 1;
constexpr int kScriptError = 2;

// Steps `seconds` of frames; false when the host was asked to stop.
using FrameRunner = std::function<bool(double seconds)>;

// Plays a session from a script, one command a line, blank lines and lines starting with '#'
// skipped:
//   wait S                 S seconds of frames
//   clock +M               the manual wall clock forward M minutes
//   tap X Y                a tap at a design point
//   tap-node NAME | tap-tag TAG | tap-text TEXT
//                          a tap at the centre of the first visible node with that name, tag or
//                          label text
//   drag X1 Y1 X2 Y2, back, type TEXT (into the edit box being edited)
//   background, foreground the application's lifecycle callbacks
//   dump                   the running scene, one node a line, to `out`
//   expect-text TEXT       fails the run unless a visible label shows TEXT
//   quit
// Touches go through the director's real dispatch. A bad line stops the run with its number and
// a message on `err` (kScriptError); a failed expectation stops it with kScriptExpectationFailed.
// The end of the script, `quit` or a stop request give kScriptPassed.
int runScript(std::istream& script, const FrameRunner& runFrames, std::ostream& out, std::ostream& err);

}  // namespace engine::host
