#pragma once
#include <functional>
#include <istream>
#include <ostream>

namespace engine::host {

// Exit statuses of a scripted run.
constexpr int kScriptPassed = 0;
constexpr int kScriptExpectationFailed = 1;
constexpr int kScriptError = 2;
// `crash`: the host ends the process at once, without the background event.
constexpr int kScriptCrashed = 3;

// Steps `seconds` of frames; false when the host was asked to stop.
using FrameRunner = std::function<bool(double seconds)>;

// Plays a session from a script, one command a line, blank lines and lines starting with '#'
// skipped:
//   wait S                 S seconds of frames
//   clock +M               the manual wall clock forward M minutes
//   tap X Y                a tap at a design point
//   tap-node NAME | tap-text TEXT | tap-picture PICTURE
//                          a tap at the centre of the first visible node with that name, label
//                          text or picture (for a picture, the first that takes touches if any does)
//   tap-tag TAG [N]        the same for the visible node with that tag; when several carry it,
//                          the N-th of them (1 for the first), and without N a script error naming them
//   drag X1 Y1 X2 Y2, back
//   type TEXT              into the edit box being edited; what a full box drops is said on `out`
//   clear                  empties the edit box being edited
//   background, foreground the application's lifecycle callbacks
//   dump                   the running scene, one node a line, to `out`
//   snapshot FILE.png      the running scene drawn as a wireframe (see Snapshot.h)
//   expect-text TEXT       fails the run unless a visible label shows TEXT
//   quit
//   crash                  kScriptCrashed at once
// Visible means on the screen as the player has it: the node and every ancestor visible, none at
// scale 0, the centre of its box inside the design area, and a label not fully transparent.
// Touches go through the director's real dispatch. A bad line stops the run with its number and
// a message on `err` (kScriptError); a failed expectation stops it with kScriptExpectationFailed.
// The end of the script, `quit` or a stop request give kScriptPassed.
int runScript(std::istream& script, const FrameRunner& runFrames, std::ostream& out, std::ostream& err);

}  // namespace engine::host
