/*
 * Shows the gift overlay and carries out the player's answer. createMainMenu settles the reward
 * and whether it is offered, and the picture, text and visible buttons follow from those two. Taps
 * reach mainMenuAction, which chooses by the button's tag; accept then credits counters or ships a
 * mailbox row. Both ways change memory first, then write the dates, and end in one save that
 * carries everything before close removes the overlay.
 */
#include "DailyGiftScene.h"

#include "GameApplication.h"
#include "GameCatalogues.h"
#include "ScreenRoutes.h"
#include "ShopRules.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr float kPicturePanelY = 660;
constexpr float kLabelFontSize = 64;
constexpr float kLabelHeightPart = 0.55f;
constexpr float kLabelLimit = 780;
constexpr float kItemPictureY = 50;
constexpr float kSpiderY = 20;
constexpr float kSpiderScale = 0.55f;
constexpr float kButtonY = 768;
constexpr float kCentreX = 540;
// The left and right places lie 205.2 to either side of the centre at 540.
constexpr float kLeftX = 334.8f;
constexpr float kRightX = 745.2f;
constexpr float kCreatedLeftX = 302.4f;
constexpr int32_t kSpiderdexAchievement = 2;
constexpr int32_t kHabitatItemAchievement = 5;

const char* const kNotOffered = "Check back tomorrow for a\nnew gift!";
const char* const kMailboxFull = "Your Mailbox is full, any\nshippable gifts you find\ncannot be accepted.";

}  // namespace

DailyGiftScene::DailyGiftScene(bool isDaily) : daily(isDaily) { isDailyGift = isDaily; }

DailyGiftScene* DailyGiftScene::create(bool isDaily) { return SceneFrame::createLayer<DailyGiftScene>(isDaily); }

bool DailyGiftScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    // createMainMenu returns early without its panel picture, and a null rewardPanel is how that
    // failure shows here.
    if (!rewardPanel) return false;
    addScreenParticles();
    return true;
}

void DailyGiftScene::createMainMenu()
{
    rewardPanel = engine::Sprite::create("DailyGift_Panel.png");
    if (!rewardPanel) return;
    rewardPanel->setPosition(kDesignCentreX, kDesignCentreY);
    addChild(rewardPanel);
    const engine::Size& size = rewardPanel->getContentSize();
    rewardPicturePanel = engine::Sprite::create("DailyGift_Small_Popup.png");
    // An empty sprite stands in for a missing picture, so the code below can use
    // rewardPicturePanel without a null test.
    if (!rewardPicturePanel) rewardPicturePanel = engine::Sprite::create();
    rewardPicturePanel->setPosition(size.width / 2, kPicturePanelY);
    // Scale 0 keeps the small panel hidden until addRewardPicture has something to put in it.
    rewardPicturePanel->setScale(0);
    rewardPanel->addChild(rewardPicturePanel);

    // The reward is settled even when it will not be offered; the test of offered in accept keeps
    // it from being given.
    reward = daily ? DailyGift::todaysDraw() : DailyGift::draw();
    offered = !(daily && DailyGift::isTakenToday());
    if (offered) addRewardPicture();

    rewardLabel = createLabel(offered ? DailyGift::message(reward) : kNotOffered, kLabelFontSize);
    rewardLabel->setTextColor(kPopupTextColour);
    rewardLabel->setAlignment(engine::TextHAlignment::Center);
    rewardLabel->setPosition(size.width / 2, size.height * kLabelHeightPart);
    fitLabelWidth(rewardLabel, kLabelLimit);
    rewardPanel->addChild(rewardLabel);

    const struct {
        const char* picture;
        int tag;
        // The rows must stand in the order of the Button values, because showButtons uses those to
        // index rewardItems. The two rows with kCloseTag differ in picture but act alike when
        // tapped.
        float x;
    } buttons[] = {{"DailyGift_Accept.png", kAcceptTag, kCentreX},
                   {"Add_Friend_Continue.png", kCloseTag, kCentreX},
                   {"DailyGift_Nothanks.png", kCloseTag, kCreatedLeftX},
                   {"SpiderMart_Mailbox.png", kMailboxTag, kCreatedLeftX}};
    rewardMenu = engine::Menu::create();
    rewardMenu->setPosition(0, 0);
    for (size_t index = 0; index < rewardItems.size(); ++index) {
        const engine::MenuCallback onTap = [this](engine::Ref* sender) { mainMenuAction(sender); };
        engine::MenuItemImage* item =
            createButton(buttons[index].picture, buttons[index].tag, {buttons[index].x, kButtonY}, onTap);
        // Each button is made hidden; the showButtons call at the end picks those that appear and
        // moves them into place.
        item->setScale(0);
        rewardItems[index] = item;
        rewardMenu->addChild(item);
    }
    // The menu is a child of the layer and not of the panel, so the button positions are measured
    // in the layer.
    addChild(rewardMenu);

    if (!offered)
        showButtons({{kContinue, kCentreX}});
    else if (DailyGift::isShipped(reward))
        showButtons({{kNoThanks, kLeftX}, {kAccept, kRightX}});
    else
        showButtons({{kAccept, kCentreX}});
}

void DailyGiftScene::addRewardPicture()
{
    const float centreX = rewardPicturePanel->getContentSize().width / 2;
    engine::Node* picture = nullptr;
    // Gems, potions and coins match neither branch, so their picture stays null and the small
    // panel stays hidden. The same happens when a catalogue row or its artwork cannot be found.
    if (reward.type == DailyGift::kHabitatItem) {
        if (const HabitatShopData* row = GameCatalogues::findHabitatItem(reward.value))
            if ((picture = engine::Sprite::create(format("habitat_%d.png", row->itemNo))))
                picture->setPosition(centreX, kItemPictureY);
    } else if (reward.type == DailyGift::kSpider) {
        if ((picture = SpiderLooks::createAnimation(
                 SpiderLooks::atlasName(reward.value, reward.colour, kCommonSpiderType)))) {
            picture->setScale(kSpiderScale);
            picture->setPosition(centreX, kSpiderY);
        }
    }
    if (!picture) return;
    rewardPicturePanel->addChild(picture);
    rewardPicturePanel->setScale(1);
}

void DailyGiftScene::showButtons(std::initializer_list<std::pair<Button, float>> shown)
{
    // Hiding all buttons first lets this be called again: after a refusal only the new pair is
    // visible, and Accept is gone.
    for (engine::MenuItemImage* item : rewardItems) item->setScale(0);
    for (const auto& [button, x] : shown) {
        rewardItems[button]->setScale(1);
        rewardItems[button]->setPositionX(x);
    }
}

void DailyGiftScene::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    playTapSound();
    switch (button->getTag()) {
    // Continue and No thanks both land here. After a refused daily gift the day was already
    // written, and writing today's date again changes nothing; outside the daily mode closing
    // writes nothing.
    case kCloseTag:
        // A declined gift uses up the day.
        if (daily) DailyGift::writeDailyReward();
        close();
        break;
    case kMailboxTag:
        node_menu = nullptr;
        ScreenRoutes::goToMenu(MenuView::kMailbox);
        break;
    case kAcceptTag:
        accept();
        break;
    default:
        break;
    }
}

void DailyGiftScene::accept()
{
    if (!offered) return;
    if (!DailyGift::isShipped(reward)) {
        DailyGift::credit(reward);
        DailyGift::writeDates(daily, reward);
        // The profile's flush takes the dates with it.
        GameApplication::updateUserData();
        close();
        return;
    }
    // The room is tested before shipping because ship appends to the mailbox without a limit of
    // its own.
    if (ShopRules::isMailboxFull()) {
        refuseForFullMailbox();
        return;
    }
    // Shipping comes before the save, so that the new mailbox row and an opened spiderdex entry
    // are in the collections when they are written.
    ship();
    DailyGift::writeDates(daily, reward);
    // The gift, the day it used up and the collections reach the store in one flush.
    GameApplication::updateUserDataWithCollections();
    close();
}

void DailyGiftScene::refuseForFullMailbox()
{
    // As it always was: the refused gift is not kept, and in the daily mode the day is used up.
    rewardLabel->setString(kMailboxFull);
    // The refusal text has its own width, so the label is fitted again.
    fitLabelWidth(rewardLabel, kLabelLimit);
    showButtons({{kMailbox, kLeftX}, {kContinue, kRightX}});
    DailyGift::writeDates(daily, reward);
    // No profile save follows on this path, so the dates need a flush of their own.
    engine::KeyValueStore::get().flush();
}

void DailyGiftScene::ship()
{
    const std::optional<MailBoxData> row = DailyGift::delivery(reward);
    // With no row nothing is unlocked or added, but accept still goes on to write the dates and
    // close.
    if (!row) {
        engine::log("Daily gift %d of type %d names no catalogue row: nothing shipped", reward.value, reward.type);
        return;
    }
    if (reward.type == DailyGift::kHabitatItem) {
        GameApplication::unlockAchievements(kHabitatItemAchievement, {reward.value});
    } else if (SpiderdexSpidersData* entry = GameCatalogues::findSpiderdexEntry(reward.value, reward.colour)) {
        // The entry must be tested before it is set open below, or each spider would look already
        // discovered and the achievement would not be unlocked. A species and colour already open
        // unlocks nothing here.
        if (!entry->isOpen) GameApplication::unlockAchievements(kSpiderdexAchievement, {reward.value, reward.colour});
        entry->isOpen = true;
    }
    // The row is only in memory at this point; accept saves it together with the dates.
    mailBoxData_var.push_back(*row);
}

void DailyGiftScene::close()
{
    // The panel is looked up while this layer still has its parent, and an overlay shown without
    // such a panel just skips this.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) {
        panel->updatePanelData();
        panel->enableDisableCloseMenu(true);
    }
    node_menu = nullptr;
    // This stays last because removal may drop the last reference to the layer, after which its
    // members must not be touched.
    removeFromParent();
}
