#pragma once
// The other device in a two-player match on the in-process relay, for the targets that play it:
// each part of an input is one relay message that its client sends.
#include <string>
#include <vector>

#include "FightScene.h"
#include "NetworkLogic.h"
#include "PlayerInfo.h"
#include "platform/relay/ScriptedPeer.h"
#include "platform/relay/Wire.h"

namespace fuzz {

// The board every room of the game is made with.
relay::Table boardProperties();

// The game's way into a match as the overlay takes it: connected, a random join that finds no
// room, then a room of its own. True when the game is in it.
bool makeOwnRoom(NetworkLogic& logic);

// The peer's client sends what the message asks for: an event or its player properties. Any
// other kind is the relay's to send, and is dropped.
void sendAsPeer(relay::ScriptedPeer& peer, const relay::Message& message);
// Each part that decodes as a relay message, sent in turn; `afterEach` runs after every part.
template <typename AfterEach>
void sendPartsAsPeer(relay::ScriptedPeer& peer, const std::vector<std::string>& parts, AfterEach afterEach)
{
    for (const std::string& part : parts) {
        std::string error;
        if (const auto message = relay::decodeMessage(part, error)) sendAsPeer(peer, *message);
        afterEach();
    }
}

// What the peer heard of the game, as the messages it would send itself: the record as its
// "PlayerInfo" property, then every event in order.
std::vector<std::string> heardAsMessages(const relay::ScriptedPeer& peer, const PlayerInfo& record);

// What the other device may never do to the local player in a fight, whatever it sends: take more
// than an exchange's blow and one jump per exchange played, cost more than two points per
// exchange, or put our spider outside the arena. Taken when the fight begins, checked as it goes.
class FightLimits {
public:
    explicit FightLimits(const FightScene& fight);
    // fuzz::fail on a breach.
    void check(const FightScene& fight) const;

private:
    int32_t strength_ = 0;
    int32_t points_ = 0;
    int32_t opponentMax_ = 0;
};

// The game's own stop, not the exit: there the relay's clock would be gone before the match's client.
void endMatch();

}  // namespace fuzz
