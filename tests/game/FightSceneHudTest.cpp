/*
 * Drives the controls and displays drawn over a fight: the button menu, name labels, life bars,
 * popups and joystick. The tests either open the scene with the matchmaking overlay still up or go
 * on until play has started, then tap real buttons and read the nodes back. Most of them turn on
 * one link: an open popup sets isPopupOpen, which switches the menu and the joystick off together
 * until it is closed.
 */
#include "MatchmakingFixture.h"
#include "SneakyJoystickSkinnedBase.h"
#include "platform/engine/Pictures.h"

namespace {

using namespace engine::test;

class FightSceneHudTest : public MatchmakingFixture {
protected:
    // The scene keeps ownership of the button, so the pointer is good only while the fight exists.
    // An index outside the list throws instead of reading past its end.
    engine::MenuItemImage* button(int index) const { return fight->fightButtons.at(static_cast<size_t>(index)).get(); }
    // Not the opposite of menuOff(): if only some of the three controls are switched, both return
    // false, so a half-switched menu fails either check. Punch and jump are left out because they
    // also depend on the course of the fight.
    bool menuOn() const
    {
        return button(FightScene::kPotionButton)->isEnabled() && button(FightScene::kLeaveButton)->isEnabled() &&
               fight->joystick->isTouchEnabled();
    }
    bool menuOff() const
    {
        return !button(FightScene::kPotionButton)->isEnabled() && !button(FightScene::kLeaveButton)->isEnabled() &&
               !fight->joystick->isTouchEnabled();
    }
};

TEST_F(FightSceneHudTest, TheFightMenuHasItsFiveItemsAndStaysOffUnderTheOverlay)
{
    openFight();
    // The tags are not unique, as the last item carries 1 like the first, so these tests pick
    // buttons by index.
    const int tags[] = {1, 2, 3, 4, 1};
    // An ASSERT, since the loop below would read past the end of a shorter list.
    ASSERT_EQ(fight->fightButtons.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(fight->fightButtons[i]->getTag(), tags[i]) << i;
    EXPECT_EQ(fight->potionLabel->getString(), "3");
    EXPECT_EQ(fight->opponentPotionLabel->getString(), "3");
    for (int index : {FightScene::kPunchButton, FightScene::kJumpButton}) {
        EXPECT_FALSE(button(index)->isEnabled());
        EXPECT_EQ(button(index)->getDisplayedImageOpacity(), 200);
    }
    EXPECT_EQ(button(FightScene::kPunchButton)->getDisplayedImage(), "Fight_Punch_2.png");
    EXPECT_EQ(button(FightScene::kJumpButton)->getDisplayedImage(), "Fight_Jump_2.png");
    EXPECT_TRUE(menuOff());

    // Under the overlay even a live button does nothing.
    fight->enableDisableMainMenu(true);
    tapAndStep(button(FightScene::kLeaveButton));
    EXPECT_FALSE(fight->isPopupOpen);
    EXPECT_FALSE(fight->leaveFightPopup.isShowing());
}

TEST_F(FightSceneHudTest, NameLabelsAreFittedTo295UnitsAndNeverGrown)
{
    openFight();
    const std::string wide(25, 'W');    // 25 x 0.6 x 32 = 480 units
    const std::string narrow(10, 'n');  // 192 units
    // The wide name shrinks to about 0.61 of its size, 295 / 480; the narrow one already fits in
    // 295 and keeps scale 1.
    fight->showFighterNames(FightScene::kOpponentSide, wide, narrow);
    const engine::Label* player = fight->playerNameLabels[FightScene::kOpponentSide];
    const engine::Label* spider = fight->spiderNameLabels[FightScene::kOpponentSide];
    EXPECT_FLOAT_EQ(player->getContentSize().width * player->getScale(), 295);
    EXPECT_FLOAT_EQ(spider->getScale(), 1);
    fight->showFighterNames(5, wide, wide);  // no such side: nothing happens
}

TEST_F(FightSceneHudTest, StrengthShowsOnTheLifeBarWhichTurnsRedBelowHalf)
{
    openFight();
    struct Case {
        int32_t strength, maximum;
        float percent;
        const char* picture;
    };
    // 49 and 50 stand on either side of the change of colour. A maximum of 0 must count as 0
    // percent without a division, while the label still reads 5/0.
    const Case cases[] = {
        {49, 100, 49, "Fight_Life_Progrees_Front.png"},
        {50, 100, 50, "Fight_Life_Progrees_Front_Green.png"},
        {80, 80, 100, "Fight_Life_Progrees_Front_Green.png"},
        {5, 0, 0, "Fight_Life_Progrees_Front.png"},
        {1000000, 1000000, 100, "Fight_Life_Progrees_Front_Green.png"},
    };
    for (const Case& c : cases) {
        fight->showStrength(FightScene::kLocalSide, c.strength, c.maximum);
        const engine::ProgressTimer* bar = fight->lifeBars[FightScene::kLocalSide];
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent) << c.strength << "/" << c.maximum;
        EXPECT_EQ(bar->getSprite()->getPicture(), c.picture) << c.strength << "/" << c.maximum;
        EXPECT_EQ(fight->strengthLabels[FightScene::kLocalSide]->getString(),
                  std::to_string(c.strength) + "/" + std::to_string(c.maximum));
    }
}

TEST_F(FightSceneHudTest, TheLeavePopupSwitchesTheMenuOffAndCancelBringsItBack)
{
    startAgainstARobot();
    EXPECT_TRUE(menuOn());
    tapAndStep(button(FightScene::kLeaveButton));
    EXPECT_TRUE(fight->isPopupOpen);
    EXPECT_TRUE(fight->leaveFightPopup.isShowing());
    // The price named here is the spider's value, the same 50 that giving up takes from the coins.
    EXPECT_EQ(fight->leaveFightLabel->getString(), "You escaped from the fight. You lose 50 coins.");
    EXPECT_TRUE(menuOff());
    advance(0.25);

    tapAndStep(fight->leaveFightCancelItem);
    // The flag and the menu come back with the tap itself; the popup is checked only after 0.45
    // seconds, when it has finished closing.
    EXPECT_FALSE(fight->isPopupOpen);
    EXPECT_TRUE(menuOn());
    advance(0.45);
    EXPECT_FALSE(fight->leaveFightPopup.isShowing());
    // Opening the popup and cancelling it costs nothing.
    EXPECT_EQ(my_info.coin, 500);
}

TEST_F(FightSceneHudTest, ThePotionButtonsRefusalsShowInTheAlertWhichHoldsTheMenu)
{
    startAgainstARobot();
    struct Case {
        int32_t potionsLeft;
        int32_t strength;
        int32_t ownedPotions;
        const char* text;
    };
    // Each row breaks just one condition, so each text is tied to its own cause: no potion left
    // for this fight, strength already at its maximum of 80, or none owned.
    const Case cases[] = {
        {0, 10, 5, "You had already use all potions."},
        {1, 80, 5, "You have already full strength."},
        {1, 10, 0, "You don\u2019t have any potions left."},
    };
    for (const Case& c : cases) {
        fight->potionsLeft = c.potionsLeft;
        // Roster entries go by player number, and the local player is number 1 here.
        logic().players[1].spiderStrength = c.strength;
        my_info.potions = c.ownedPotions;
        tapAndStep(button(FightScene::kPotionButton));
        EXPECT_TRUE(fight->isPopupOpen) << c.text;
        EXPECT_TRUE(fight->alertPopup.isOpen()) << c.text;
        EXPECT_EQ(fight->alertPopup.getAlertLabel()->getString(), c.text);
        EXPECT_TRUE(menuOff());
        advance(0.5);
        tapAndStep(fight->alertPopup.getContinueItem());
        EXPECT_FALSE(fight->isPopupOpen);
        EXPECT_TRUE(menuOn());
        advance(0.5);
        EXPECT_FALSE(fight->alertPopup.isOpen());
    }
    // The last refusal came with none owned, and the count must not have gone below zero.
    EXPECT_EQ(my_info.potions, 0);
}

TEST_F(FightSceneHudTest, TheOpponentsPotionCounterDoesNothing)
{
    startAgainstARobot();
    const size_t taps = effectCount("tap_button.mp3");
    tapAndStep(button(FightScene::kOpponentPotionCounter));
    // A button that takes a tap plays this sound, so an unchanged count shows that the counter
    // took none.
    EXPECT_EQ(effectCount("tap_button.mp3"), taps);
    EXPECT_FALSE(fight->isPopupOpen);
}

TEST_F(FightSceneHudTest, TheJoystickSteersTheFightOnlyWhileTheMenuIsOn)
{
    // The sizes must be known before the scene is built, because the joystick takes its radii from
    // them: half of 200 and half of 80.
    engine::Pictures::get().setSize("Fight_Gear_Back_Part1.png", 200, 200);
    engine::Pictures::get().setSize("Fight_Gear.png", 80, 80);
    openFight(3);
    EXPECT_FLOAT_EQ(fight->joystick->getJoystickRadius(), 100);
    EXPECT_FLOAT_EQ(fight->joystick->getThumbRadius(), 40);
    EXPECT_EQ(fight->joystick->getNumberOfDirections(), 16);
    EXPECT_TRUE(fight->joystick->getIsDPad());

    // The stick's centre is at (140, 140), so this touch lies 50 units to its right, well inside
    // the radius of 100.
    touchDown({190, 140});
    touchUp({190, 140});
    EXPECT_EQ(fight->joystickVelocity, engine::Vec2(0, 0));  // off under the overlay

    ASSERT_TRUE(joined());
    // No person joins, so the wait has to outlast the search, after which a robot takes the other
    // place and play starts.
    advance(12.6);
    ASSERT_TRUE(started());
    touchDown({140, 190});
    EXPECT_NEAR(fight->joystickVelocity.x, 0, 1e-6);
    // The touch is only half the radius from the centre, yet the velocity has length 1: as a D-pad
    // the stick gives a direction, not a strength.
    EXPECT_NEAR(fight->joystickVelocity.y, 1, 1e-6);
    touchUp({140, 190});
    EXPECT_EQ(fight->joystickVelocity, engine::Vec2(0, 0));
}

TEST_F(FightSceneHudTest, OnATallScreenEveryPopupDimsTheWholeFrame)
{
    // The layout reads these globals while the scene is built, so they are set before openFight().
    isiPhoneX = true;
    iPhoneX_Scale = 0.9f;
    iPhoneX_BG_Scale = 1.1f;
    CurscreenSize = {1080, 2340};
    openFight();
    for (engine::LayerColor* layer :
         {fight->resultPopup.layer(), fight->leaveFightPopup.layer(), fight->alertPopup.getAlertLayer()}) {
        EXPECT_EQ(layer->getOpacity(), 0);
        auto covers = findAllOf<engine::LayerColor>(layer);
        // Guards the index below: without a second colour layer there would be no cover to look
        // at.
        ASSERT_GE(covers.size(), 2u);
        EXPECT_EQ(covers[1]->getContentSize(), engine::Size(1080, 2340));
        EXPECT_EQ(covers[1]->getOpacity(), 200);
    }
    // The frame is squeezed to 0.9 in height, so the covers are checked against the full 1080 by
    // 2340 screen and not against the frame.
    EXPECT_FLOAT_EQ(fight->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(fight->joystickBase->getScaleY(), 0.9f);
    EXPECT_FLOAT_EQ(fight->joystickBase->getPositionY(), 132);
    EXPECT_FLOAT_EQ(fight->joystickFrame->getPositionY(), 140);
    EXPECT_FLOAT_EQ(fight->fightButtons[FightScene::kPotionButton]->getScaleY(), 0.54f);
}

}  // namespace
