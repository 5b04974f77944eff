// The fight begins: both fighters placed from the roster, the HUD filled, the per-frame step on.
#include "FightInProgress.h"
#include "FightScene.h"

#include "GameData.h"
#include "NetworkLogic.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kCarrierPicture = "Fight_Spider_Back.png";
constexpr const char* kFightMusic = "Spider_Fight_sound.mp3";
constexpr int kBodyTrack = 0;
// The two allowances cover the common and the legendary type; addFighter() leaves the count
// untouched for a spider of another type.
constexpr int32_t kCommonPotions = 1;
constexpr int32_t kLegendaryPotions = 2;

}  // namespace

// Everything that shows or steps the fight comes after the loop, because addFighter() creates the
// sprites and sets the potion counts that the rest reads.
void FightScene::updateFightPopup()
{
    // Player 1 must be added first: the sprite and animation lists grow by push_back, and
    // spiderSprite() and spiderAnimation() find player n at index n - 1.
    for (int playerNumber = 1; playerNumber <= 2; ++playerNumber) addFighter(playerNumber);
    potionLabel->setString(format("%d", potionsLeft));
    opponentPotionLabel->setString(format("%d", opponentPotionsLeft));

    NetworkLogic* logic = NetworkLogic::getInstance();
    logic->currentRoomInfo.isPlayerMeetEachOther = false;
    logic->currentRoomInfo.isPunchActionCompelted = false;
    logic->setCurrentRoomInfo();

    engine::log("The fight begins: player %d against player %d", logic->localPlayerNr, opponentNr());
    FightInProgress::begin(currentSelectedSpider);
    scheduleUpdate();
    audio::AudioEngine& audio = audio::AudioEngine::get();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(kFightMusic, true);
}

void FightScene::addFighter(int playerNumber)
{
    const PlayerInfo& player = *NetworkLogic::getInstance()->rosterEntry(playerNumber);
    const bool isLocal = player.PlayerId == NetworkLogic::getInstance()->localPlayerNr;
    const std::string atlas = SpiderLooks::atlasName(player.spiderNo, player.spiderColor, player.spiderType);

    // Without its picture the carrier is a bare node of no size: the fight still runs.
    engine::Sprite* carrier = engine::Sprite::create(kCarrierPicture);
    if (!carrier) {
        engine::log("Fight: no picture \"%s\" for player %d", kCarrierPicture, playerNumber);
        carrier = engine::Sprite::create();
    }
    // The carrier's own picture is fully transparent; the node gives the spider its place, its
    // scale and a size to be centred in.
    carrier->setOpacity(0);
    carrier->setScale(spiderScale);
    arenaNode->addChild(carrier);

    auto* animation = skeleton::SkeletonAnimation::createWithData(SpiderLooks::skeletonData(atlas));
    // The opponent's spider is drawn upside down at the top.
    animation->setScale(1, isLocal ? 1 : -1);
    // The opponent's height is mirrored: a spiderPosY of 200 puts the local spider 200 above the
    // bottom and the opponent's 200 below the top.
    carrier->setPosition(player.spiderPosX, isLocal ? player.spiderPosY : kDesignHeight - player.spiderPosY);

    // A reference, so the assignments below change the member that updateFightPopup() prints
    // afterwards.
    int32_t& allowance = isLocal ? potionsLeft : opponentPotionsLeft;
    if (player.spiderType == kCommonSpiderType) allowance = kCommonPotions;
    if (player.spiderType == kLegendarySpiderType) allowance = kLegendaryPotions;

    const engine::Size& size = carrier->getContentSize();
    // Half the size centres the spider on the carrier; for the bare fallback node this is simply
    // (0, 0).
    animation->setPosition(size.width / 2, size.height / 2);
    carrier->addChild(animation);
    animation->setAnimation(kBodyTrack, "Idle", true);
    // Both lists are extended together, so one player number fits both.
    spiderAnimations.push_back(animation);
    spiderSprites.push_back(carrier);

    const int side = isLocal ? kLocalSide : kOpponentSide;
    showFighterNames(side, player.PlayerName, player.spider_name);
    showStrength(side, player.spiderStrength, player.spiderMaxStrength);
}

engine::Sprite* FightScene::spiderSprite(int playerNumber) const
{
    // The test for less than 1 matters for 0, which would pass the size test and then index with
    // -1 turned into a huge size_t.
    if (playerNumber < 1 || static_cast<size_t>(playerNumber) > spiderSprites.size()) return nullptr;
    return spiderSprites[static_cast<size_t>(playerNumber - 1)];
}

skeleton::SkeletonAnimation* FightScene::spiderAnimation(int playerNumber) const
{
    if (playerNumber < 1 || static_cast<size_t>(playerNumber) > spiderAnimations.size()) return nullptr;
    return spiderAnimations[static_cast<size_t>(playerNumber - 1)];
}

// Gives 0 when the local number is neither 1 nor 2; spiderSprite() and spiderAnimation() answer 0
// with null.
int32_t FightScene::opponentNr() const
{
    const int32_t local = NetworkLogic::getInstance()->localPlayerNr;
    if (local == 1) return 2;
    if (local == 2) return 1;
    return 0;
}
