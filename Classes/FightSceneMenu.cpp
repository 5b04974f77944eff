/*
 * Decides which fight controls respond and passes their taps on. enableDisableMainMenu gathers the
 * scene's state into one Situation, has FightMenuRules::live judge it and applies the answer to
 * the buttons and the stick. mainMenuAction picks the handler by the button's tag, and
 * potionTapped asks FightRules for a refusal before anything is drunk.
 */
#include "FightScene.h"

#include "FightMenuRules.h"
#include "FightRules.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "SneakyJoystick.h"

namespace {

// The joystick is frozen (a meeting, a ring-out) while it is dimmed below this.
constexpr uint8_t kLiveJoystickOpacity = 250;

}  // namespace

void FightScene::setButtonEnabled(int index, bool enabled)
{
    // Tested before the cast to size_t, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(fightButtons.size())) return;
    fightButtons[static_cast<size_t>(index)]->setEnabled(enabled);
}

void FightScene::enableDisableMainMenu(bool on)
{
    FightMenuRules::Situation situation;
    situation.on = on;
    situation.joystickFrozen = joystick && joystick->getOpacity() < kLiveJoystickOpacity;
    situation.popupOpen = isPopupOpen;
    situation.isFighting = isFighting;
    situation.dialScale = hitDialLayer ? hitDialLayer->getScale() : 0.0f;
    situation.exchangeRunning = isExchangeRunning;
    situation.nearMode = isAggressive;
    const FightMenuRules::Live live = FightMenuRules::live(situation);
    setButtonEnabled(kPotionButton, live.potion);
    setButtonEnabled(kPunchButton, live.punch);
    setButtonEnabled(kLeaveButton, live.leave);
    if (joystick) joystick->setTouchEnabled(live.joystick);
    // One-way: this method can switch the jump button off but not on. Enabling it is left to
    // switchNearMode.
    if (live.jumpOff) setButtonEnabled(kJumpButton, false);
}

void FightScene::mainMenuAction(engine::Ref* sender)
{
    if (node_fight) return;
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    switch (button->getTag()) {
    case kPotionTag:
        potionTapped();
        break;
    case kPunchTag:
        punchTapped();
        break;
    case kLeaveTag:
        playTapSound();
        displayLeaveFightPopup("");
        break;
    case kJumpTag:
        jumpTapped();
        break;
    default:
        break;
    }
}

void FightScene::potionTapped()
{
    playTapSound();
    NetworkLogic& logic = *NetworkLogic::getInstance();
    const PlayerInfo* local = logic.rosterEntry(logic.localPlayerNr);
    // Without a roster entry the rule is asked with strength 0 of 0, and no null is read.
    const int32_t strength = local ? local->spiderStrength : 0;
    const int32_t maxStrength = local ? local->spiderMaxStrength : 0;
    const std::string refusal = FightRules::potionRefusal(potionsLeft, strength, maxStrength, my_info.potions);
    if (refusal.empty())
        usePotions(logic.localPlayerNr);
    else
        displayAlertPopup(refusal);
}
