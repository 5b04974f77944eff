// The end of a fight: the local player's result counted and saved, then sent to the game server
// with a rank request before the result popup; or the fight given up; and the way home.
#include "FightScene.h"

#include "CommanBridge.h"
#include "FightInProgress.h"
#include "FightResult.h"
#include "GameApplication.h"
#include "GameData.h"
#include "GameNumbers.h"
#include "NetworkLogic.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "TextFormat.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kHomeMusic = "Spider_Forest_ambience_sound.mp3";

// The profile with the spider's counters and any achievement, in one flush that also removes the
// fight's in-progress mark.
void saveResult()
{
    FightInProgress::end();
    GameApplication::updateUserDataWithCollections();
}

void playHomeMusic()
{
    audio::AudioEngine& audio = audio::AudioEngine::get();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kHomeMusic, true);
}

}  // namespace

// A number that names no spider is counted on a scratch record and logged.
SpiderData& FightScene::fightingSpider()
{
    // Static, because the caller receives a reference that must outlive this call. It is emptied
    // on each use, so counts from an earlier fight do not build up.
    static SpiderData scratch;
    if (currentSelectedSpider < 1 || currentSelectedSpider > static_cast<int32_t>(spiderData_var.size())) {
        engine::log("Fight: no spider %d, its counters are not kept", currentSelectedSpider);
        scratch = {};
        return scratch;
    }
    // Spider numbers start at 1 and the vector at 0: spider 3 is element 2.
    return spiderData_var[static_cast<size_t>(currentSelectedSpider - 1)];
}

// Lets one ending through per fight. The first call sets isFightOver and returns true; later ones
// get false, so a ring-out followed by giving up is not counted twice.
bool FightScene::endFight()
{
    if (isFightOver) {
        engine::log("Fight already over: result ignored");
        return false;
    }
    isFightOver = true;
    isFighting = false;
    stopExchange();
    // Nothing of the fight runs on: the per-frame step, its timers, the spiders, their steps.
    unscheduleAllCallbacks();
    for (engine::Sprite* carrier : spiderSprites) carrier->stopAllActions();
    if (walkSoundId != 0) audio::AudioEngine::get().stopEffect(walkSoundId);
    walkSoundId = 0;
    return true;
}

// Goes from the inside out: room, lobby, then the connection itself. After a shown result it runs
// twice, once in displayWinLosePopup and again when the next button is tapped.
void FightScene::leaveMatch()
{
    NetworkLogic* logic = NetworkLogic::getInstance();
    logic->opLeaveRoom();
    logic->opLeaveLobby();
    logic->disconnect();
}

void FightScene::displayWinLosePopup(int result)
{
    const std::optional<FightResult::Outcome> outcome = FightResult::fromResult(result);
    // The outcome is checked first, so a number that stands for no result does not end the fight.
    if (!outcome || !endFight()) return;
    leaveMatch();
    enableDisableMainMenu(false);
    loadingSprite.show();

    isFightWon = *outcome == FightResult::Outcome::Won;
    // Counting comes before fillResultValues and saveResult, so the popup and the saved profile
    // both include this fight. A returned win count goes on to the achievements.
    if (const auto wins = FightResult::apply(*outcome, my_info, fightingSpider()))
        GameApplication::unlockAchievements(FightResult::kWinsAchievement, {*wins});
    if (!isFightWon) showLosingLook();
    fillResultValues();

    // Saved before the upload starts, so the result does not depend on the server's answer.
    saveResult();
    ServerRequests::postFor(this, "/users/list", FightResult::shortAccountUpload(CommanBridge::getUniqueID(), my_info),
                            &FightScene::onUpdateDataFetchCompleted);
}

void FightScene::fillResultValues()
{
    rankValueLabel->setString(format(" %d", my_info.rank));
    winsValueLabel->setString(format(" %d", my_info.win_fights));
    pointsValueLabel->setString(format(" %d", my_info.points));
    placeRankArrow();
    if (isFightWon) {
        earnPointsCaption->setString("Earn Points : ");
        earnPointsValueLabel->setString(format(" +%d", points_values[kAwardFightWon]));
        earnCoinsCaption->setString("Earn Coins : ");
        earnCoinsValueLabel->setString(format(" +%d", points_values[kAwardWinCoinsShown]));
    } else {
        earnPointsCaption->setString("Lose Points : ");
        // No plus sign is added here, so a negative entry shows its own minus. The coin texts are
        // left unset because showLosingLook has hidden them.
        earnPointsValueLabel->setString(format(" %d", points_values[kAwardFightLost]));
    }
}

void FightScene::showLosingLook()
{
    resultTitle->setPicture("Fight_lose_Lose.png");
    resultSpider->setPicture("Fight_lose_Spider.png");
    rankArrow->setPicture("Fight_lose_Down_Arrow.png");
    for (engine::Node* node :
         {static_cast<engine::Node*>(earnCoinsCaption), static_cast<engine::Node*>(earnCoinsValueLabel),
          static_cast<engine::Node*>(resultLight1), static_cast<engine::Node*>(resultLight2)})
        node->setVisible(false);
}

// Both ways on from here lead to displayWinLosePopup1, so the loading picture is taken away even
// when the upload fails. In that case the popup shows the rank already held.
void FightScene::onUpdateDataFetchCompleted(const engine::HttpResponse& response)
{
    if (!ServerRequests::counts(response)) {
        engine::log("Fight result upload failed: no rank request");
        displayWinLosePopup1();
        return;
    }
    ServerRequests::postFor(this, "/users/getLeaderboardRank", FormBody().add("unique_id=%s", my_info.unique_id),
                            &FightScene::onFightRankFetched);
}

void FightScene::onFightRankFetched(const engine::HttpResponse& response)
{
    if (ServerRequests::counts(response)) {
        // A reply without a readable rank leaves the old one in place.
        if (const auto rank = ServerRequests::readRank(ServerRequests::readReply(response))) my_info.rank = *rank;
    }
    displayWinLosePopup1();
}

void FightScene::displayWinLosePopup1()
{
    loadingSprite.hide();
    // Written a second time, since the rank may have changed after fillResultValues ran.
    rankValueLabel->setString(format(" %d", my_info.rank));
    placeRankArrow();
    resultPopup.show();
    audio::AudioEngine::get().playEffect(isFightWon ? "Spider_fight_win.mp3" : "Spider_fight_lose.mp3");
}

void FightScene::winLoseMenuAction(engine::Ref* sender)
{
    engine::Node* button = tappedNode(sender);
    if (!button) return;
    audio::AudioEngine::get().stopAllEffects();
    buttonClickAction(button);
    // Any button silences the effects and gets its click, but only the next button leaves for
    // home.
    if (button->getTag() != kResultNextTag) return;
    leaveMatch();
    playHomeMusic();
    ScreenRoutes::goHome();
}

// Counts and saves the result like a finished fight, but sends no upload, unlocks no achievement
// and shows no popup. The endFight test comes first, so a fight already decided cannot also be
// given up.
void FightScene::giveUpFight()
{
    if (!endFight()) return;
    audio::AudioEngine::get().stopAllEffects();
    FightResult::apply(FightResult::Outcome::GaveUp, my_info, fightingSpider());
    saveResult();
    leaveMatch();
    playHomeMusic();
    ScreenRoutes::goHome();
}
