// PLACEHOLDER for the forest's encounters (wild mates, gift boxes, the breed confirm popup):
// each logs what it stands for and changes nothing; the spider still jumps onto the leaf.
#include "Forest.h"
#include "platform/engine/Log.h"

void Forest::createConfirmPopup()
{
    engine::log("Forest placeholder: the breed confirm popup is not built yet");
}

void Forest::handleGiftBoxTap(engine::ImageView* /*leaf*/)
{
    engine::log("Forest placeholder: a gift box was tapped; opening it is not built yet");
}

void Forest::handleWildMateTap(engine::ImageView* /*leaf*/)
{
    engine::log("Forest placeholder: a wild mate was tapped; fleeing and breeding are not built yet");
}
