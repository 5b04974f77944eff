/*
 * Runs one popup through two button rows, an offer and a result, showing one row at a time by
 * scale. displayConfirmPopup picks the row from the code, and displayBreedResult feeds it the
 * outcome of a breeding. actOn carries out the tapped button's tag, leaving the breeding itself to
 * the caller's function.
 */
#include "BreedConfirmPopup.h"

#include "ScreenRoutes.h"
#include "TopBottomPanel.h"

bool BreedConfirmPopup::createConfirmPopup(engine::Node* host, engine::MenuCallback onTap)
{
    if (!popup.build(host, "Sell_Popup.png")) return false;
    popup.locksPanelOf(host);
    confirmLabel = popup.addMessageLabel();
    confirmOfferMenu = popup.addButtonRow(
        {PopupFrame::button("Sell_Cancle.png", kCloseTag, onTap), PopupFrame::button("Breed.png", kBreedTag, onTap)});
    confirmNurseryItem = PopupFrame::button("Breed_View_Nursery.png", kNurseryTag, onTap);
    confirmResultMenu =
        popup.addButtonRow({confirmNurseryItem, PopupFrame::button("Add_Friend_Continue.png", kCloseTag, onTap)});
    // Both rows are on the same panel, so the result row starts hidden behind the offer.
    confirmResultMenu->setScale(0);
    return true;
}

void BreedConfirmPopup::showResult(bool withNursery)
{
    confirmOfferMenu->setScale(0);
    confirmResultMenu->setScale(1);
    // A hidden Nursery button takes no width, so Continue alone stands centred.
    if (confirmNurseryItem) confirmNurseryItem->setScale(withNursery ? 1.0f : 0.0f);
    // Aligned anew at each result, since the Nursery button's scale has just changed the row's
    // width.
    confirmResultMenu->alignItemsHorizontallyWithPadding(withNursery ? PopupFrame::kButtonGap : 0);
}

void BreedConfirmPopup::displayConfirmPopup(int code, const std::string& text)
{
    if (!popup.isBuilt()) return;
    const bool known = code >= kOffer && code <= kCoinsShort;
    if (code == kOffer) {
        confirmOfferMenu->setScale(1);
        confirmResultMenu->setScale(0);
    } else if (known) {
        // Of the three outcomes, 2 to 4, only kEggLaid offers the way to the nursery.
        showResult(code == kEggLaid);
    }
    if (known) {
        PopupFrame::setMessage(confirmLabel, text);
    }
    popup.show();
}

void BreedConfirmPopup::closeConfirmPopup() { popup.hide(); }

void BreedConfirmPopup::displayBreedResult(const SpiderBreeding::BreedResult& result)
{
    if (result.code == SpiderBreeding::kNotBred) {
        closeConfirmPopup();
        return;
    }
    // The search for the panel starts at the parent of the popup's layer, and is skipped when the
    // popup was never built.
    if (result.code == kEggLaid && popup.layer())
        if (TopBottomPanel* panel = TopBottomPanel::nearest(popup.layer()->getParent())) panel->updatePanelData();
    displayConfirmPopup(result.code, result.message);
}

void BreedConfirmPopup::actOn(int tag, const std::function<void()>& breed)
{
    switch (tag) {
    case kCloseTag:
        closeConfirmPopup();
        break;
    case kBreedTag:
        // The popup stays open here, so that displayBreedResult can replace the offer with the
        // outcome in place.
        breed();
        break;
    case kNurseryTag:
        ScreenRoutes::goHome();
        break;
    default:
        break;
    }
}
