#pragma once
// Which of the fight's buttons and the joystick are live when the fight menu is switched on or
// off, from what the fight is doing at that moment.
struct FightMenuRules {
    struct Situation {
        bool on = false;
        bool joystickFrozen = false;  // dimmed by a meeting or a ring-out
        bool popupOpen = false;
        bool isFighting = false;  // the spiders are locked together
        float dialScale = 0;      // the hit dial's layer: 0 closed, 1 open
        bool exchangeRunning = false;
        bool nearMode = false;
    };
    struct Live {
        bool potion = false;
        bool punch = false;
        bool leave = false;
        bool joystick = false;
        // The jump button is only ever switched off here; near mode switches it on.
        bool jumpOff = false;
    };
    static Live live(const Situation& situation);
};
