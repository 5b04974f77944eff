/*
 * Runs a real alert popup on a scene and checks which buttons show, what a tap does and when the
 * alert counts as closed. buildScreen ties the alert's open and close hooks to a panel's close
 * button, so that button's enabled state tells whether the hooks ran. Picture sizes and screen
 * globals have to be set before buildScreen, because the layout is read from the finished popup. A
 * shown alert is mostly given 0.25 seconds to grow before it is tapped, and the same time to
 * shrink afterwards.
 */
#include "AlertPopup.h"
#include "GameData.h"
#include "platform/engine/Pictures.h"
#include "support/ScreenHelpers.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine::test;

constexpr float kPanelWidth = 1000;

class AlertPopupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        engine::Pictures::get().setSize("Sell_Popup.png", kPanelWidth, 700);
    }

    // A screen with a panel, whose alert locks the panel while it shows.
    void buildScreen(AlertPopup::Form form, AlertPopup::Hooks extra = {})
    {
        engine::Scene* scene = engine::Scene::create();
        host = engine::Layer::create();
        scene->addChild(host);
        panel = TopBottomPanel::create(1);
        host->addChild(panel, TopBottomPanel::kZOrder);
        // Both hooks are overwritten here, so an onOpen or onClose passed in extra would be lost;
        // tests may set the other hooks only.
        extra.onOpen = [this] { panel->enableDisableCloseMenu(false); };
        extra.onClose = [this] { panel->enableDisableCloseMenu(true); };
        ASSERT_TRUE(alert.createAlertPopup(host, form, std::move(extra)));
        runScene(scene);
    }

    // A hidden button is expected at scale 0, so its scale, not its visible flag, tells whether it
    // shows.
    static bool shown(engine::Node* item) { return item->getScale() > 0; }

    engine::Layer* host = nullptr;
    TopBottomPanel* panel = nullptr;
    AlertPopup alert;
};

TEST_F(AlertPopupTest, BasicFormShowsLocksAndClosesAnimated)
{
    buildScreen(AlertPopup::Form::Basic);
    EXPECT_FALSE(alert.isOpen());
    EXPECT_EQ(alert.getAlertLayer()->getLocalZOrder(), 5001);
    EXPECT_EQ(alert.getAlertLayer()->getOpacity(), 200);
    // The popup sits in the middle of a 1080 x 1920 screen. The label's place is inside the panel:
    // half of 1000, and 0.58 of 700, which is 406.
    EXPECT_EQ(alert.getAlertPopup()->getPosition(), engine::Vec2(540, 960));
    EXPECT_EQ(alert.getAlertLabel()->getPosition(), engine::Vec2(500, 700 * 0.58f));
    EXPECT_EQ(alert.getCancelItem(), nullptr);

    alert.displayAlertPopup("Please Check Your\nInternet Connection.");
    EXPECT_TRUE(alert.isOpen());
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());
    EXPECT_EQ(alert.getAlertLabel()->getString(), "Please Check Your\nInternet Connection.");
    advance(0.25);
    EXPECT_FLOAT_EQ(alert.getAlertPopup()->getScale(), 1);

    tapAndStep(alert.getContinueItem());
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);
    // The close hook runs at the tap, ahead of the shrinking, so the panel is already unlocked
    // while isOpen still says true.
    EXPECT_TRUE(panel->getCloseItem()->isEnabled());
    EXPECT_TRUE(alert.isOpen());  // the dimming waits for the panel to shrink
    advance(0.25);
    EXPECT_FALSE(alert.isOpen());
    EXPECT_FLOAT_EQ(alert.getAlertPopup()->getScale(), 0);
}

TEST_F(AlertPopupTest, SecondContinueTapDuringThePulseIsIgnored)
{
    int continued = 0;
    buildScreen(AlertPopup::Form::Basic, {.onContinue = [&] { ++continued; }});
    alert.displayAlertPopup("one");
    advance(0.25);
    tapAndStep(alert.getContinueItem());
    alert.displayAlertPopup("two");  // shown again at once, Continue still pulsing
    advance(0.25);
    tapAndStep(alert.getContinueItem());
    EXPECT_EQ(continued, 1);
    // Neither the shrinking begun by the first tap nor the ignored second tap may close the alert
    // that was shown again.
    EXPECT_TRUE(alert.isOpen());
    EXPECT_EQ(alert.getAlertLabel()->getString(), "two");
}

struct ModeCase {
    int mode;
    bool continueShown, cancelShown, buyShown, mailboxShown;
    // Compared in each row, even where Continue is hidden.
    float continueX;
};

TEST_F(AlertPopupTest, ExtendedModesRevealTheirButtons)
{
    buildScreen(AlertPopup::Form::Extended);
    // The rows run on one alert that is not closed in between, so their order matters: 99 has to
    // look like the kBuyConfirmation row before it.
    const ModeCase cases[] = {
        {AlertPopup::kMailboxFull, true, false, false, true, kPanelWidth * 0.72f},
        {AlertPopup::kMessage, true, false, false, false, kPanelWidth * 0.5f},
        {AlertPopup::kBuyConfirmation, false, true, true, false, kPanelWidth * 0.5f},
        {99, false, true, true, false, kPanelWidth * 0.5f},  // keeps the previous showing
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        alert.displayAlertPopup("text", c.mode);
        EXPECT_EQ(shown(alert.getContinueItem()), c.continueShown);
        EXPECT_EQ(shown(alert.getCancelItem()), c.cancelShown);
        EXPECT_EQ(shown(alert.getBuyItem()), c.buyShown);
        EXPECT_EQ(shown(alert.getMailboxItem()), c.mailboxShown);
        EXPECT_FLOAT_EQ(alert.getContinueItem()->getPositionX(), c.continueX);
    }
    EXPECT_FLOAT_EQ(alert.getCancelItem()->getPositionX(), kPanelWidth * 0.28f);
    EXPECT_FLOAT_EQ(alert.getMailboxItem()->getPositionX(), kPanelWidth * 0.28f);
}

TEST_F(AlertPopupTest, BuyClosesAtOnceSoAFollowingAlertStaysOpen)
{
    int bought = 0;
    // The hook shows a new alert from inside the purchase. The first must be closed by then, or
    // its late closing would take the new one down.
    buildScreen(AlertPopup::Form::Extended, {.onBuy = [&] {
                    ++bought;
                    alert.displayAlertPopup("Mailbox is full", AlertPopup::kMailboxFull);
                }});
    alert.displayAlertPopup("Buy this spider?", AlertPopup::kBuyConfirmation);
    advance(0.25);
    tapAndStep(alert.getBuyItem());
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);
    // Twice the time a closing takes, so a leftover one would have shown by now.
    advance(0.5);
    EXPECT_TRUE(alert.isOpen());
    EXPECT_FALSE(panel->getCloseItem()->isEnabled());
    EXPECT_TRUE(shown(alert.getMailboxItem()));
    EXPECT_FALSE(shown(alert.getBuyItem()));
}

TEST_F(AlertPopupTest, MailboxButtonPulsesAndHandsOverWithTheAlertOpen)
{
    int mailbox = 0;
    buildScreen(AlertPopup::Form::Extended, {.onMailbox = [&] { ++mailbox; }});
    alert.displayAlertPopup("Mailbox is full", AlertPopup::kMailboxFull);
    advance(0.25);
    tapAndStep(alert.getMailboxItem());
    EXPECT_EQ(mailbox, 1);
    // Unlike Continue, this button leaves the alert open, so the next display changes an alert
    // that is already showing.
    EXPECT_TRUE(SceneFrame::isButtonBusy(alert.getMailboxItem()));
    EXPECT_TRUE(alert.isOpen());

    // Cancel shares Continue's tag and closes.
    alert.displayAlertPopup("Buy?", AlertPopup::kBuyConfirmation);
    advance(0.25);
    tapAndStep(alert.getCancelItem());
    advance(0.25);
    EXPECT_FALSE(alert.isOpen());
    EXPECT_TRUE(panel->getCloseItem()->isEnabled());
}

TEST_F(AlertPopupTest, HiddenAlertButtonsTakeNoTaps)
{
    int bought = 0;
    buildScreen(AlertPopup::Form::Extended, {.onBuy = [&] { ++bought; }});
    // The tap's result is not asserted, since the tap should reach nothing; the count at the end
    // decides.
    tapAndStep(alert.getBuyItem());  // closed popup
    alert.displayAlertPopup("note", AlertPopup::kMessage);
    advance(0.25);
    tapAndStep(alert.getBuyItem());  // at scale 0 in this mode
    EXPECT_EQ(bought, 0);
}

TEST_F(AlertPopupTest, TallScreenDimmingCoversTheWholeWindow)
{
    // Set before buildScreen, which creates the dimming for the current screen.
    isiPhoneX = true;
    CurscreenSize = {1080, 2340};
    buildScreen(AlertPopup::Form::Basic);
    EXPECT_EQ(alert.getAlertLayer()->getOpacity(), 0);
    auto* frameDimming = dynamic_cast<engine::LayerColor*>(alert.getAlertLayer()->getChildren().front());
    ASSERT_NE(frameDimming, nullptr);
    EXPECT_EQ(frameDimming->getOpacity(), 200);
    EXPECT_EQ(frameDimming->getContentSize(), engine::Size(1080, 2340));
    // The window is 420 taller than 1920, so the dimming starts 210 below the layer's origin and
    // reaches 210 above its top.
    EXPECT_EQ(frameDimming->getPosition(), engine::Vec2(0, -210));
}

}  // namespace
