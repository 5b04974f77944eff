/*
 * Starts, suspends and restarts the game inside a test the way a host would. launchGame registers
 * the device identity, runs the start hook and then the launch step; the fixture's methods wrap it
 * with a frame, resources and a scripted server. Restarting clears memory state but reopens a
 * store, so a later launch sees what was flushed.
 */
#include "support/GameBoot.h"

#include "GameApplication.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "support/TestProcess.h"

void launchGame(const std::string& deviceId)
{
    // Registered before the start hook, so the identity is there whenever the game asks. The
    // closure holds its own copy of the string, as it outlives this call.
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [deviceId](const javaside::Args&) { return deviceId; });
    startGameApplication();
    ASSERT_NE(engine::Application::getInstance(), nullptr);
    engine::Application::getInstance()->initGLContextAttrs();
    ASSERT_TRUE(engine::Application::getInstance()->applicationDidFinishLaunching());
}

void restartGameProcess()
{
    // Read before the restart, because the new view is made from it.
    const engine::Size frame = engine::Director::get().getFrameSize();
    restartTestProcess();
    engine::KeyValueStore::get().restart();
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("test", frame));
}

void GameBootTest::SetUp()
{
    GameTest::SetUp();
    setFrameSize(1080, 1920);
    useGameResources();
}

std::shared_ptr<engine::ScriptedHttp> GameBootTest::useScriptedServer()
{
    // Shared by the test and the HTTP client, so the test can answer requests the game has sent.
    auto http = std::make_shared<engine::ScriptedHttp>();
    engine::HttpClient::get().setBackend(http);
    engine::Settings::get().gameServerUrl = "https://game.test";
    return http;
}

void GameBootTest::setFrameSize(float width, float height)
{
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("test", {width, height}));
}

void GameBootTest::launch() { launchGame(deviceId_); }

void GameBootTest::enterBackground() { engine::Application::getInstance()->applicationDidEnterBackground(); }

void GameBootTest::enterForeground() { engine::Application::getInstance()->applicationWillEnterForeground(); }

void GameBootTest::restartProcess() { restartGameProcess(); }

void GameBootTest::switchDevice(const std::string& deviceId, const std::string& storePath)
{
    const engine::Size frame = engine::Director::get().getFrameSize();
    restartTestProcess();
    // Opens another store instead of restarting the current one; the new identity takes effect at
    // the next launch.
    engine::KeyValueStore::open(storePath);
    setFrameSize(frame.width, frame.height);
    setDeviceId(deviceId);
}

bool GameBootTest::onHomeScreen()
{
    // Null until a first scene runs, which counts as not being home.
    engine::Scene* scene = engine::Director::get().getRunningScene();
    return scene && engine::test::findFirstOf<MatchesBoxScene>(scene) != nullptr;
}

bool GameBootTest::runUntilHome(int maxFrames) { return engine::test::runUntil(onHomeScreen, maxFrames); }
