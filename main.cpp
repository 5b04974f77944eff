// Platform entry: the engine's start hook, then the host loop.
#include "platform/engine/Log.h"
#include "platform/host/Host.h"

namespace {

// The engine's start hook. Placeholder: the game's application object is created here once the
// game's launch exists; until then the host runs an empty scene.
void startHook() { engine::log("main: start hook"); }

}  // namespace

int main(int argc, char** argv) { return engine::host::runHost(argc, argv, startHook); }
