// What the other player sends during a match, as relay messages on the network: fight events
// and its "PlayerInfo" property. Each part of the input is one message the other device's client
// sends; the game hears it through its own client in a two-player room and lists the roster.
// fuzz-options: -max_len=8192 -dict=relay.dict
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameData.h"
#include "NetworkLogic.h"
#include "PlayerInfo.h"
#include "platform/relay/Factory.h"
#include "platform/relay/ScriptedPeer.h"
#include "platform/relay/Wire.h"
#include "support/FuzzSupport.h"

using relay::Table;
using relay::Value;

namespace {

Table boardProperties()
{
    Table properties;
    properties.set(std::string("boardsize"), Value::int32(3));
    properties.set(std::string("winsequence"), Value::int32(3));
    return properties;
}

// The game's way into a room (a random join that fails, then a room of its own) and the peer's
// random join into it.
std::unique_ptr<relay::ScriptedPeer> meetPeer(NetworkLogic& logic)
{
    auto peer = std::make_unique<relay::ScriptedPeer>(relay::sharedHub(), "peer-device");
    logic.run();
    logic.run();
    logic.opJoinRandomRoom(2, 3, 3);
    logic.run();
    logic.opJoinOrCreateRoom("", 2, 3, 3);
    logic.run();
    if (logic.getState() != STATE_JOINED || !peer->connectNow() || !peer->joinRandomNow(boardProperties(), 2))
        fuzz::fail("the match could not be set up");
    logic.run();
    peer->clearHeard();
    return peer;
}

void send(relay::ScriptedPeer& peer, const relay::Message& message)
{
    if (message.kind == relay::Kind::RaiseEvent) {
        const auto code = message.body.getByte(relay::kCode);
        const Value* payload = message.body.find(relay::kPayload);
        if (code)
            peer.client().opRaiseEvent(*code, payload ? *payload : Value());
    } else if (message.kind == relay::Kind::SetPlayerProperties) {
        if (const Table* properties = message.body.getTable(relay::kProperties))
            peer.client().setLocalPlayerProperties(*properties);
    }
}

// The game's own stop, not the exit: there the relay's clock would be gone before the match's client.
void endMatch()
{
    NetworkLogic::shutdown();
    relay::resetForTests();
}

std::string wire(relay::Kind kind, Table body)
{
    return relay::encodeMessage(relay::Message{kind, std::move(body)}).value_or("");
}

}  // namespace

// The game's own record and every event it sends, as its peer hears them.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    NetworkLogic& logic = *NetworkLogic::getInstance();
    auto peer = meetPeer(logic);
    const PlayerInfo info = fuzz::fighterOf(1, 5);
    logic.setPlayerInformation(info);
    logic.changeSpiderPosition(540, 350);
    logic.changeSpiderVelocity(-1.5f, 0.25f);
    logic.playerMeetEachOther(300, 200, 1);
    logic.punchAction(1, 45, 3);
    logic.usePotionsAction(1);
    logic.hitDialCompleteAction(270);
    logic.startPlayArea();
    peer->service();

    Table properties;
    properties.set(std::string("PlayerInfo"), Value::text(info.toJson()));
    std::vector<std::string> match = {wire(relay::Kind::SetPlayerProperties, [&] {
        Table body;
        body.set(relay::kProperties, Value::table(properties));
        return body;
    }())};
    for (const auto& event : peer->events()) {
        Table body;
        body.set(relay::kCode, Value::byte(event.code));
        body.set(relay::kPayload, event.payload);
        match.push_back(wire(relay::Kind::RaiseEvent, body));
    }
    std::vector<std::string> seeds(match.begin(), match.end());
    seeds.push_back(fuzz::joinParts(match));
    endMatch();
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    NetworkLogic& logic = *NetworkLogic::getInstance();
    auto peer = meetPeer(logic);
    for (const std::string& part : fuzz::splitParts(data, size)) {
        std::string error;
        if (const auto message = relay::decodeMessage(part, error))
            send(*peer, *message);
        logic.run();
    }
    for (const PlayerInfo& player : logic.listAllPlayer())
        player.hasRecord();
    endMatch();
    return 0;
}
