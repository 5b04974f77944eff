// The fight fed the other player's exchange events through the relay, with time between them
// (fight_messages sends whole relay messages a few frames apart). The game fights as player 1
// against a peer that has joined its room; every part of the input is one event the peer raises:
// a code byte, three 32-bit words (floats for a meeting, integers for the others) and a byte of
// frames to run after it (a tenth of a second each, so a dial can spin and an exchange run out).
// A peer may never spend the local player's potions, nor go beyond the fight's limits.
// fuzz-options: -max_len=4096 -len_control=0 -dict=fight_events.dict
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FightScene.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "PlayerInfo.h"
#include "PlayerJoin_online.h"
#include "platform/engine/Director.h"
#include "platform/engine/TestDriver.h"
#include "platform/relay/Factory.h"
#include "platform/relay/ScriptedPeer.h"
#include "support/FuzzMatch.h"
#include "support/FuzzSupport.h"

using relay::Table;
using relay::Value;

namespace {

constexpr uint8_t kMeetEvent = 3;
constexpr int kWords = 3;
constexpr float kFrameSeconds = 0.1f;

struct PeerEvent {
    uint8_t code = 0;
    uint32_t words[kWords] = {};
    uint8_t frames = 1;
};

PeerEvent readEvent(const std::string& part)
{
    PeerEvent event;
    if (part.empty()) return event;
    event.code = static_cast<uint8_t>(part[0]);
    for (int word = 0; word < kWords; ++word) {
        const size_t at = 1 + 4 * static_cast<size_t>(word);
        if (at + 4 <= part.size()) std::memcpy(&event.words[word], part.data() + at, 4);
    }
    if (part.size() > 1 + 4 * kWords) event.frames = static_cast<uint8_t>(part[1 + 4 * kWords]);
    return event;
}

std::string writeEvent(uint8_t code, const uint32_t (&words)[kWords], uint8_t frames)
{
    std::string part(1, static_cast<char>(code));
    part.append(reinterpret_cast<const char*>(words), sizeof(words));
    part.push_back(static_cast<char>(frames));
    return part;
}

uint32_t floatWord(float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

Value payloadOf(const PeerEvent& event)
{
    Table table;
    for (int32_t key = 0; key < kWords; ++key) {
        const uint32_t word = event.words[key];
        if (event.code == kMeetEvent) {
            float value = 0;
            std::memcpy(&value, &word, sizeof(value));
            table.set(key, Value::float32(value));
        } else {
            table.set(key, Value::int32(static_cast<int32_t>(word)));
        }
    }
    return Value::array({Value::table(std::move(table))});
}

// The care screen's spider in a fight screen whose room the peer joins, publishing its record.
FightScene* beginFight(relay::ScriptedPeer& peer)
{
    screenSize = {1080, 1920};
    CurscreenSize = {1080, 1920};
    SpiderData spider;
    spider.spiderData = {5, 3, kCommonSpiderType, "Sapphire", 1, 10, 50};
    spider.growth = 100;
    spider.strength = spider.totalStrength = 87;  // its kind's full strength
    spiderData_var = {spider};
    currentSelectedSpider = 1;
    my_info.potions = 5;
    engine::Director::get().runWithScene(FightScene::createScene());
    engine::test::step();
    if (!engine::test::runUntil([] { return NetworkLogic::getInstance()->getState() == STATE_JOINED; }, 600))
        fuzz::fail("the game did not make its room");
    if (!peer.connectNow() || !peer.joinRandomNow(fuzz::boardProperties(), 2)) fuzz::fail("the peer did not join");
    Table properties;
    properties.set(std::string("PlayerInfo"), Value::text(fuzz::fighterOf(4, 2).toJson()));
    peer.client().setLocalPlayerProperties(properties);
    peer.client().opRaiseEvent(0, Value());
    if (!engine::test::runUntil([] { return !node_fight; }, 600)) fuzz::fail("the fight did not begin");
    return engine::test::findFirstOf<FightScene>();
}

}  // namespace

// An exchange as the peer's fight plays it: it jumps onto our spider, wins the punch race, stops
// its dial in sector 3 and drinks a potion; and a peer that jumps nine times at once, lands our
// spider below the arena and repeats its punch.
std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> misdeeds;
    for (int jump = 0; jump < 9; ++jump)
        misdeeds.push_back(writeEvent(3, {floatWord(1), floatWord(540), floatWord(1470)}, 0));
    misdeeds.push_back(writeEvent(3, {floatWord(0), floatWord(540), floatWord(2010)}, 13));
    for (int punch = 0; punch < 20; ++punch) misdeeds.push_back(writeEvent(4, {2, 200, 1}, 1));
    return {fuzz::joinParts({
                writeEvent(3, {floatWord(1), floatWord(540), floatWord(1470)}, 13),
                writeEvent(4, {2, 200, 1}, 5),
                writeEvent(6, {181, 0, 0}, 60),
                writeEvent(5, {2, 0, 0}, 1),
            }),
            fuzz::joinParts(misdeeds)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    auto peer = std::make_unique<relay::ScriptedPeer>(relay::sharedHub(), "peer-device");
    FightScene* fight = beginFight(*peer);
    if (!fight) fuzz::fail("no fight screen");
    const int32_t potionsLeft = fight->potionsLeft;
    const fuzz::FightLimits limits(*fight);
    for (const std::string& part : fuzz::splitParts(data, size)) {
        const PeerEvent event = readEvent(part);
        peer->client().opRaiseEvent(event.code, payloadOf(event));
        engine::test::advance(kFrameSeconds * static_cast<float>(event.frames));
        limits.check(*fight);
    }
    if (my_info.potions != 5 || fight->potionsLeft != potionsLeft)
        fuzz::fail("the peer spent our potions: %d owned, %d left", my_info.potions, fight->potionsLeft);
    for (int number : {1, 2}) {
        const PlayerInfo& fighter = *NetworkLogic::getInstance()->rosterEntry(number);
        if (fighter.spiderStrength < 0 || fighter.spiderStrength > fighter.spiderMaxStrength)
            fuzz::fail("player %d's strength %d is outside 0..%d", number, fighter.spiderStrength,
                       fighter.spiderMaxStrength);
    }
    fuzz::endMatch();
    return 0;
}
