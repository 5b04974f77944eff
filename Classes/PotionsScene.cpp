/*
 * Sells potions from a fixed pack table through a grid of buttons. A button's tag is its pack
 * number, which leads either to a rewarded video or to a question in the buy popup. The chosen
 * amount and price wait in members until the popup's confirmation calls back. Both ways end alike:
 * the profile in `my_info` is changed, saved and shown again on the nearest panel.
 */
#include "PotionsScene.h"

#include <array>
#include <limits>

#include "AdNetwork.h"
#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr int kColumns = 3;
constexpr float kFirstPackX = 190;
constexpr float kPackSpacing = 350;
constexpr float kFirstLineY = 1500;
constexpr float kLineSpacing = 600;
constexpr float kButtonDrop = 210;

// Ordered by pack number, potions first and then the price in gems: pack 3 is the third row, 20
// potions for 35 gems.
constexpr std::array<PotionsScene::Pack, PotionsScene::kPackCount> kPacks{{
    {1, 0},
    {10, 20},
    {20, 35},
    {35, 60},
    {50, 85},
    {100, 160},
}};

// Potions from a damaged save may already be near the top of the counter: they stop there.
int32_t addPotions(int32_t potions, int32_t more)
{
    int32_t sum = 0;
    // On overflow the sum is unusable, so the maximum is returned. The amounts added come from the
    // pack table and are positive, so only the upper limit can be passed.
    if (!__builtin_add_overflow(potions, more, &sum)) return sum;
    engine::log("Potions %d + %d do not fit: kept at the most the counter holds", potions, more);
    return std::numeric_limits<int32_t>::max();
}

}  // namespace

// Pack numbers start at 1 and rows at 0. A number outside 1 to 6 makes `at` throw; 0 turns into a
// huge index and throws too.
PotionsScene::Pack PotionsScene::pack(int packNo) { return kPacks.at(static_cast<size_t>(packNo - 1)); }

bool PotionsScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    createMainMenu();
    if (!buyPopup.createBuyPopup(this, BuyPopup::Buttons::WithoutMailbox, {[this] { buyChosenPack(); }})) return false;
    addScreenParticles();
    return true;
}

void PotionsScene::createMainMenu()
{
    for (int packNo = 1; packNo <= kPackCount; ++packNo) {
        const int place = packNo - 1;
        // Three columns, filled row by row. Pack 5 has place 4, so column 1 and row 1: x 190 + 350
        // = 540, y 1500 - 600 = 900, with its button 210 lower at 690.
        const engine::Vec2 centre{kFirstPackX + kPackSpacing * static_cast<float>(place % kColumns),
                                  kFirstLineY - kLineSpacing * static_cast<float>(place / kColumns)};
        if (engine::Sprite* picture = engine::Sprite::create(format("Potions_Pack_%d.png", packNo))) {
            picture->setPosition(centre);
            addChild(picture);
        }
        const std::string button = format("Potions_Button_%d.png", packNo);
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(button, button, [this](engine::Ref* sender) { mainMenuAction(sender); });
        // A pack without its button picture is left out of the menu; the others keep their places
        // and tags, since both come from the pack number and not from the list position.
        if (!item) continue;
        item->setTag(packNo);
        item->setPosition(centre.x, centre.y - kButtonDrop);
        packItems.push_back(item);
        retainButton(item);
    }
    packMenu = engine::Menu::createWithArray({packItems.begin(), packItems.end()});
    packMenu->setPosition(0, 0);
    addChild(packMenu);
}

void PotionsScene::mainMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    // Behind the question the pack must stay the one it names.
    if (!button || buyPopup.isShowing()) return;
    const int packNo = button->getTag();
    if (packNo < 1 || packNo > kPackCount) return;
    buttonClickAction(button);
    // Kept until the popup's answer, as `buyChosenPack` receives no arguments.
    packPotions = pack(packNo).potions;
    packPrice = pack(packNo).price;
    // The video pack never reaches the gem purchase, so its price of 0 is not charged anywhere.
    if (packNo == kVideoPack) {
        startRewardedVideo();
        return;
    }
    buyPopup.displayBuyPopup(format("Buy a \n %d Potions \n for %d Gems?", packPotions, packPrice),
                             BuyPopup::kQuestion);
}

// --- the rewarded video ----------------------------------------------------------------------

void PotionsScene::startRewardedVideo()
{
    if (!CommanBridge::isInternetConnected()) {
        CommanBridge::showNetworkErrorMessage();
        return;
    }
    // The poll belongs to this view: a result that comes after it has closed is not credited.
    schedule([this](float) { pollReward(); }, kRewardPollKey);
    AdNetwork::getInstance()->showRewardAd();
}

// Any state other than earned or failed leaves the poll running. A result is reset to -1 as it is
// taken, so the next request cannot find it again and credit it twice.
void PotionsScene::pollReward()
{
    AdNetwork* ads = AdNetwork::getInstance();
    if (ads->rewardState == AdNetwork::kRewardEarned) {
        unschedule(kRewardPollKey);
        ads->rewardState = -1;
        // Reads the table instead of `packPotions`, which a tap on another pack may have changed
        // while the video was pending.
        my_info.potions = addPotions(my_info.potions, pack(kVideoPack).potions);
        GameApplication::updateUserData();
        refreshPanel();
    } else if (ads->rewardState == AdNetwork::kRewardFailed) {
        ads->rewardState = -1;
        unschedule(kRewardPollKey);
    }
}

// --- buying with gems ------------------------------------------------------------------------

void PotionsScene::buyChosenPack()
{
    // Exactly the price is enough: 20 gems buy the 20-gem pack and leave 0. With fewer, the popup
    // changes to the shortage message and the profile stays untouched, so gems cannot go below
    // zero here.
    if (my_info.gems < packPrice) {
        buyPopup.displayShortOf("gems", "potions");
        return;
    }
    buyPopup.closeBuyPopup();
    // Gems and potions are both the profile's: one save holds the payment and the pack.
    my_info.gems -= packPrice;
    my_info.potions = addPotions(my_info.potions, packPotions);
    GameApplication::updateUserData();
    refreshPanel();
}

void PotionsScene::refreshPanel()
{
    // The view may stand without a panel above it; then there is nothing to refresh.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) panel->updatePanelData();
}
