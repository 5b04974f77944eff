#pragma once
// The screen of one spider fight. It is built with the matchmaking overlay on top (held in
// node_fight); when the overlay has found an opponent it calls updateFightPopup.
//
// The class is spread over several sources, one a concern:
//   FightScene.cpp              construction (build order), the per-frame step, the back key
//   FightSceneSetup.cpp         the fighters placed when the fight begins
//   FightSceneMovement.cpp      walking, near mode and ring-out between exchanges
//   FightSceneExchange.cpp      the meeting and the punch race
//   FightSceneDial.cpp          the hit dial, the damage, the jump back and the reset
//   FightScenePotions.cpp       potions, the local player's and the opponent's
//   FightSceneRobot.cpp         the robot opponent
//   FightSceneHud.cpp           fighter panels, fight menu, result, leave and alert popups
//   FightSceneMenu.cpp          the fight menu's switching and its taps
//   FightSceneJoystick.cpp      the joystick
//   FightSceneResult.cpp        the result, its upload and rank request, giving up, leaving
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AlertPopup.h"
#include "ExchangeSync.h"
#include "LoadingSpinner.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "platform/engine/Http.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SneakyJoystick;
struct DialStopEvent;
struct MeetingEvent;
struct PotionEvent;
struct PunchEvent;
struct PlayerInfo;
struct SpiderData;
class SneakyJoystickSkinnedBase;

class FightScene : public SceneFrame {
public:
    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "FightScene"; }

    // HUD sides: the local fighter's widgets, then the opponent's.
    static constexpr int kLocalSide = 0;
    static constexpr int kOpponentSide = 1;
    // Indices into fightButtons, and the tags mainMenuAction dispatches on.
    static constexpr int kPotionButton = 0;
    static constexpr int kPunchButton = 1;
    static constexpr int kLeaveButton = 2;
    static constexpr int kJumpButton = 3;
    static constexpr int kOpponentPotionCounter = 4;
    static constexpr int kPotionTag = 1;
    static constexpr int kPunchTag = 2;
    static constexpr int kLeaveTag = 3;
    static constexpr int kJumpTag = 4;
    static constexpr int kCancelTag = 1;
    static constexpr int kYesTag = 2;
    static constexpr int kResultNextTag = 1;
    static constexpr float kNameWidthLimit = 295;

    // Building, in the order init runs them.
    bool createFightPopup();
    void createJoyStick();
    void createHitDialPopup();
    bool createWinLosePopup();
    bool createAlertPopup();
    bool createLeaveFightPopup();

    // The HUD of one side (kLocalSide or kOpponentSide).
    void showFighterNames(int side, const std::string& playerName, const std::string& spiderName);
    void showStrength(int side, int32_t strength, int32_t maxStrength);

    // The fight menu and the joystick on or off, within the fight's rules.
    void enableDisableMainMenu(bool on);
    void mainMenuAction(engine::Ref* sender);

    void displayAlertPopup(const std::string& text);
    void closeAlertPopup();
    void alertMenuAction(engine::Ref* sender) { alertPopup.alertMenuAction(sender); }
    void displayLeaveFightPopup(const std::string& text);
    void closeLeaveFightPopup();
    void leaveFightMenuAction(engine::Ref* sender);
    void winLoseMenuAction(engine::Ref* sender);

    // The fight is decided (1 won, 2 lost): counted, saved, uploaded, then the result popup.
    void displayWinLosePopup(int result);
    void onUpdateDataFetchCompleted(const engine::HttpResponse& response);
    void onFightRankFetched(const engine::HttpResponse& response);
    void displayWinLosePopup1();

    // The overlay has found an opponent: the fighters are placed and the per-frame step starts.
    void updateFightPopup();
    // The per-frame step: the robot, the relay, the other device's events, then movement.
    void update(float dt) override;
    // One movement step between exchanges.
    void updatePlayerInfo();

    // The exchange and the robot, which the per-frame step and movement hand over to.
    void playRobot();
    void meetSpidersComplete(bool jumped);
    void jumpSpidersForAtteck(bool jumped);
    void jumpRobotSpidersForAtteck(bool jumped);
    // The jump hit; the argument is the jumper's number.
    void pointMinusAfterJump(int jumperNr);
    // The pose, 1.2 s after a meeting: the punch race begins.
    void monoFightStart(float dt);
    void punchActionCompelted();
    void displayHitDialPopup();
    void startHitDial();
    void hitDialComplete();
    void fightStart();
    void fightComplete();
    void afterFightCompleteResetAll();
    void usePotions(int playerNumber);
    void stopRobotPlay(float dt);
    void checkConditionForOutside(float dt);
    void robotStartHitDial(float dt);
    void usePotionsRobot();

    // The other device's exchange events: each counts only when it is the opponent's, in range
    // and in its place in the exchange. One of a later exchange than ours answers false: it
    // waits, at the front of its queue, until this device has reset its own exchange. The
    // meeting lands its spider where the sender put it, ours just below.
    bool receiveMeeting(const MeetingEvent& meeting);
    bool receivePunch(const PunchEvent& punch);
    bool receiveHitDial(const DialStopEvent& stop);
    bool receivePotion(const PotionEvent& potion);

    // The fighters, index = player number - 1 (null when there is no such player).
    engine::Sprite* spiderSprite(int playerNumber) const;
    skeleton::SkeletonAnimation* spiderAnimation(int playerNumber) const;
    // The opponent of the local player (2 for 1, 1 for 2), 0 when the local number is neither.
    int32_t opponentNr() const;
    // Player 1 or 2 is a robot or has dropped out of the room.
    bool hasRobotOrInactivePlayer() const;
    // Joystick touch off, dimmed, its stick back in the middle.
    void switchJoystickOff();
    // The joystick's four pictures at one opacity (its touch is switched separately).
    void setJoystickOpacity(uint8_t opacity);

    // The HUD layer: fighter panels, fight menu and, later, the spiders.
    engine::Node* arenaNode = nullptr;
    std::array<engine::Sprite*, 2> fighterPanels{};
    std::array<engine::Sprite*, 2> lifeBarBacks{};
    std::array<engine::ProgressTimer*, 2> lifeBars{};
    std::array<engine::Label*, 2> strengthLabels{};
    std::array<engine::Label*, 2> playerNameLabels{};
    std::array<engine::Label*, 2> spiderNameLabels{};
    std::vector<engine::RefPtr<engine::MenuItemImage>> fightButtons;
    engine::Menu* fightMenu = nullptr;
    engine::Label* potionLabel = nullptr;
    engine::Label* opponentPotionLabel = nullptr;
    int32_t potionsLeft = 0;
    int32_t opponentPotionsLeft = 0;

    // The result popup (shown when the fight is decided).
    PopupFrame resultPopup;
    engine::Sprite* resultTitle = nullptr;
    engine::Sprite* resultLight1 = nullptr;
    engine::Sprite* resultLight2 = nullptr;
    engine::Sprite* resultSpider = nullptr;
    engine::Label* rankValueLabel = nullptr;
    engine::Sprite* rankArrow = nullptr;
    engine::Label* winsValueLabel = nullptr;
    engine::Label* pointsValueLabel = nullptr;
    engine::Label* earnPointsCaption = nullptr;
    engine::Label* earnPointsValueLabel = nullptr;
    engine::Label* earnCoinsCaption = nullptr;
    engine::Label* earnCoinsValueLabel = nullptr;
    engine::MenuItemImage* resultNextButton = nullptr;

    // The leave popup and the alert popup; isPopupOpen while either shows.
    PopupFrame leaveFightPopup;
    engine::Label* leaveFightLabel = nullptr;
    engine::MenuItemImage* leaveFightCancelItem = nullptr;
    engine::MenuItemImage* leaveFightYesItem = nullptr;
    AlertPopup alertPopup;
    bool isPopupOpen = false;
    // The last result was a win (it chooses the result sound).
    bool isFightWon = false;
    // A result or the give-up has ended the fight: nothing of it is counted again.
    bool isFightOver = false;

    SneakyJoystick* joystick = nullptr;
    SneakyJoystickSkinnedBase* joystickBase = nullptr;
    engine::Sprite* joystickFrame = nullptr;
    engine::Vec2 joystickVelocity;

    // Set when the fight begins, index = player number - 1; children of arenaNode.
    std::vector<skeleton::SkeletonAnimation*> spiderAnimations;
    std::vector<engine::Sprite*> spiderSprites;
    std::vector<float> robotSpeeds;
    engine::Rect arenaRect;
    float spiderScale = 0;
    float meetOffsetFactor = 0;
    int32_t speedFactor = 0;
    int32_t punchTarget = 0;
    // Movement: what was applied last is kept so a velocity is applied and sent once per change.
    engine::Vec2 lastSentVelocity;
    engine::Vec2 opponentVelocity;
    engine::Vec2 lastOpponentVelocity;
    int32_t localFacing = 0;     // ArenaRules::Facing
    int32_t opponentFacing = 0;  // ArenaRules::Facing
    uint32_t walkSoundId = 0;    // 0: no walking sound
    // The exchange the punch and dial events describe.
    int32_t attackerNr = 0;
    int32_t dialAngle = 0;
    int32_t dialTurns = 0;
    engine::Sprite* hitDialPin = nullptr;
    // The hit dial, built once and reused by every exchange. Stopped: its exchange goes on
    // without it until the reset closes it.
    enum class DialState { Closed, Opening, Spinning, Stopped };
    PopupFrame hitDial;
    engine::Sprite* hitDialPanel = nullptr;
    engine::Sprite* hitDialRound = nullptr;
    engine::Label* opponentHitsLabel = nullptr;
    engine::MenuItemImage* dialStopButton = nullptr;
    DialState dialState = DialState::Closed;
    // The pin runs to dialAngle by itself (a robot-driven attacker).
    bool dialScripted = false;
    uint32_t dialSoundId = 0;
    uint32_t fightSoundId = 0;
    std::vector<std::vector<int32_t>> damageTable;
    std::vector<std::vector<int32_t>> sectorTable;
    int32_t damagePercent = 0;
    int32_t punchCount = 0;
    // The two devices' exchanges in step: their numbers, the opponent's meetings, and the order of
    // hits and potions.
    ExchangeSync exchangeSync;
    // Player 2's device has completed its punches and waits for player 1's device to decide the
    // race (with dialAngle and dialTurns of its own attack).
    bool punchClaimPending = false;
    // Where the two carriers stood at the meeting, index = player number - 1.
    std::vector<engine::Vec2> meetPositions;
    bool robotEdgeCheckArmed = false;

    // What the fight's own steps set; the menu's switching reads them.
    bool isFighting = false;
    bool isExchangeRunning = false;
    bool isAggressive = false;
    engine::LayerColor* hitDialLayer = nullptr;

    engine::Sprite* backgroundSprite = nullptr;
    LoadingSpinner loadingSprite;
    ScreenParticles particles;

protected:
    FightScene() = default;
    friend class SceneFrame;

    void onKeyReleased(int keyCode) override;

private:
    bool addFighterPanel(int side);
    void addFighter(int playerNumber);
    bool isRobotDriven(int playerNumber) const;
    bool isRobotOrInactive(int playerNumber) const;
    void drainFightEvents();
    void showLowLifeBars();
    // Movement, one concern each.
    void applyLocalVelocity();
    void applyOpponentVelocity();
    void walk(engine::Sprite* carrier, const engine::Vec2& velocity);
    bool turn(int32_t& facing, const engine::Vec2& velocity, skeleton::SkeletonAnimation* animation);
    void startWalkSound();
    void stopWalkSoundWhenAllStand();
    bool meetByWalkingIn();
    void switchNearMode();
    void setNearLook(bool nearMode);
    void checkRingOut(int spiderNumber);
    void freezeForRingOut();
    bool opponentIsPerson() const;
    engine::MenuItemImage* addFightButton(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, int tag, bool withAction);
    bool addResultRow(engine::Node* panel, const std::string& caption, float y, const std::string& value,
                      engine::Label*& captionLabel, engine::Label*& valueLabel);
    bool addMatchmakingOverlay();
    void setButtonEnabled(int index, bool enabled);
    // The leave or alert popup opens (the menu goes off) or closes (it comes back).
    void popupShown(bool shown);
    void potionTapped();
    void punchTapped();
    void jumpTapped();
    void giveUpFight();
    // The first result or the give-up: true once, then the fight is over.
    bool endFight();
    void leaveMatch();
    void showLosingLook();
    void fillResultValues();
    void placeRankArrow();
    // The exchange's own steps.
    static constexpr const char* kMonoFightStartKey = "monoFightStart";
    static constexpr const char* kRobotAttackKey = "robotStartHitDial";
    static constexpr const char* kPunchClaimKey = "punchClaimUnanswered";
    // The local fighter's stored spider (a scratch record, logged, when the number names none).
    static SpiderData& fightingSpider();
    void queueFightingAnimations(int allFourPlayer);
    void jumpOnto(int jumper, int standing, float side, bool jumped);
    // Player 1's device decides a punch race against a person; player 2's while player 1 is away.
    bool decidesPunchRace() const;
    void claimPunches();
    void claimUnanswered(float dt);
    // The race is decided: the dial opens for the attacker's exchange.
    void openDialFor(int32_t attacker, int32_t angle, int32_t turns);
    static constexpr int kFrontZOrder = 5;
    void bringToFront(int front, int back);
    void lockTogether(int front, int back);
    void runLifeBarDown(int side, const PlayerInfo& fighter, float seconds, std::function<void()> then);
    bool isDialOpen() const;
    void spinToTheRobotsAngle();
    void finishDialOfDroppedAttacker();
    void jumpBack();
    void rearmEdgeCheck();
    void scheduleRobotAttack();
    // A result or the give-up: no timer, spin or looping sound of the exchange runs on.
    void stopExchange();
};
