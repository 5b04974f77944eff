#pragma once
// Every screen and view of the game with its popups and overlays, opened the way a player gets
// there, on a game launched to the home screen against the scripted game server.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Http.h"
#include "support/GameBoot.h"

namespace screens {

struct ScreenRow {
    std::string name;
    std::function<void()> open;  // prepares the state and goes to the screen
};

// One row a screen, popup or overlay; a new one adds its row here. Rows run in order, each from
// where the one before left the game.
const std::vector<ScreenRow>& everyScreen();

}  // namespace screens

// The game in strict picture mode against the scripted server, launched to the home screen with
// two received gifts shown, ready to walk every screen.
class EveryScreenTest : public GameBootTest {
protected:
    void SetUp() override;
    // False when the home screen did not come.
    bool launchToHome();

    std::shared_ptr<engine::ScriptedHttp> http;

private:
    void answer(const std::string& path, const std::string& body);
};
