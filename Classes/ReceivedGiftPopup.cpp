/*
 * Walks through gift_values_var one gift at a time and sells or accepts the one on screen.
 * currentGiftNo is the shared cursor: settleOnUsableGift moves it past gifts that may not be
 * offered, and displayGiftPopup then shows where it stopped. A tap on Sell or Accept ends in
 * startDeleteGift, and the reply handler credits, keeps or drops the gift and moves on. isSellGift
 * and requestedGiftId carry the choice from the tap to the reply, so they must be set before the
 * request goes out.
 */
#include "ReceivedGiftPopup.h"

#include "AcceptedGifts.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "MailboxDeliveries.h"
#include "SceneFrame.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "TopBottomPanel.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Log.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

constexpr float kFontSize = 52;
constexpr float kLineWidthPart = 0.9f;
constexpr float kFrameY = 660;
constexpr float kSpiderScale = 0.55f;
constexpr float kSpiderY = 20;
constexpr float kHabitatY = 50;

constexpr int32_t kSpiderSaleCoins = 1;
// The division is on integers: a price of 75 sells for 37 coins.
constexpr int32_t kHabitatSaleDivisor = 2;

const char* const kMailboxFullText = "Cannot accept gift,\nyour Mailbox is full.";
const char* const kSellFailedText = "Cannot sell gift,\nPlease check your Internet.";
const char* const kAcceptFailedText = "Cannot accept gift,\nPlease check your Internet.";

const SpiderInitiallyData* spiderTemplate(const Gift& gift)
{
    return GameCatalogues::findSpiderTemplate(gift.spiderNo, gift.spiderColor, gift.spiderType);
}

// The index is used as it comes, so the gift must have passed isUsableGift; settleOnUsableGift
// checks that before a gift is shown.
const HabitatShopData& habitatRow(const Gift& gift) { return habitatShopData_var[gift.habitatData_NO]; }

}  // namespace

ReceivedGiftPopup* ReceivedGiftPopup::create(engine::Node* host, AlertHook showAlert)
{
    auto* giftPopup = engine::Ref::initAndAutorelease(new ReceivedGiftPopup());
    if (!host || !giftPopup || !giftPopup->build(host, std::move(showAlert))) return nullptr;
    return giftPopup;
}

bool ReceivedGiftPopup::build(engine::Node* host, AlertHook hook)
{
    showAlert = std::move(hook);
    // A failure here comes before addChild, so the host is left without a half-built popup.
    if (!popup.build(this, "DailyGift_Panel.png")) return false;
    popup.locksPanelOf(this);
    createGiftPopup();
    host->addChild(this, kZOrder);
    loadingSpinner.build(host);
    return true;
}

void ReceivedGiftPopup::createGiftPopup()
{
    engine::Sprite* panel = popup.panel();
    const engine::Size& size = panel->getContentSize();

    giftFrame = engine::Sprite::create("DailyGift_Small_Popup.png");
    // An empty sprite stands in for a missing picture, because the later code uses giftFrame
    // without a null check.
    if (!giftFrame) giftFrame = engine::Sprite::create();
    giftFrame->setPosition(size.width / 2, kFrameY);
    giftFrame->setScale(0);
    panel->addChild(giftFrame);

    giftLabel = SceneFrame::createLabel("", kFontSize);
    giftLabel->setTextColor(SceneFrame::kPopupTextColour);
    giftLabel->setAlignment(engine::TextHAlignment::Center);
    giftLabel->setDimensions(size.width * kLineWidthPart, 0);
    giftLabel->setPosition(size.width / 2, size.height * PopupFrame::kMessageHeightPart);
    panel->addChild(giftLabel);

    giftMenu = popup.addButtonMenu();
    // Four buttons share two places: Sell and Mailbox on the left, Accept and Continue on the
    // right. displayGiftPopup scales one pair to 1 and the other to 0, so a new button needs a
    // line there too.
    giftSellItem = addItem("Sell_Sell.png", kSellTag, PopupFrame::kLeftPart);
    giftAcceptItem = addItem("DailyGift_Accept.png", kAcceptTag, PopupFrame::kRightPart);
    giftContinueItem = addItem("Add_Friend_Continue.png", kContinueTag, PopupFrame::kRightPart);
    giftMailboxItem = addItem("SpiderMart_Mailbox.png", kMailboxTag, PopupFrame::kLeftPart);
}

engine::MenuItemImage* ReceivedGiftPopup::addItem(const std::string& picture, int tag, float xPart)
{
    return popup.addButtonAt(giftMenu, picture, tag, xPart, [this](engine::Ref* sender) { giftMenuAction(sender); });
}

engine::MenuItemImage* ReceivedGiftPopup::getItem(int tag) const
{
    switch (tag) {
    case kSellTag:
        return giftSellItem;
    case kAcceptTag:
        return giftAcceptItem;
    case kContinueTag:
        return giftContinueItem;
    case kMailboxTag:
        return giftMailboxItem;
    default:
        return nullptr;
    }
}

bool ReceivedGiftPopup::isUsableGift(const Gift& gift) { return MailboxDeliveries::isUsableGift(gift); }

void ReceivedGiftPopup::showFirstGift()
{
    if (gift_values_var.empty()) return;
    currentGiftNo = 1;
    displayGiftPopup("", kShowGift);
}

bool ReceivedGiftPopup::settleOnUsableGift()
{
    // The test for 1 comes first because a negative number cast to size_t would become huge. When
    // nothing usable is left, the cursor ends one past the last gift, where shownGift gives null.
    while (currentGiftNo >= 1 && static_cast<size_t>(currentGiftNo) <= gift_values_var.size()) {
        const Gift& gift = gift_values_var[currentGiftNo - 1];
        if (AcceptedGifts::isHeld(gift.id))
            engine::log("Received gift %d is already in the mailbox: not offered again", gift.id);
        else if (!isUsableGift(gift))
            engine::log("Received gift %d ignored: it names nothing the game knows", gift.id);
        else
            return true;
        ++currentGiftNo;
    }
    return false;
}

void ReceivedGiftPopup::finishGifts()
{
    // currentGiftNo keeps its old value, which is harmless: with the list empty, shownGift and
    // settleOnUsableGift both refuse it.
    gift_values_var.clear();
    closeGiftPopup(true);
}

bool ReceivedGiftPopup::showNextGift()
{
    // With three gifts and the cursor on 3, this empties the list and returns false; on 2 it moves
    // to 3.
    if (static_cast<size_t>(currentGiftNo) >= gift_values_var.size()) {
        finishGifts();
        return false;
    }
    ++currentGiftNo;
    closeGiftPopup(true);
    displayGiftPopup("", kShowGift);
    // displayGiftPopup may find no usable gift and close the popup instead, so the result is read
    // from the popup itself.
    return isShowing();
}

void ReceivedGiftPopup::displayGiftPopup(const std::string& /*text*/, int mode)
{
    std::string text;
    if (mode == kMailboxFull) {
        // This mode reads no gift, so it can follow a showNextGift that has just emptied the list.
        giftFrame->setScale(0);
        for (engine::MenuItemImage* item : {giftSellItem, giftAcceptItem}) item->setScale(0);
        for (engine::MenuItemImage* item : {giftContinueItem, giftMailboxItem}) item->setScale(1);
        text = kMailboxFullText;
    } else {
        if (!settleOnUsableGift()) {
            finishGifts();
            return;
        }
        for (engine::MenuItemImage* item : {giftSellItem, giftAcceptItem}) item->setScale(1);
        for (engine::MenuItemImage* item : {giftContinueItem, giftMailboxItem}) item->setScale(0);
        // The previous gift's picture is a child of the frame and would otherwise stay under the
        // new one.
        giftFrame->removeAllChildren();
        text = showGiftContents(gift_values_var[currentGiftNo - 1]);
        giftFrame->setScale(1);
    }
    giftLabel->setString(text);
    popup.show();
}

std::string ReceivedGiftPopup::showGiftContents(const Gift& gift)
{
    const float frameWidth = giftFrame->getContentSize().width;
    std::string name;
    if (gift.itemType == kSpiderItemType) {
        // The template pointer is not tested here: the gift must have come through
        // settleOnUsableGift. A missing animation or picture costs just the image, and the text is
        // still shown.
        name = spiderTemplate(gift)->name;
        if (auto* spider = SpiderLooks::createAnimation(
                SpiderLooks::atlasName(gift.spiderNo, gift.spiderColor, gift.spiderType))) {
            spider->setScale(kSpiderScale * SceneFrame::screenScaleX(), kSpiderScale * SceneFrame::screenScaleY());
            spider->setPosition(frameWidth / 2, kSpiderY);
            giftFrame->addChild(spider);
        }
    } else {
        const HabitatShopData& item = habitatRow(gift);
        name = item.name;
        if (engine::Sprite* picture = engine::Sprite::create(format("habitat_%d.png", item.itemNo))) {
            picture->setPosition(frameWidth / 2, kHabitatY);
            giftFrame->addChild(picture);
        }
    }
    return "One\n" + name + "\nhas been sent to you by\n" + gift.gift_from;
}

void ReceivedGiftPopup::closeGiftPopup(bool atOnce) { popup.hide(atOnce); }

void ReceivedGiftPopup::giftMenuAction(engine::Ref* sender)
{
    engine::Node* button = SceneFrame::tappedNode(sender);
    // While the spinner shows, a second tap would overwrite isSellGift and requestedGiftId before
    // the first reply is handled.
    if (!button || isWaiting()) return;
    switch (button->getTag()) {
    case kSellTag:
        SceneFrame::buttonClickAction(button);
        isSellGift = true;
        startDeleteGift();
        break;
    case kAcceptTag:
        SceneFrame::playTapSound();
        isSellGift = false;
        if (static_cast<int32_t>(mailBoxData_var.size()) < mailBoxMaxItemSize) {
            acceptGift();
        } else if (!showNextGift()) {
            displayGiftPopup("", kMailboxFull);
        }
        break;
    case kContinueTag:
        SceneFrame::buttonClickAction(button);
        closeGiftPopup(false);
        break;
    case kMailboxTag:
        SceneFrame::buttonClickAction(button);
        closeGiftPopup(true);
        ScreenRoutes::goToMenu(MenuView::kMailbox);
        break;
    default:
        break;
    }
}

void ReceivedGiftPopup::acceptGift()
{
    // Settling again checks the gift against the mailbox once more. If store then returns false,
    // no delete request is sent and the popup stays as it is.
    if (!settleOnUsableGift()) return;
    // Stored before the server is asked: a kill in between loses nothing, and the start-up asks again.
    if (AcceptedGifts::store(gift_values_var[currentGiftNo - 1])) startDeleteGift();
}

void ReceivedGiftPopup::startDeleteGift()
{
    const Gift* gift = shownGift();
    if (!gift) return;
    loadingSpinner.show();
    // The reply is matched against this id, so one that arrives when another gift is shown, or
    // none, credits nothing.
    requestedGiftId = gift->id;
    ServerRequests::postFor(this, AcceptedGifts::kDeletePath, AcceptedGifts::deleteRequest(gift->id),
                            &ReceivedGiftPopup::onstartDeleteGiftCompleted);
}

const Gift* ReceivedGiftPopup::shownGift() const
{
    // The pointer goes into gift_values_var and is valid until that list is changed.
    if (currentGiftNo < 1 || static_cast<size_t>(currentGiftNo) > gift_values_var.size()) return nullptr;
    return &gift_values_var[currentGiftNo - 1];
}

void ReceivedGiftPopup::onstartDeleteGiftCompleted(const engine::HttpResponse& response)
{
    // This comes before the early returns below, since isWaiting reads the spinner and the buttons
    // would stay dead.
    loadingSpinner.hide();
    const Gift* shown = shownGift();
    if (!shown || shown->id != requestedGiftId) return;
    // A copy, so that it does not depend on the list, which is erased from below.
    const Gift gift = *shown;
    switch (AcceptedGifts::readDeleteReply(response)) {
    case AcceptedGifts::DeleteReply::Failed:
        // The gift stays on the server; an accepted one stays in the mailbox and is asked for
        // again at the next start-up, a sold one comes back with the next fetch.
        if (!showNextGift() && showAlert) showAlert(isSellGift ? kSellFailedText : kAcceptFailedText);
        return;
    case AcceptedGifts::DeleteReply::Unclear:
        // The same gift stays on screen for another try, as it was before the tap.
        if (!isSellGift) AcceptedGifts::withdraw(gift.id);
        return;
    case AcceptedGifts::DeleteReply::Gone:
        engine::log("Received gift %d is no longer on the server (taken elsewhere): dropped", gift.id);
        if (!isSellGift) AcceptedGifts::withdraw(gift.id);
        break;
    case AcceptedGifts::DeleteReply::Consumed:
        if (isSellGift)
            sellGift(gift);
        else
            AcceptedGifts::confirm(gift.id);
        break;
    }
    // Consumed or gone: it must never be offered again.
    gift_values_var.erase(gift_values_var.begin() + (currentGiftNo - 1));
    if (static_cast<size_t>(currentGiftNo) <= gift_values_var.size()) {
        closeGiftPopup(true);
        displayGiftPopup("", kShowGift);
    } else {
        finishGifts();
    }
}

void ReceivedGiftPopup::sellGift(const Gift& gift)
{
    // Runs after the server has confirmed the deletion, so a failed request pays nothing.
    const int32_t coins =
        gift.itemType == kSpiderItemType ? kSpiderSaleCoins : habitatRow(gift).price / kHabitatSaleDivisor;
    my_info.points += points_values[kAwardHabitatItemSoldOrGiven];
    audio::AudioEngine::get().playEffect("coin_pay.mp3");
    my_info.coin += coins;
    // Called after points and coins have both changed, so one update covers the two.
    GameApplication::updateUserData();
    if (TopBottomPanel* panel = TopBottomPanel::of(getParent())) panel->updatePanelData();
}
