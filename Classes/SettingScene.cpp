/*
 * Builds the settings view and turns taps on its check boxes into actions. Music and sound are
 * applied at once, while the social box only starts a login or logout that finishes later, through
 * loginDone or loginFailed. What a box should show comes from switchState, both when it is built
 * and when a tap or a failed switch has to be undone. While the spinner or the alert is showing,
 * taps are turned back.
 */
#include "SettingScene.h"

#include "FacebookBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "ViewHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kBoxX = 880;
constexpr float kMusicY = 1239;
constexpr float kSoundY = 1110;
constexpr float kSocialY = 772;

}  // namespace

bool SettingScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    createAlertPopup();
    loadingSprite.build(this);
    addScreenParticles();
    return true;
}

void SettingScene::createMainMenu()
{
    // A panel picture that cannot be created is tolerated: the boxes are still added and work
    // without it.
    if (engine::Sprite* panel = engine::Sprite::create("Setting_Front.png")) {
        panel->setPosition(kDesignCentreX, kDesignCentreY);
        applyScreenScale(panel);
        addChild(panel);
    }
    musicCheckBox = addCheckBox(kMusicTag, kMusicY, switchState(kMusicTag));
    soundCheckBox = addCheckBox(kSoundTag, kSoundY, switchState(kSoundTag));
    socialCheckBox = addCheckBox(kSocialTag, kSocialY, switchState(kSocialTag));
    engine::log("Is Facebook Login : %d", switchState(kSocialTag) ? 1 : 0);
}

// May return null, which is why the later uses of the stored boxes test for it. The tag is what
// selectedEvent and switchState identify the box by.
engine::CheckBox* SettingScene::addCheckBox(int tag, float y, bool selected)
{
    engine::CheckBox* box = engine::CheckBox::create(
        {"Setting_Off.png", "Setting_On.png", "Setting_On.png", "Setting_Off.png", "Setting_On.png"});
    if (!box) return nullptr;
    box->setPosition(kBoxX, y);
    box->setZoomScale(0);
    applyScreenScale(box);
    box->setSelected(selected);
    box->setTag(tag);
    addChild(box);
    box->addEventListener(
        [this](engine::Ref* sender, engine::CheckBox::EventType type) { selectedEvent(sender, type); });
    return box;
}

// The hooks lock the boxes and the host's close button for as long as the alert is open.
void SettingScene::createAlertPopup()
{
    AlertPopup::Hooks hooks;
    hooks.onOpen = [this] { enableDisableCloseMenu_TopBotomPanel(false); };
    hooks.onClose = [this] { enableDisableCloseMenu_TopBotomPanel(true); };
    alertPopup.createAlertPopup(this, AlertPopup::Form::Basic, hooks);
}

// The social state is asked of the bridge on each call, so the answer can change while a login or
// logout is under way.
bool SettingScene::switchState(int tag)
{
    switch (tag) {
    case kMusicTag:
        return isMusicOn;
    case kSoundTag:
        return isSoundOn;
    case kSocialTag:
        return FacebookBridge::getInstance()->isLogin();
    default:
        return false;
    }
}

void SettingScene::selectedEvent(engine::Ref* sender, engine::CheckBox::EventType eventType)
{
    auto* box = dynamic_cast<engine::CheckBox*>(sender);
    if (!box) return;
    if (isBusy()) {
        // The tap has already flipped the box: it goes back to what holds.
        box->setSelected(switchState(box->getTag()));
        engine::log("SettingScene: box %d ignored while busy", box->getTag());
        return;
    }
    const bool selected = eventType == engine::CheckBox::EventType::Selected;
    switch (box->getTag()) {
    case kMusicTag:
        GameApplication::setMusicStatus(selected ? 1.0f : 0.0f);
        break;
    case kSoundTag:
        GameApplication::setSoundStatus(selected ? 1.0f : 0.0f);
        break;
    case kSocialTag:
        // Both calls return before the switch is complete. The box shows the tapped state
        // meanwhile, until a failed probe or endWait sets it to the real one.
        selected ? login() : logout();
        break;
    default:
        break;
    }
    playTapSound();
}

void SettingScene::enableDisableCloseMenu_TopBotomPanel(bool enabled)
{
    for (engine::CheckBox* box : {musicCheckBox, soundCheckBox, socialCheckBox})
        if (box) box->setEnabled(enabled);
    if (TopBottomPanel* panel = ViewHost::panelOf(this)) panel->enableDisableCloseMenu(enabled);
}

// Shared ending of login and logout, successful or not. The social box is set from the real login
// state: after a failed login switchState gives false and the tick disappears. The poll is stopped
// here too, so it cannot fire once the wait is over.
void SettingScene::endWait()
{
    if (socialCheckBox) socialCheckBox->setSelected(switchState(kSocialTag));
    unschedule(kLoginPollKey);
    loadingSprite.hide();
    enableDisableCloseMenu_TopBotomPanel(true);
}

// Failed logouts end here as well, with the box ticked again if the social login still holds.
void SettingScene::loginFailed() { endWait(); }

// The end of a successful login or logout. goHome comes last because it leaves this view; the
// boxes, the spinner and the poll are dealt with before it.
void SettingScene::loginDone()
{
    endWait();
    node_menu = nullptr;
    ScreenRoutes::goHome();
}

void SettingScene::displayAlertPopup(const std::string& text) { alertPopup.displayAlertPopup(text); }

void SettingScene::closeAlertPopup() { alertPopup.closeAlertPopup(); }
