#include "support/FuzzMatch.h"

#include "NetworkLogic.h"
#include "platform/relay/Factory.h"

namespace fuzz {
namespace {

std::string wire(relay::Kind kind, relay::Table body)
{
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
    NetworkLogic::shutdown();
    relay::resetForTests();
}

}  // namespace fuzz
