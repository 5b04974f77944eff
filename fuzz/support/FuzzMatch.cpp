/*
 * Plays the other side of a two-player match and judges its effect on the local player. Relay
 * messages are replayed through a scripted peer's client, and what a peer heard can be encoded
 * back into that same message form. FightLimits copies strength and points from the shared
 * NetworkLogic and my_info when it is built, and later checks compare the current values with that
 * copy.
 */
#include "support/FuzzMatch.h"

#include "ArenaRules.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "platform/relay/Factory.h"
#include "support/FuzzSupport.h"

namespace fuzz {
namespace {

std::string wire(relay::Kind kind, relay::Table body)
{
    // A message that cannot be encoded becomes an empty string, so callers still get one text per
    // message.
    return relay::encodeMessage(relay::Message{kind, std::move(body)}).value_or("");
}

}  // namespace

relay::Table boardProperties()
{
    relay::Table properties;
    properties.set(std::string("boardsize"), relay::Value::int32(3));
    properties.set(std::string("winsequence"), relay::Value::int32(3));
    return properties;
}

bool makeOwnRoom(NetworkLogic& logic)
{
    // Each request is followed by run(), which lets the logic move on before the next request is
    // made and before the state is read at the end.
    logic.run();
    logic.run();
    logic.opJoinRandomRoom(2, 3, 3);
    logic.run();
    logic.opJoinOrCreateRoom("", 2, 3, 3);
    logic.run();
    return logic.getState() == STATE_JOINED;
}

void sendAsPeer(relay::ScriptedPeer& peer, const relay::Message& message)
{
    if (message.kind == relay::Kind::RaiseEvent) {
        const auto code = message.body.getByte(relay::kCode);
        const relay::Value* payload = message.body.find(relay::kPayload);
        // An event without a code is dropped, while one without a payload is still sent, with a
        // default Value in its place.
        if (code) peer.client().opRaiseEvent(*code, payload ? *payload : relay::Value());
    } else if (message.kind == relay::Kind::SetPlayerProperties) {
        if (const relay::Table* properties = message.body.getTable(relay::kProperties))
            peer.client().setLocalPlayerProperties(*properties);
    }
}

std::vector<std::string> heardAsMessages(const relay::ScriptedPeer& peer, const PlayerInfo& record)
{
    relay::Table properties;
    properties.set(std::string("PlayerInfo"), relay::Value::text(record.toJson()));
    relay::Table publish;
    publish.set(relay::kProperties, relay::Value::table(properties));
    // The properties come first, then the events in order, under the same keys that sendAsPeer
    // reads, so the list can be replayed through it.
    std::vector<std::string> messages = {wire(relay::Kind::SetPlayerProperties, publish)};
    for (const auto& event : peer.events()) {
        relay::Table body;
        body.set(relay::kCode, relay::Value::byte(event.code));
        body.set(relay::kPayload, event.payload);
        messages.push_back(wire(relay::Kind::RaiseEvent, body));
    }
    return messages;
}

void endMatch()
{
    // The logic goes before the relay is reset, so its client does not outlive the relay state it
    // uses.
    NetworkLogic::shutdown();
    relay::resetForTests();
}

FightLimits::FightLimits(const FightScene& fight)
{
    NetworkLogic& logic = *NetworkLogic::getInstance();
    const PlayerInfo* own = logic.rosterEntry(logic.localPlayerNr);
    const PlayerInfo* opponent = logic.rosterEntry(fight.opponentNr());
    // A player missing from the roster counts as 0 here, so the limits must be built once both
    // fighters are listed.
    strength_ = own ? own->spiderStrength : 0;
    opponentMax_ = opponent ? opponent->spiderMaxStrength : 0;
    points_ = my_info.points;
}

void FightLimits::check(const FightScene& fight) const
{
    NetworkLogic& logic = *NetworkLogic::getInstance();
    const PlayerInfo* own = logic.rosterEntry(logic.localPlayerNr);
    // The exchange under way counts too.
    const int64_t exchanges = static_cast<int64_t>(fight.exchangeSync.exchange()) + 1;
    // The allowance is the opponent's full strength plus a tenth, per exchange: with a maximum of
    // 80 and exchange() at 0, it is 1 * (80 + 8) = 88. The 64-bit casts keep large values sent by
    // the peer from overflowing.
    const int64_t mostLost = exchanges * (static_cast<int64_t>(opponentMax_) + opponentMax_ / 10);
    if (own && strength_ - own->spiderStrength > mostLost)
        fail("the other player took %d of our strength in %lld exchanges", strength_ - own->spiderStrength,
             static_cast<long long>(exchanges));
    // Points gained make the difference negative and so pass. With exchange() at 2, three
    // exchanges count and up to 6 points may go.
    if (points_ - my_info.points > 2 * exchanges)
        fail("the other player cost us %d points in %lld exchanges", points_ - my_info.points,
             static_cast<long long>(exchanges));
    const engine::Sprite* ours = fight.spiderSprite(logic.localPlayerNr);
    if (ours && ArenaRules::isOut(ours->getPosition()))
        fail("the other player put our spider at (%g, %g), outside the arena",
             static_cast<double>(ours->getPositionX()), static_cast<double>(ours->getPositionY()));
}

}  // namespace fuzz
