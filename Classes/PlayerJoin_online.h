#pragma once
// The matchmaking overlay over the fight screen: connects, joins a random two-player room (or
// joins or creates one), publishes the player's spider and waits; a second player or, at the
// countdown's robot second, a robot completes the match. Then the host's `onStartPlay` runs and
// the overlay removes itself. A close button (until the room is joined) and the back key leave.
//
//   auto* overlay = SceneFrame::createLayer<PlayerJoin_online>();
//   overlay->onStartPlay = [this] { enableDisableMainMenu(true); updateFightPopup(); };
//   node_fight = overlay; addChild(overlay, PlayerJoin_online::kZOrder);
#include <functional>
#include <string>

#include "LoadingSpinner.h"
#include "MatchCountdown.h"
#include "PlayerInfo.h"
#include "SceneFrame.h"

class PlayerJoin_online : public SceneFrame {
public:
    static constexpr int kZOrder = 10000;
    static constexpr int kCloseButtonTag = 3;

    bool init() override;
    const char* className() const override { return "PlayerJoin_online"; }
    void update(float dt) override;

    // What the fight does when the match is complete, just before the overlay goes.
    std::function<void()> onStartPlay;

    engine::Label* getMessageLabel() const { return messageLabel; }
    engine::Sprite* getCloseButton() const { return closeButton; }

protected:
    PlayerJoin_online() = default;
    friend class SceneFrame;

    void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
    void onKeyReleased(int keyCode) override;

private:
    void connectNetwork();
    void connectNetworkDone();
    void joinRoom();
    void createRoom();
    void joinRoomDone();
    void leaveRoomDone();
    void disConnectNetworkDone();
    void updatePlayerInfo();
    void startTimer(float dt);
    void addRobotToRoom();
    void addOneByOneRobotToRoom(int playerNumber);
    void startPlayAreaReceived();
    void scheduleStartPlay();
    void startPlay(float dt);
    void goToLevel(float dt);
    void leaveMatch();
    void showLoddingMessage(bool visible, const std::string& text);
    void addlable(int playerNumber, const PlayerInfo& info);
    std::vector<PlayerInfo> countedPlayers() const;

    MatchCountdown countdown;
    bool isConnected = false;
    bool isJoined = false;
    // The relay gave a place outside this match's: left like a failed join, never tried again.
    bool joinRefused = false;
    int closeRequested = 0;
    LoadingSpinner loadingSprite;
    engine::Label* messageLabel = nullptr;
    engine::Sprite* closeButton = nullptr;
};
