#pragma once
// Game tests that launch the game: the start hook, the launch step and the start-up screen, on a
// headless frame of the size the test picks, with a device identity the test controls.
#include <memory>
#include <string>

#include "platform/engine/Http.h"
#include "support/GameTest.h"

// The start hook and launch step as the host runs them, the Java side reporting `deviceId`.
void launchGame(const std::string& deviceId);
// A new process on the same store: memory state gone, flushed keys kept, the frame size as it was.
void restartGameProcess();

class GameBootTest : public GameTest {
protected:
    void SetUp() override;

    // The identity the app's Java side reports ("" for none); set before launch().
    void setDeviceId(const std::string& id) { deviceId_ = id; }
    void setFrameSize(float width, float height);
    // The scripted game server at a test URL: requests wait there for the test's answers.
    static std::shared_ptr<engine::ScriptedHttp> useScriptedServer();
    // Start hook and launch step, as the host runs them.
    void launch();
    void enterBackground();
    void enterForeground();
    // A new process on the same store: memory state gone, flushed keys kept.
    void restartProcess();
    // Another device: memory state gone, the store at `storePath` (created when new) and the
    // device identity `deviceId`; launch() starts the game there.
    void switchDevice(const std::string& deviceId, const std::string& storePath);

    static bool onHomeScreen();
    // Steps frames until the home screen runs; false when it did not within the bound.
    static bool runUntilHome(int maxFrames = 900);

private:
    std::string deviceId_ = "device-0123456789";
};
