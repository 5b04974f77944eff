/*
 * Drives the settings panel through real taps and direct calls, then checks its three check boxes
 * against the global switches, the stored keys, the audio volumes and a scripted social backend.
 * Tests open the panel from the menu hub or over the care screen and reach it through the shared
 * node_menu. Because those switches are globals, each test sets the ones it depends on before
 * opening the scene. The later tests cover the busy states: what events do while a spinner or
 * alert is up, how the lock spreads to the host's panel, and how a login wait ends.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GameApplication.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "SettingScene.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/social/Social.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenHelpers.h"

namespace {

using namespace engine::test;
using EventType = engine::CheckBox::EventType;

class SettingSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the scripted backend and the log
        // capture live entirely inside its lifetime.
        HomeFlowsFixture::SetUp();
        social::Plugin::get().setBackend(socialBackend);
        engine::Log::startCapture();
    }
    void TearDown() override
    {
        engine::Log::stopCapture();
        HomeFlowsFixture::TearDown();
    }

    SettingScene* openFromHub()
    {
        runScene(MenuScene::createScene(MenuView::kSettings));
        return view();
    }
    // Takes the longer route: it needs a spider before entering the care screen, then taps that
    // screen's own settings button and steps on before reading the panel.
    SettingScene* openOverCareScreen()
    {
        addSpider(201);
        ScreenRoutes::goToCareScreen(1);
        step();
        tapAndStep(findByPicture("Eating_Setting.png"));
        step(30);
        return view();
    }
    // Gives null when node_menu is empty or holds another kind of node, so a panel that failed to
    // open shows up as a null pointer.
    static SettingScene* view() { return dynamic_cast<SettingScene*>(node_menu.get()); }
    static std::vector<engine::CheckBox*> boxes(SettingScene* settings)
    {
        return {settings->getMusicCheckBox(), settings->getSoundCheckBox(), settings->getSocialCheckBox()};
    }
    // Needs at least one effect to have been played already, since back() on an empty list is
    // undefined.
    static float lastTapVolume() { return audio::AudioEngine::get().callsOf("playEffect").back().volume; }

    // Initialised with the fixture object, so it exists by the time SetUp hands it to the plugin.
    std::shared_ptr<social::ScriptedSocial> socialBackend = std::make_shared<social::ScriptedSocial>();
};

TEST_F(SettingSceneTest, TheBoxesShowTheSwitchesAsTheyStand)
{
    struct Case {
        bool music, sound, loggedIn;
    };
    // Between them the two rows show every box both on and off, and music always differs from the
    // other two, so a music box wired to another switch would fail.
    for (const Case c : {Case{false, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(c.music);
        isMusicOn = c.music;
        isSoundOn = c.sound;
        socialBackend->setLoggedIn(c.loggedIn);
        // Drops earlier lines so that only a message logged by this opening can satisfy the check
        // below.
        engine::Log::clear();
        SettingScene* settings = openFromHub();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->getMusicCheckBox()->isSelected(), c.music);
        EXPECT_EQ(settings->getSoundCheckBox()->isSelected(), c.sound);
        EXPECT_EQ(settings->getSocialCheckBox()->isSelected(), c.loggedIn);
        EXPECT_TRUE(engine::Log::contains(c.loggedIn ? "Is Facebook Login : 1" : "Is Facebook Login : 0"));
        EXPECT_EQ(screens::panelIn()->getTitleLabel()->getString(), "Setting");
        EXPECT_FALSE(settings->getLoadingSprite().isShowing());
    }
}

TEST_F(SettingSceneTest, TogglingMusicAndSoundSetsTheGlobalTheKeyAndTheVolume)
{
    struct Case {
        const char* key;
        bool* global;
        std::function<engine::CheckBox*(SettingScene*)> box;
        std::function<float()> volume;
        float onVolume;
    };
    audio::AudioEngine& audio = audio::AudioEngine::get();
    const Case cases[] = {
        {"isMusicOn", &isMusicOn, [](SettingScene* s) { return s->getMusicCheckBox(); },
         [&audio] { return audio.getBackgroundMusicVolume(); }, 0.2f},
        {"isSoundOn", &isSoundOn, [](SettingScene* s) { return s->getSoundCheckBox(); },
         [&audio] { return audio.getEffectsVolume(); }, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Both switches go off before the scene opens, so the box starts unselected and the first
        // tap must turn it on. The reset sits inside the loop because each case ends with its
        // switch on.
        GameApplication::setMusicStatus(0.0f);
        GameApplication::setSoundStatus(0.0f);
        SettingScene* settings = openFromHub();
        engine::CheckBox* box = c.box(settings);
        for (const bool on : {true, false, true}) {
            tapAndStep(box);
            EXPECT_EQ(box->isSelected(), on);
            EXPECT_EQ(*c.global, on);
            // The default is the opposite of the expected value, so a key that was never written
            // fails: with on true, a missing key would read as false.
            EXPECT_EQ(engine::KeyValueStore::get().getBool(c.key, !on), on);
            EXPECT_FLOAT_EQ(c.volume(), on ? c.onVolume : 0.0f);
        }
    }
}

TEST_F(SettingSceneTest, SwitchingTheSoundOffSilencesItsOwnTap)
{
    GameApplication::setSoundStatus(1.0f);
    SettingScene* settings = openFromHub();
    // Baseline taken after opening, so only the tap on the box is counted.
    const size_t taps = effectCount("tap_button.mp3");
    tapAndStep(settings->getSoundCheckBox());
    EXPECT_EQ(effectCount("tap_button.mp3"), taps + 1);
    // The effect is still requested, but at volume 0, which means the switch takes hold before the
    // tap sound plays. The second tap shows the same order in reverse: it is already heard at 0.5.
    EXPECT_FLOAT_EQ(lastTapVolume(), 0.0f);
    tapAndStep(settings->getSoundCheckBox());
    EXPECT_FLOAT_EQ(lastTapVolume(), 0.5f);
}

TEST_F(SettingSceneTest, EventsWhileBusyOrUnderTheAlertSwitchNothingAndTheBoxShowsWhatHolds)
{
    const std::vector<std::pair<const char*, std::function<void(SettingScene*)>>> busyStates = {
        {"spinner", [](SettingScene* s) { s->getLoadingSprite().show(); }},
        {"alert", [](SettingScene* s) { s->displayAlertPopup("Please Check Your\nInternet Connection."); }},
    };
    for (const auto& [what, makeBusy] : busyStates) {
        SCOPED_TRACE(what);
        GameApplication::setMusicStatus(1.0f);
        GameApplication::setSoundStatus(1.0f);
        socialBackend->setLoggedIn(false);
        SettingScene* settings = openFromHub();
        makeBusy(settings);
        step(30);
        // Counted once the busy state has settled, so sounds from opening the scene or the alert
        // don't matter.
        const size_t taps = effectCount("tap_button.mp3");
        for (engine::CheckBox* box : boxes(settings)) {
            // What a tap that reached the box would do: flip it, then report.
            box->setSelected(!box->isSelected());
            // Calling the handler directly bypasses the disabled boxes and tests its own guard.
            // Music starts on, so it is flipped to off and reported as Unselected; the handler
            // must then put the box back to on.
            settings->selectedEvent(box, box->isSelected() ? EventType::Selected : EventType::Unselected);
        }
        EXPECT_TRUE(isMusicOn);
        EXPECT_TRUE(isSoundOn);
        EXPECT_TRUE(settings->getMusicCheckBox()->isSelected());
        EXPECT_TRUE(settings->getSoundCheckBox()->isSelected());
        EXPECT_FALSE(settings->getSocialCheckBox()->isSelected());
        // The social box was reported as Selected while logged out, which would otherwise be a
        // request to log in.
        EXPECT_TRUE(socialBackend->logins().empty());
        EXPECT_EQ(effectCount("tap_button.mp3"), taps);
    }
}

TEST_F(SettingSceneTest, TheLockReachesTheBoxesAndTheHostsOwnPanel)
{
    const std::vector<std::pair<const char*, std::function<SettingScene*()>>> hosts = {
        {"menu hub", [this] { return openFromHub(); }},
        {"care screen", [this] { return openOverCareScreen(); }},
    };
    for (const auto& [what, open] : hosts) {
        SCOPED_TRACE(what);
        SettingScene* settings = open();
        ASSERT_NE(settings, nullptr);
        TopBottomPanel* panel = screens::panelIn();
        EXPECT_EQ(panel->getTitleLabel()->getString(), "Setting");
        // Ends on true, so the alert below starts from an unlocked panel and the disabled close
        // item can only come from the alert.
        for (const bool enabled : {false, true}) {
            settings->enableDisableCloseMenu_TopBotomPanel(enabled);
            for (engine::CheckBox* box : boxes(settings)) EXPECT_EQ(box->isEnabled(), enabled);
            EXPECT_EQ(panel->getCloseItem()->isEnabled(), enabled);
        }
        // The alert holds the lock while it shows; Continue lets go of it.
        settings->displayAlertPopup("Please Check Your\nInternet Connection.");
        step(30);
        EXPECT_FALSE(panel->getCloseItem()->isEnabled());
        tapAndStep(settings->getAlertPopup().getContinueItem());
        step(30);
        EXPECT_FALSE(settings->getAlertPopup().isOpen());
        EXPECT_TRUE(panel->getCloseItem()->isEnabled());
        EXPECT_TRUE(settings->getSocialCheckBox()->isEnabled());
    }
}

TEST_F(SettingSceneTest, TheEndsOfAWaitUnlockAndShowTheRealLoginState)
{
    socialBackend->setLoggedIn(false);
    SettingScene* settings = openFromHub();
    // Builds the state of a pending login by hand: spinner up, everything locked, and the box
    // already ticked although the backend is logged out.
    settings->getLoadingSprite().show();
    settings->enableDisableCloseMenu_TopBotomPanel(false);
    settings->getSocialCheckBox()->setSelected(true);
    settings->loginFailed();
    // The tick is taken back because the box follows the backend, which still says logged out.
    EXPECT_FALSE(settings->getSocialCheckBox()->isSelected());
    EXPECT_FALSE(settings->getLoadingSprite().isShowing());
    EXPECT_TRUE(settings->getSocialCheckBox()->isEnabled());
    EXPECT_TRUE(screens::panelIn()->getCloseItem()->isEnabled());
    // A failed login leaves the panel open, so the same scene can be used for the successful
    // ending.
    EXPECT_EQ(node_menu.get(), settings);

    settings->loginDone();
    // The panel is gone after this step, so settings must not be used past this point.
    step();
    EXPECT_EQ(node_menu.get(), nullptr);
    EXPECT_NE(runningLayer<MatchesBoxScene>(), nullptr);
}

}  // namespace
