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
#include "support/FuzzMatch.h"
#include "support/FuzzSupport.h"

namespace {

// The game's own room, and the peer's random join into it.
std::unique_ptr<relay::ScriptedPeer> meetPeer(NetworkLogic& logic)
{
    auto peer = std::make_unique<relay::ScriptedPeer>(relay::sharedHub(), "peer-device");
    if (!fuzz::makeOwnRoom(logic) || !peer->connectNow() || !peer->joinRandomNow(fuzz::boardProperties(), 2))
        fuzz::fail("the match could not be set up");
    logic.run();
    peer->clearHeard();
    return peer;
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
    logic.playerMeetEachOther(300, 200, 1, 2);
    logic.punchAction(1, 45, 3, 2);
    logic.usePotionsAction(1, 2, 1);
    logic.hitDialCompleteAction(270, 2);
    logic.startPlayArea();
    peer->service();

    const std::vector<std::string> match = fuzz::heardAsMessages(*peer, info);
    std::vector<std::string> seeds(match.begin(), match.end());
    seeds.push_back(fuzz::joinParts(match));
    fuzz::endMatch();
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    NetworkLogic& logic = *NetworkLogic::getInstance();
    auto peer = meetPeer(logic);
    fuzz::sendPartsAsPeer(*peer, fuzz::splitParts(data, size), [&logic] { logic.run(); });
    // The fight orders exchange events by their stamps: none may be a negative count.
    const auto stamped = [](int32_t stamp) { return stamp == kUnstamped || stamp >= 0; };
    for (const MeetingEvent& meeting : logic.meetQueue)
        if (!stamped(meeting.exchange)) fuzz::fail("a meeting stamped %d", meeting.exchange);
    for (const PunchEvent& punch : logic.punchQueue)
        if (!stamped(punch.exchange)) fuzz::fail("a punch stamped %d", punch.exchange);
    for (const DialStopEvent& stop : logic.hitDialQueue)
        if (!stamped(stop.exchange)) fuzz::fail("a dial stop stamped %d", stop.exchange);
    for (const PotionEvent& potion : logic.potionQueue)
        if (!stamped(potion.exchange) || !stamped(potion.hitsTaken))
            fuzz::fail("a potion stamped %d with %d hits taken", potion.exchange, potion.hitsTaken);
    for (const PlayerInfo& player : logic.listAllPlayer()) player.hasRecord();
    fuzz::endMatch();
    return 0;
}
