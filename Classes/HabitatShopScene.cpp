/*
 * Sells the habitat catalogue through a grid and a buy popup. init turns the offered rows into
 * grid items; a choice in the grid reaches askToBuy, which remembers the item number and opens the
 * offer, and a confirmed offer reaches buySelectedItem, which looks the row up again, checks and
 * charges. A matchbox is then added and the menu hub opened anew, while another item goes to the
 * mailbox and the shop stays open.
 */
#include "HabitatShopScene.h"

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "MailboxDeliveries.h"
#include "ScreenRoutes.h"
#include "ShopRules.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr int32_t kMatchboxAchievement = 4;
constexpr int32_t kHabitatItemAchievement = 5;

const ShopGrid::Layout kLayout{36, {295, 250}, 167, 210};

const engine::Vec2 kMatchboxPicturePlace{165, 335};
constexpr float kMatchboxPictureScale = 1.2f;
const engine::Vec2 kItemPicturePlace{165, 410};
constexpr float kItemPictureScale = 0.9f;

engine::Node* createItemPicture(const HabitatShopData& row)
{
    engine::Sprite* picture = engine::Sprite::create(format("habitat_%d.png", row.itemNo));
    if (!picture) return nullptr;
    const bool matchbox = ShopRules::isMatchbox(row);
    picture->setPosition(matchbox ? kMatchboxPicturePlace : kItemPicturePlace);
    picture->setScale(matchbox ? kMatchboxPictureScale : kItemPictureScale);
    return picture;
}

}  // namespace

bool HabitatShopScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    std::vector<ShopItem> items;
    for (const HabitatShopData* row : ShopRules::offeredHabitatItems()) items.push_back(itemOf(*row));
    grid.createMainMenu(this, kLayout, items,
                        {[](int itemNo) {
                             const HabitatShopData* row = GameCatalogues::findHabitatItem(itemNo);
                             return row ? itemOf(*row) : ShopItem{};
                         },
                         [this](int itemNo) { askToBuy(itemNo); }, [this] { return buyPopup.isShowing(); }});
    // Used when nothing is on offer: the big popup is then still built with a panel picture. A
    // failure to build it ends init with false.
    ShopItem first;
    first.panelPicture = "HabitatShop_Panel.png";
    if (!grid.createBigPopup(items.empty() ? first : items.front())) return false;
    if (!buyPopup.createBuyPopup(this, BuyPopup::Buttons::WithMailbox,
                                 {[this] { buySelectedItem(); }, [this] { grid.setListEnabled(true); }}))
        return false;
    addScreenParticles();
    return true;
}

ShopItem HabitatShopScene::itemOf(const HabitatShopData& row)
{
    ShopItem item;
    item.tag = row.itemNo;
    item.panelPicture = ShopRules::paysInGems(row) ? "HabitatShop_Panel1.png" : "HabitatShop_Panel.png";
    item.name = row.name;
    if (!ShopRules::isMatchbox(row))
        item.infoLines = {format("+%d Strength", row.strength),
                          format("Delivery Time: %s", CommanBridge::getTimeFromMinuts(row.deliveryMinutes).c_str())};
    item.price = row.price;
    // An item opens at the unlock level itself: with unlockLevel 5 it is locked at level 4 and
    // open at level 5.
    item.locked = my_info.level_no < row.unlockLevel;
    // The row is captured by value, so the picture can be created later without relying on the
    // reference passed in.
    item.createPicture = [row] { return createItemPicture(row); };
    return item;
}

void HabitatShopScene::askToBuy(int itemNo)
{
    const HabitatShopData* row = GameCatalogues::findHabitatItem(itemNo);
    if (!row) {
        // No offer opens in this case, so the popup's own hook will not enable the list.
        grid.setListEnabled(true);
        return;
    }
    selectedItemNo = itemNo;
    buyPopup.displayOffer(row->name, row->unlockLevel, row->price, ShopRules::paysInGems(*row) ? "Gems" : "Coins");
}

void HabitatShopScene::buySelectedItem()
{
    const HabitatShopData* row = GameCatalogues::findHabitatItem(selectedItemNo);
    if (!row) return;
    const bool matchbox = ShopRules::isMatchbox(*row);
    // Checked before paying, so an order that has no room costs nothing; a matchbox skips the
    // check because it does not pass through the mailbox.
    if (!matchbox && ShopRules::isMailboxFull()) {
        buyPopup.displayBuyPopup(format("Cannot order %s,\nyour Mailbox is full.", row->name.c_str()),
                                 BuyPopup::kMailboxFull);
        return;
    }
    const bool gems = ShopRules::paysInGems(*row);
    // The row's currency picks the purse, and one that falls short ends the purchase before any
    // goods are added.
    if (!ShopRules::pay(gems ? my_info.gems : my_info.coin, row->price)) {
        buyPopup.displayShortOf(gems ? "gems" : "coins", "item");
        return;
    }
    if (matchbox)
        addMatchbox(*row);
    else
        shipItem(*row);
}

void HabitatShopScene::addMatchbox(const HabitatShopData& row)
{
    matchesBoxData_var.push_back(ShopRules::newMatchbox(row));
    GameApplication::unlockAchievements(kMatchboxAchievement, {row.itemNo});
    // What was paid and the new matchbox reach the store together.
    GameApplication::updateUserDataWithCollections();
    // A new hub with a new shop: the bought design leaves the grid.
    ScreenRoutes::goToMenu(MenuView::kHabitatShop);
}

void HabitatShopScene::shipItem(const HabitatShopData& row)
{
    mailBoxData_var.push_back(MailboxDeliveries::habitatItem(row));
    GameApplication::unlockAchievements(kHabitatItemAchievement, {row.itemNo});
    GameApplication::updateUserDataWithCollections();
    // The shop stays open, so the panel, if one is found, is refreshed and the popup closed;
    // addMatchbox does neither because it opens a new hub.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) panel->updatePanelData();
    buyPopup.closeBuyPopup();
}
