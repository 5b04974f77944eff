// The forest's encounters: gift boxes, wild mates and the breed confirm popup.
#include "Forest.h"
#include "ForestEncounterRules.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/engine/Log.h"

namespace {

// Both encounters act when the spider's jump onto the leaf ends.
constexpr float kAfterTheJump = ForestWorld::kJumpSeconds;

}  // namespace

void Forest::createConfirmPopup()
{
    confirm.createConfirmPopup(this, [this](engine::Ref* sender) { confirmMenuAction(sender); });
}

// Leaves live as long as the screen, and so do its timers: the callbacks may keep the leaf.

void Forest::handleGiftBoxTap(engine::ImageView* leaf)
{
    // The points count from the tap, while the overlay waits for the jump.
    ForestEncounterRules::creditGiftBox();
    if (forestPanel) forestPanel->updatePanelData();
    scheduleOnce(
        [this, leaf](float) {
            // mainMenuAction() refuses to leave while this timer is pending, so the overlay can't
            // be skipped. The box stays on the leaf until now and goes once the overlay has been
            // requested.
            ScreenRoutes::openForestGiftBox(this);
            leaf->removeChildByName(ForestWorld::kGiftBoxName);
        },
        kAfterTheJump, kGiftBoxTimer);
}

void Forest::handleWildMateTap(engine::ImageView* leaf)
{
    // fleeWildMate() returns false when the mate has nowhere left to go; only then does the offer
    // begin.
    if (!ForestWorld::fleeWildMate(leaf)) breedSpider(leaf);
}

// This overload only leads to the offer; the one without arguments lays the egg after the player
// agrees.
void Forest::breedSpider(engine::ImageView* leaf)
{
    scheduleOnce(
        [this, leaf](float) {
            // The spider and the mate are looked up when the timer fires, not at the tap, so no
            // pointer to their data is held during the jump.
            const SpiderData* mine = spider();
            const WildMateData* mate = ForestWorld::wildMateData(ForestWorld::wildMateOn(leaf));
            if (mine && mate) {
                if (!ForestEncounterRules::mayBreed(*mine))
                    displayAlertPopup(ForestEncounterRules::kLegendaryRefusal, AlertPopup::kMessage);
                else
                    displayConfirmPopup(BreedConfirmPopup::kOffer, mate->species, mate->colour);
            }
            // Must stay last, as the mate's species and colour are read from the leaf's mate
            // above. It leaves after a refusal or a failed offer as well.
            ForestWorld::removeWildMate(leaf);
        },
        kAfterTheJump, "breedSpider");
}

void Forest::displayConfirmPopup(int code, int species, int colour)
{
    const SpiderData* mine = spider();
    if (code != BreedConfirmPopup::kOffer || !mine) {
        engine::log("Forest: no breeding offer of code %d", code);
        return;
    }
    const std::optional<ForestEncounterRules::Offer> offer =
        ForestEncounterRules::offerFor(breeding, *mine, {species, colour});
    if (!offer) return;
    // The offspring is drawn at random, so the drawn row and its price are kept for breedSpider().
    // Drawing again after the player's consent could give a different one.
    offspringTemplate = offer->offspringTemplate;
    breedCost = offer->breedCost;
    // Reached only with a complete offer; otherwise no popup opens and the previous offer's values
    // stay as they were.
    confirm.displayConfirmPopup(code, offer->text);
}

void Forest::confirmMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button || node_menu) return;
    buttonClickAction(button);
    // The popup decides from the tag what the button does, and receives the egg laying as a
    // callback to use if needed.
    confirm.actOn(button->getTag(), [this] { breedSpider(); });
}

// Relies on displayConfirmPopup() having stored an offer first; the outcome, whatever it is, goes
// straight to the popup to be shown.
void Forest::breedSpider()
{
    confirm.displayBreedResult(
        breeding.breedSpider(offspringTemplate, breedCost, SpiderBreeding::Discovery::WithAchievement));
}
