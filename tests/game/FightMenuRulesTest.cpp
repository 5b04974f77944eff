/*
 * Feeds FightMenuRules::live one situation after another and compares the five flags it returns,
 * one for each control of the fight menu, with a table. The rows are plain values, so no fight has
 * to be started and the rows don't depend on each other. A field that a row leaves out keeps its
 * default.
 */
#include <gtest/gtest.h>

#include "FightMenuRules.h"

namespace {

using Situation = FightMenuRules::Situation;
using Live = FightMenuRules::Live;

Situation on() { return Situation{.on = true}; }

TEST(FightMenuRulesTest, TheMenusTruthTable)
{
    struct Case {
        const char* what;
        Situation situation;
        Live live;
    };
    // Applies a row's change to the switched-on situation, so such a row names only what differs
    // from roaming.
    auto with = [](auto change) {
        Situation s = on();
        change(s);
        return s;
    };
    // In these rows jumpOff is expected exactly where nearMode is unset, whether the menu is on or
    // off.
    const Case cases[] = {
        {"off", Situation{}, {.jumpOff = true}},
        {"off in near mode keeps the jump", Situation{.nearMode = true}, {}},
        {"off while fighting", Situation{.isFighting = true}, {.jumpOff = true}},
        {"roaming", on(), {.potion = true, .leave = true, .joystick = true, .jumpOff = true}},
        {"roaming in near mode",
         with([](Situation& s) { s.nearMode = true; }),
         {.potion = true, .leave = true, .joystick = true}},
        {"the pose after a meeting",
         with([](Situation& s) {
             s.isFighting = true;
             s.joystickFrozen = true;
         }),
         {.potion = true, .punch = true, .leave = true, .jumpOff = true}},
        {"dial open",
         with([](Situation& s) {
             s.isFighting = true;
             s.joystickFrozen = true;
             s.dialScale = 1;
         }),
         {.jumpOff = true}},
        {"dial closing",
         with([](Situation& s) {
             s.isFighting = true;
             // At a scale of 0.05 punch and joystick are live again while potion and leave are
             // still off.
             s.dialScale = 0.05f;
         }),
         {.punch = true, .joystick = true, .jumpOff = true}},
        {"damage running",
         with([](Situation& s) {
             s.isFighting = true;
             s.exchangeRunning = true;
         }),
         {.joystick = true, .jumpOff = true}},
        {"a popup open",
         with([](Situation& s) {
             s.isFighting = true;
             s.popupOpen = true;
         }),
         {.jumpOff = true}},
        {"frozen by a ring-out",
         with([](Situation& s) { s.joystickFrozen = true; }),
         {.potion = true, .leave = true, .jumpOff = true}},
    };
    for (const Case& c : cases) {
        const Live live = FightMenuRules::live(c.situation);
        // Each flag has its own EXPECT, so one run shows all the wrong flags of a row.
        EXPECT_EQ(live.potion, c.live.potion) << c.what;
        EXPECT_EQ(live.punch, c.live.punch) << c.what;
        EXPECT_EQ(live.leave, c.live.leave) << c.what;
        EXPECT_EQ(live.joystick, c.live.joystick) << c.what;
        EXPECT_EQ(live.jumpOff, c.live.jumpOff) << c.what;
    }
}

}  // namespace
