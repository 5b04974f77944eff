#include "FightMenuRules.h"

namespace {

// The dial counts as closed for the punch below this scale, and as open for the others above 0.
constexpr float kDialClosedScale = 0.1f;

}  // namespace

FightMenuRules::Live FightMenuRules::live(const Situation& s)
{
    Live live;
    live.jumpOff = !s.nearMode;
    if (!s.on) return live;
    const bool busy = s.dialScale > 0 || s.exchangeRunning || s.popupOpen;
    live.joystick = !s.joystickFrozen && !s.popupOpen;
    live.punch = s.isFighting && s.dialScale < kDialClosedScale && !s.exchangeRunning && !s.popupOpen;
    live.potion = !busy;
    live.leave = !busy;
    return live;
}
