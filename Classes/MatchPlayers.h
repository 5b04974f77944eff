#pragma once
// Who fights in a match: the local player's own record, the players the overlay counts, the
// places left free and the robots that fill them.
#include <cstdint>
#include <vector>

#include "GameData.h"
#include "PlayerInfo.h"

class MatchPlayers {
public:
    static constexpr float kStartX = 540;
    static constexpr float kStartY = 350;

    // The record published on joining: the player's name and the selected spider.
    static PlayerInfo ownRecord(const SpiderData& spider, int32_t localPlayerNr);
    // A robot for place `playerNumber` against `spider`, drawn from the shared random engine in
    // this order: colour, kind (species or legendary, next to the spider's own), name, user id.
    static PlayerInfo robotRecord(const SpiderData& spider, int32_t playerNumber);

    // The listed players that count: numbered 1 to `playersPerMatch`, with a valid record.
    static std::vector<PlayerInfo> counted(const std::vector<PlayerInfo>& listed, int32_t playersPerMatch);
    // Places 1 to `playersPerMatch` that neither the local player nor a counted player holds.
    static std::vector<int32_t> freePlaces(const std::vector<PlayerInfo>& countedPlayers, int32_t localPlayerNr,
                                           int32_t playersPerMatch);

    // The spider the care screen sent to the fight (`currentSelectedSpider`); an empty record,
    // logged, when the number names none.
    static SpiderData selectedSpider();
};
