#pragma once
// The screen of one spider fight. It is built with the matchmaking overlay on top (held in
// node_fight); when the overlay has found an opponent it calls updateFightPopup.
//
// The class is spread over several sources, one a concern:
//   FightScene.cpp              construction (build order), the back key
//   FightSceneHud.cpp           fighter panels, fight menu, result, leave and alert popups
//   FightSceneMenu.cpp          the fight menu's switching and its taps
//   FightSceneJoystick.cpp      the joystick
//   FightSceneResult.cpp        the result, its upload and rank request, giving up, leaving
//   FightScenePlaceholders.cpp  what the fight itself will do, not built yet
#include <array>
#include <string>
#include <vector>

#include "AlertPopup.h"
#include "LoadingSpinner.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "platform/engine/Http.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"

class SneakyJoystick;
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

    // The overlay has found an opponent: the fight begins.
    void updateFightPopup();
    void usePotions(int playerNumber);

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
    engine::MenuItemImage* addFightButton(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, int tag, bool withAction);
    bool addResultRow(engine::Node* panel, const std::string& caption, float y, const std::string& value,
                      engine::Label*& captionLabel, engine::Label*& valueLabel);
    void addMatchmakingOverlay();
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
};
