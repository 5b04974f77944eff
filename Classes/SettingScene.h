#pragma once
// The settings view (menu view 11, and laid over the care screen): music, sound effects and the
// social login, three check boxes on one panel. A host builds it and keeps it in node_menu.
// The account switch behind the social box lives in SettingSceneAccount.cpp.
#include "AlertPopup.h"
#include "LoadingSpinner.h"
#include "SceneFrame.h"
#include "ServerRequests.h"
#include "platform/engine/Widget.h"

class SettingScene : public SceneFrame {
public:
    static constexpr int kMusicTag = 1;
    static constexpr int kSoundTag = 2;
    static constexpr int kSocialTag = 3;

    bool init() override;
    const char* className() const override { return "SettingScene"; }

    void createMainMenu();
    void createAlertPopup();
    void selectedEvent(engine::Ref* box, engine::CheckBox::EventType eventType);
    // The three boxes and the close button of the host's panel, together.
    void enableDisableCloseMenu_TopBotomPanel(bool enabled);
    void loginFailed();
    void loginDone();
    void displayAlertPopup(const std::string& text);
    void closeAlertPopup();
    void login();
    void logout();

    // The account switch, step by step: each reply starts the next step or ends the wait.
    void onLoginProbeResponse(const engine::HttpResponse& response);
    void startUpdateBeforeLoginData();
    void onStartUpdateBeforeLoginDataFetchCompleted(const engine::HttpResponse& response);
    void loginLogoutScheduler();
    void startGetAfterLoginData();
    void onStartGetAfterLoginDataFetchCompleted(const engine::HttpResponse& response);
    void onLogoutProbeResponse(const engine::HttpResponse& response);
    void startUpdateBeforeLogoutData();
    void onStartUpdateBeforeLogoutDataFetchCompleted(const engine::HttpResponse& response);
    void startGetAfterLogoutData();
    // The device's record made the game's (or not): the end of the logout.
    void onStartGetAfterLogoutDataFetchCompleted(bool entered);
    bool isLoginPollRunning() const { return isScheduled(kLoginPollKey); }

    engine::CheckBox* getMusicCheckBox() const { return musicCheckBox; }
    engine::CheckBox* getSoundCheckBox() const { return soundCheckBox; }
    engine::CheckBox* getSocialCheckBox() const { return socialCheckBox; }
    LoadingSpinner& getLoadingSprite() { return loadingSprite; }
    const AlertPopup& getAlertPopup() const { return alertPopup; }

protected:
    SettingScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    static constexpr const char* kLoginPollKey = "loginLogoutScheduler";

    engine::CheckBox* addCheckBox(int tag, float y, bool selected);
    // What the box of `tag` stands for right now.
    static bool switchState(int tag);
    bool isBusy() const { return loadingSprite.isShowing() || alertPopup.isOpen(); }
    void endWait();

    using ReplyHandler = void (SettingScene::*)(const engine::HttpResponse&);
    void startWait(ReplyHandler probeReply);
    // False, with the offline alert shown and the wait ended, when the device is offline.
    bool probeAnswered(const engine::HttpResponse& response);
    void abandonLogin(const char* reason);

    // What the social login writes into the profile, as it was before it.
    struct SocialFields {
        std::string name, photo, online_id;
    };

    engine::CheckBox* socialCheckBox = nullptr;
    engine::CheckBox* musicCheckBox = nullptr;
    engine::CheckBox* soundCheckBox = nullptr;
    LoadingSpinner loadingSprite;
    AlertPopup alertPopup;
    SocialFields beforeLogin;
    int loginPollRuns = 0;
};
