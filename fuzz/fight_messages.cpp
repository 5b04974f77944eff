// The other player's events as the fight screen meets them: a two-player match on the in-process
// relay, the matchmaking overlay handed over and the fight begun; then each part of the input is
// one relay message that the other device's client sends (its fight events, its "PlayerInfo"),
// followed by a few frames of the fight. The input's first byte is the local player's number:
// '2' when the other device made the room, anything else when the game did. Whatever it sends,
// the other player never spends the local player's potions and no strength leaves 0..maximum.
// fuzz-options: -max_len=8192 -len_control=0 -dict=fight_messages.dict
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FightScene.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "SpiderLooks.h"
#include "platform/engine/Director.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "platform/relay/Factory.h"
#include "platform/relay/ScriptedPeer.h"
#include "support/Builders.h"
#include "support/FuzzMatch.h"
#include "support/FuzzSupport.h"

namespace {

constexpr int kFramesPerMessage = 3;
// Long enough for a dial to stop, a popup to close and a result to be saved.
constexpr int kFramesAtTheEnd = 240;
constexpr int kRobotSecond = 8;  // later than the peer ever takes to join

NetworkLogic& logic() { return *NetworkLogic::getInstance(); }

void cacheLooks(const SpiderInfo& spider)
{
    const std::string atlas = SpiderLooks::atlasName(spider);
    skeleRendererCache[atlas] = skeleton::SkeletonRenderer::create("Pattern_01_01.json", atlas);
}

// Both fighters' looks from the game's own skeleton.
void prepareFighters(const PlayerInfo& opponent)
{
    build::fightReadyPlayer();
    cacheLooks(spiderData_var.front().spiderData);
    cacheLooks({opponent.spiderNo, opponent.spiderColor, opponent.spiderType, opponent.spider_name, 1, 1, 1});
}

void publish(relay::ScriptedPeer& peer, const PlayerInfo& record)
{
    relay::Table properties;
    properties.set(std::string("PlayerInfo"), relay::Value::text(record.toJson()));
    peer.client().setLocalPlayerProperties(properties);
    peer.client().opRaiseEvent(0, relay::Value());
}

// The fight screen opened, the peer in the room with its record, the overlay gone.
std::unique_ptr<relay::ScriptedPeer> beginFight(int32_t localPlayerNr)
{
    fuzz::freshGame();
    fuzz::useScriptedServer();
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    const PlayerInfo opponent = fuzz::fighterOf(4, 2);
    prepareFighters(opponent);
    auto peer = std::make_unique<relay::ScriptedPeer>(relay::sharedHub(), "peer-device");
    if (!peer->connectNow()) fuzz::fail("the peer could not connect");
    if (localPlayerNr == 2) {
        relay::RoomOptions options;
        options.maxPlayers = 2;
        options.customRoomProperties = fuzz::boardProperties();
        options.playerTtlMs = 500000000;
        options.emptyRoomTtlMs = 10000;
        if (!peer->joinOrCreateNow("peer-room", options)) fuzz::fail("the peer could not make its room");
    }
    engine::Random::get().forceNextInts({kRobotSecond});
    engine::Director::get().runWithScene(FightScene::createScene());
    if (!engine::test::runUntil([] { return logic().getState() == STATE_JOINED; }, 60))
        fuzz::fail("the game joined no room");
    if (localPlayerNr == 1 && !peer->joinRandomNow(fuzz::boardProperties(), 2)) fuzz::fail("the peer found no room");
    publish(*peer, opponent);
    if (!engine::test::runUntil([] { return !node_fight; }, 240) || logic().localPlayerNr != localPlayerNr)
        fuzz::fail("the fight did not begin as player %d", localPlayerNr);
    return peer;
}

}  // namespace

// The events the game sends in a fight as player 1 and as player 2, as its peer hears them: each
// is what the other device, the other number, sends. A walk, a meeting, a punch, its dial stop
// and a potion.
std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (const int32_t sender : {1, 2}) {
        auto peer = beginFight(sender == 1 ? 2 : 1);
        peer->service();
        peer->clearHeard();
        NetworkLogic& game = logic();
        game.changeSpiderPosition(540, 350);
        game.changeSpiderVelocity(0.5f, -0.75f);
        game.changeSpiderPosition(560, 420);
        game.changeSpiderVelocity(0, 0);
        game.playerMeetEachOther(540, 900, 0, 0);
        game.punchAction(sender, 45, 3, 0);
        game.hitDialCompleteAction(270, 0);
        game.usePotionsAction(sender, 0, 0);
        peer->service();
        std::vector<std::string> events = fuzz::heardAsMessages(*peer, fuzz::fighterOf(4, 2));
        events.erase(events.begin());  // the fight began with the record
        seeds.push_back((sender == 1 ? "2" : "1") + fuzz::joinParts(events));
        fuzz::endMatch();
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t localPlayerNr = size > 0 && data[0] == '2' ? 2 : 1;
    auto peer = beginFight(localPlayerNr);
    const int32_t ownedPotions = my_info.potions;
    const FightScene* fight = engine::test::findFirstOf<FightScene>();
    const int32_t potionsLeft = fight ? fight->potionsLeft : 0;
    if (!fight) fuzz::fail("no fight screen");
    const fuzz::FightLimits limits(*fight);
    const auto parts = size > 0 ? fuzz::splitParts(data + 1, size - 1) : std::vector<std::string>{};
    fuzz::sendPartsAsPeer(*peer, parts, [&] {
        engine::test::step(kFramesPerMessage);
        limits.check(*fight);
    });
    engine::test::step(kFramesAtTheEnd);
    limits.check(*fight);
    if (my_info.potions != ownedPotions || (fight && fight->potionsLeft != potionsLeft))
        fuzz::fail("the other player spent our potions: %d owned, %d left", my_info.potions,
                   fight ? fight->potionsLeft : 0);
    for (const int playerNumber : {1, 2}) {
        const PlayerInfo& fighter = *logic().rosterEntry(playerNumber);
        if (fighter.spiderStrength < 0 || fighter.spiderStrength > fighter.spiderMaxStrength)
            fuzz::fail("player %d's strength %d is outside 0..%d", playerNumber, fighter.spiderStrength,
                       fighter.spiderMaxStrength);
    }
    fuzz::endMatch();
    return 0;
}
