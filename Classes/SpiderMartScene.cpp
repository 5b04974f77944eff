/*
 * Shows the legendary offers in a grid and sells them for gems. Each offer becomes a ShopItem
 * through itemOf, once for the grid and again for the detail view. A purchase runs from askToBuy,
 * which remembers the offer number, through the buy popup to buySelectedOffer, which pays, queues
 * the delivery and saves. A repeating timer meanwhile animates a random spider among those the
 * grid has created.
 */
#include "SpiderMartScene.h"

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "MailboxDeliveries.h"
#include "ShopRules.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr int32_t kLegendaryAchievement = 3;

const ShopGrid::Layout kLayout{32, {295, 250, 205}, 149, 220};

const engine::Vec2 kSpiderPlace{165, 380};
constexpr float kSpiderScale = 0.4f;
constexpr int kSpiderZOrder = 4;

}  // namespace

bool SpiderMartScene::init()
{
    if (!SceneFrame::init()) return false;
    addViewBackground(kBackgroundOpacity);
    std::vector<ShopItem> items;
    for (const SpiderMartData& offer : spiderMartData_var) items.push_back(itemOf(offer, Where::Grid));
    // The callbacks get an offer number and look the offer up each time, so no pointer into the
    // catalogue is kept. An unknown number gives an empty item.
    grid.createMainMenu(this, kLayout, items,
                        {[this](int offerNo) {
                             const SpiderMartData* offer = GameCatalogues::findMartOffer(offerNo);
                             return offer ? itemOf(*offer, Where::Detail) : ShopItem{};
                         },
                         [this](int offerNo) { askToBuy(offerNo); }, [this] { return buyPopup.isShowing(); }});
    // The detail view is built once with the first offer as its content. Without that offer, it
    // still gets an item with the panel picture.
    ShopItem first;
    first.panelPicture = "SpiderMart_Panel.png";
    if (const SpiderMartData* offer = GameCatalogues::findMartOffer(1)) first = itemOf(*offer, Where::Detail);
    if (!grid.createBigPopup(first)) return false;
    // The second callback switches the grid's list on again, which askToBuy otherwise does itself
    // only when no popup opens.
    if (!buyPopup.createBuyPopup(this, BuyPopup::Buttons::WithMailbox,
                                 {[this] { buySelectedOffer(); }, [this] { grid.setListEnabled(true); }}))
        return false;
    addScreenParticles();
    // Any timer under this key is removed first, so the idle turn runs once per interval.
    unschedule(kIdleKey);
    schedule([this](float elapsed) { playIdleAnimation(elapsed); }, kIdleSeconds, kIdleKey);
    return true;
}

ShopItem SpiderMartScene::itemOf(const SpiderMartData& offer, Where where)
{
    const SpiderInfo& spider = offer.spiderData;
    ShopItem item;
    item.tag = spider.spiderNo;
    item.panelPicture = "SpiderMart_Panel.png";
    item.name = spider.name;
    // The grid names the type as the table has it; the detail says "legendary" as it stands.
    const std::string rarity = where == Where::Grid ? format("Rarity: %d (%s)", spider.rarity,
                                                             SpiderLooks::typeName(spider.spiderType).c_str())
                                                    : format("Rarity: %d (legendary)", spider.rarity);
    item.infoLines = {rarity,
                      format("Delivery Time: %s", CommanBridge::getTimeFromMinuts(offer.deliveryMinutes).c_str()),
                      format("Max Value: %d", spider.maxValue)};
    item.price = offer.price;
    // A player at exactly the unlock level can buy: level 5 opens an offer with unlock level 5.
    item.locked = my_info.level_no < offer.unlockLevel;
    // The picture is made later, when the shop asks for it, so the lambda copies the spider number
    // and does not refer to the offer. The colour 0 passed below has no effect, as legendary atlas
    // names leave it out.
    item.createPicture = [this, where, spiderNo = spider.spiderNo]() -> engine::Node* {
        skeleton::SkeletonAnimation* animation =
            SpiderLooks::createAnimation(SpiderLooks::atlasName(spiderNo, 0, kLegendarySpiderType));
        if (!animation) return nullptr;
        animation->setScale(kSpiderScale);
        animation->setPosition(kSpiderPlace);
        animation->setLocalZOrder(kSpiderZOrder);
        // Only grid spiders join the list that playIdleAnimation draws from. The pointers do not
        // own the nodes, so they must not be used once the cells are gone.
        if (where == Where::Grid) spiderAnimations.push_back(animation);
        return animation;
    };
    return item;
}

void SpiderMartScene::playIdleAnimation(float)
{
    // Without this test the range below would run from 0 to -1.
    if (spiderAnimations.empty()) return;
    engine::Random& random = engine::Random::get();
    const int spider = random.randomInt(0, static_cast<int>(spiderAnimations.size()) - 1);
    const int direction = random.randomInt(1, 2);
    skeleton::SkeletonAnimation* animation = spiderAnimations[static_cast<size_t>(spider)];
    // The running loop is dropped so the turn starts at once. "Idle" is queued behind it,
    // otherwise the spider would stop after its single turn.
    animation->clearTracks();
    animation->setAnimation(SpiderLooks::kTrack, direction == 1 ? "Left" : "Right", false);
    animation->addAnimation(SpiderLooks::kTrack, "Idle", true, 0);
}

void SpiderMartScene::askToBuy(int offerNo)
{
    const SpiderMartData* offer = GameCatalogues::findMartOffer(offerNo);
    if (!offer) {
        // No popup opens for an unknown offer, so none can switch the list back on by closing.
        grid.setListEnabled(true);
        return;
    }
    // The popup's buy callback has no argument, so the choice is kept here for buySelectedOffer.
    selectedOfferNo = offerNo;
    buyPopup.displayOffer(offer->spiderData.name, offer->unlockLevel, offer->price, "Gems");
}

void SpiderMartScene::buySelectedOffer()
{
    const SpiderMartData* offer = GameCatalogues::findMartOffer(selectedOfferNo);
    if (!offer) return;
    // Tested before paying, so a full mailbox costs no gems.
    if (ShopRules::isMailboxFull()) {
        buyPopup.displayBuyPopup("Cannot order spider, your\nMailbox is full.", BuyPopup::kMailboxFull);
        return;
    }
    // Nothing is queued, unlocked or saved unless the payment succeeds.
    if (!ShopRules::pay(my_info.gems, offer->price)) {
        buyPopup.displayShortOf("gems", "spider");
        return;
    }
    mailBoxData_var.push_back(MailboxDeliveries::legendarySpider(*offer));
    GameApplication::unlockAchievements(kLegendaryAchievement, {selectedOfferNo});
    // What was paid and the spider on its way reach the store together.
    GameApplication::updateUserDataWithCollections();
    // The scene may have no panel near it; the purchase is complete either way.
    if (TopBottomPanel* panel = TopBottomPanel::nearest(this)) panel->updatePanelData();
    buyPopup.closeBuyPopup();
}
