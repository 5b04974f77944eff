#pragma once
#include <cstdint>
#include <string>

// A snapshot of the joined room, with the two flags the fight shares with the other device.
struct RoomInfo {
    std::string name;
    int32_t maxPlayers = 0;
    int32_t playerCount = 0;
    bool isOpen = false;
    bool isPlayerMeetEachOther = false;
    bool isPunchActionCompelted = false;
};
