/*
 * Drives matchmaking by polling: each frame `update` runs the network logic, maps its current
 * state to a handler and then consumes two event flags. A state can be seen on many frames, so the
 * connect, join, leave and disconnect handlers use the member flags to act once per change.
 * Joining publishes the player's record and starts a one-second timer that may fill the match with
 * a robot. Records of fighters, human or robot, go into the network logic's roster, and a complete
 * match ends in one delayed call that hands over to the host.
 */
#include "PlayerJoin_online.h"

#include "GameData.h"
#include "MatchPlayers.h"
#include "NetworkLogic.h"
#include "ScreenRoutes.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kPlayersPerMatch = 2;
constexpr int kBoardSize = 3;
constexpr int kWinSequence = 3;
constexpr uint8_t kDimOpacity = 200;
constexpr float kMessageFontSize = 60;
constexpr int kMessageZOrder = 100;
constexpr float kMessageY = 760;
constexpr float kCloseButtonHeightPart = 0.52f;
constexpr float kTickSeconds = 1.0f;
constexpr float kHandOverSeconds = 0.5f;

// Keys of this node's scheduled calls; the timer is later cancelled by the key it was started
// with.
const char* const kStartTimerKey = "startTimer";
const char* const kStartPlayKey = "startPlay";
const char* const kGoToLevelKey = "goToLevel";

const char* const kConnectingText = "Try To Connect Network...";
const char* const kCreatingText = "Creating Game\u2026";
const char* const kWaitingText = "Waiting For Player\u2026";
const char* const kStartingText = "Starting Game...";

NetworkLogic& logic() { return *NetworkLogic::getInstance(); }

}  // namespace

bool PlayerJoin_online::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kDimOpacity);
    countdown.start();
    loadingSprite.build(this);
    loadingSprite.show();
    TotalNoPlayer = kPlayersPerMatch;

    // The label has to exist before `connectNetwork` at the end of init, which writes the first
    // message into it.
    messageLabel = createLabel("", kMessageFontSize);
    messageLabel->setTextColor({250, 223, 172, 255});
    messageLabel->enableGlow(kPopupTextColour);
    messageLabel->enableOutline(kPopupTextColour, 5);
    messageLabel->setPosition(kDesignCentreX, kMessageY);
    messageLabel->setVisible(false);
    // One second down to opacity 200 and one back up to 255, repeated: the message pulses while it
    // is visible.
    messageLabel->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1, 200), engine::FadeTo::create(1, 255))));
    addChild(messageLabel, kMessageZOrder);

    closeButton = engine::Sprite::create("Down_Right_Side_Close.png");
    // Fails before any connection is opened; the join and touch handlers count on the button being
    // there.
    if (!closeButton) return false;
    closeButton->setTag(kCloseButtonTag);
    closeButton->setPosition(kDesignCentreX, closeButton->getContentSize().height * kCloseButtonHeightPart);
    addChild(closeButton);

    connectNetwork();
    return true;
}

void PlayerJoin_online::connectNetwork()
{
    // Nothing that an earlier match left behind may reach this one.
    logic().clearMatchEvents();
    logic().connect();
    scheduleUpdate();
    showLoddingMessage(true, kConnectingText);
}

void PlayerJoin_online::update(float)
{
    logic().run();
    switch (logic().getState()) {
    case STATE_CONNECTED:
        connectNetworkDone();
        break;
    case STATE_JOINED:
        joinRoomDone();
        break;
    case STATE_LEFT:
        leaveRoomDone();
        break;
    case STATE_DISCONNECTED:
        disConnectNetworkDone();
        break;
    case STATE_JOIN_FAILED:
        createRoom();
        break;
    default:
        break;
    }
    // Each flag is cleared before its handler runs. A handler may run the network logic again, and
    // an event raised there then stays set for the next frame instead of being wiped.
    if (logic().playerInfoChanged) {
        logic().playerInfoChanged = false;
        updatePlayerInfo();
    }
    if (logic().startPlayAreaReceived) {
        logic().startPlayAreaReceived = false;
        startPlayAreaReceived();
    }
}

void PlayerJoin_online::connectNetworkDone()
{
    // Only the first frame that sees the connection sends the join request. A disconnect clears
    // the flag, so a later connection joins anew.
    if (isConnected) return;
    isConnected = true;
    showLoddingMessage(false, "");
    joinRoom();
}

void PlayerJoin_online::joinRoom()
{
    logic().opJoinRandomRoom(TotalNoPlayer, kBoardSize, kWinSequence);
    showLoddingMessage(true, kCreatingText);
}

// The fallback after a failed random join, asking with the same player count, board size and win
// sequence.
void PlayerJoin_online::createRoom()
{
    showLoddingMessage(true, kCreatingText);
    logic().opJoinOrCreateRoom("", TotalNoPlayer, kBoardSize, kWinSequence);
}

// Runs once per join: publishes the player's own record, keeps a copy in the roster and starts the
// countdown ticks.
void PlayerJoin_online::joinRoomDone()
{
    if (!isConnected || isJoined || joinRefused) return;
    const int32_t local = logic().localPlayerNr;
    // Places count from 1, so with two players 1 and 2 are accepted while 0 or 3 is refused.
    if (local < 1 || local > TotalNoPlayer) {
        engine::log("Joined as player %d, not one of this match's: leaving the room", local);
        // Set before leaving, because the joined state may still be reported on later frames and
        // must not send the leave request again.
        joinRefused = true;
        logic().opLeaveRoom();
        return;
    }
    // Scale 0 hides the button and also switches it off, since `onTouchesBegan` ignores a button
    // of zero world scale.
    closeButton->setScale(0);
    logic().run();
    const PlayerInfo own = MatchPlayers::ownRecord(MatchPlayers::selectedSpider(), local);
    logic().setPlayerInformation(own);
    addlable(local, own);
    showLoddingMessage(false, "");
    isJoined = true;
    // The countdown was started in init, but its ticks begin only here, so time spent connecting
    // uses none of them.
    schedule([this](float dt) { startTimer(dt); }, kTickSeconds, kStartTimerKey);
    showLoddingMessage(true, kWaitingText);
}

void PlayerJoin_online::leaveRoomDone()
{
    // After a refused join `isJoined` was never set, so leaving that room changes nothing here.
    // The connection flag stays, as only the room is gone.
    if (!isConnected || !isJoined) return;
    logic().run();
    showLoddingMessage(false, "");
    isJoined = false;
}

void PlayerJoin_online::disConnectNetworkDone()
{
    // Before the first connection this state is ignored, which keeps the connecting message on
    // screen.
    if (!isConnected) return;
    showLoddingMessage(false, "");
    isConnected = false;
    isJoined = false;
}

std::vector<PlayerInfo> PlayerJoin_online::countedPlayers() const
{
    return MatchPlayers::counted(logic().listAllPlayer(), TotalNoPlayer);
}

// Stores each counted player's record under its own number. With one of two players counted it
// stops there and waits for the next change; with both it closes the room and schedules play.
void PlayerJoin_online::updatePlayerInfo()
{
    const std::vector<PlayerInfo> players = countedPlayers();
    for (const PlayerInfo& player : players) addlable(player.PlayerId, player);
    if (static_cast<int32_t>(players.size()) != TotalNoPlayer) return;
    logic().opStopAllowedJoinRoom();
    showLoddingMessage(true, kStartingText);
    scheduleStartPlay();
}

// One countdown second. The robot second and the end of the countdown are separate results of a
// tick, so the timer can go on after the robot has been requested.
void PlayerJoin_online::startTimer(float)
{
    const MatchCountdown::Tick tick = countdown.tick();
    if (tick.fillWithRobot) addRobotToRoom();
    if (tick.finished) unschedule(kStartTimerKey);
}

void PlayerJoin_online::addRobotToRoom()
{
    const std::vector<PlayerInfo> players = countedPlayers();
    // A second player may have arrived before the robot second; a full match gets no robot.
    if (static_cast<int32_t>(players.size()) >= TotalNoPlayer) return;
    logic().setMaxPlayerOfCurrentRoom(1);
    logic().startPlayArea();
    logic().opStopAllowedJoinRoom();
    for (int32_t place : MatchPlayers::freePlaces(players, logic().localPlayerNr, TotalNoPlayer))
        addOneByOneRobotToRoom(place);
    showLoddingMessage(true, kStartingText);
    scheduleStartPlay();
}

// Writes the robot's record into the roster only; it is not published as the local player's record
// is.
void PlayerJoin_online::addOneByOneRobotToRoom(int playerNumber)
{
    logic().run();
    addlable(playerNumber, MatchPlayers::robotRecord(MatchPlayers::selectedSpider(), playerNumber));
    engine::log("Add Robot To Room");
}

// The other way to a complete match: the start event arrives from the network logic. The room
// limit becomes the number of players counted, free places get robots, and play is scheduled
// without waiting for more players.
void PlayerJoin_online::startPlayAreaReceived()
{
    const std::vector<PlayerInfo> players = countedPlayers();
    logic().setMaxPlayerOfCurrentRoom(static_cast<int>(players.size()));
    logic().opStopAllowedJoinRoom();
    for (int32_t place : MatchPlayers::freePlaces(players, logic().localPlayerNr, TotalNoPlayer))
        addOneByOneRobotToRoom(place);
    showLoddingMessage(true, kStartingText);
    scheduleStartPlay();
}

void PlayerJoin_online::scheduleStartPlay()
{
    // Both ways to a complete match may come in one frame: play starts once.
    scheduleOnce([this](float dt) { startPlay(dt); }, kHandOverSeconds, kStartPlayKey);
}

void PlayerJoin_online::startPlay(float)
{
    // The host's hook runs while the overlay is still in the scene; removal comes after it.
    if (onStartPlay) onStartPlay();
    removeFromParent();
    node_fight = nullptr;
}

void PlayerJoin_online::addlable(int playerNumber, const PlayerInfo& info)
{
    // The roster decides which numbers have a place; a null entry means the record is logged and
    // dropped. An existing entry is overwritten whole, so repeated updates do no harm.
    PlayerInfo* entry = logic().rosterEntry(playerNumber);
    if (!entry) {
        engine::log("No roster place %d: record not kept", playerNumber);
        return;
    }
    *entry = info;
}

void PlayerJoin_online::showLoddingMessage(bool visible, const std::string& text)
{
    messageLabel->setString(text);
    messageLabel->setVisible(visible);
}

// Goes from the inside out: room, lobby, then the connection that both requests need.
void PlayerJoin_online::leaveMatch()
{
    logic().opLeaveRoom();
    logic().opLeaveLobby();
    logic().disconnect();
}

void PlayerJoin_online::onTouchesBegan(const std::vector<engine::Touch>& touches)
{
    SceneFrame::onTouchesBegan(touches);
    if (closeButton->hasZeroWorldScale() || isButtonBusy(closeButton)) return;
    if (!closeButton->getBoundingBox().containsPoint(touchLocation)) return;
    buttonClickAction(closeButton);
    // Marks the close as requested; `goToLevel` checks this value when the half-second delay is
    // over and does nothing without it.
    closeRequested = -1;
    leaveMatch();
    scheduleOnce([this](float dt) { goToLevel(dt); }, kHandOverSeconds, kGoToLevelKey);
}

void PlayerJoin_online::goToLevel(float)
{
    if (closeRequested != -1) return;
    node_fight = nullptr;
    ScreenRoutes::goHome();
}

void PlayerJoin_online::onKeyReleased(int keyCode)
{
    SceneFrame::onKeyReleased(keyCode);
    if (keyCode != engine::kKeyBack) return;
    leaveMatch();
    node_fight = nullptr;
}
