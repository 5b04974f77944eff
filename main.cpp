// Platform entry: the engine's start hook, then the host loop.
#include "GameApplication.h"
#include "platform/engine/Settings.h"
#include "platform/host/Host.h"
#include "platform/javaside/JavaSide.h"

namespace {

// On the desktop the host stands in for the app's Java side, which is there before the game starts.
void startHook()
{
    javaside::registerDesktopHost(engine::Settings::get().javaClassPath);
    startGameApplication();
}

}  // namespace

int main(int argc, char** argv) { return engine::host::runHost(argc, argv, startHook, stopGameApplication); }
