#pragma once
#include <cstdint>
#include <string>

// One fighter of a match, as the roster and the "PlayerInfo" player property hold it.
struct PlayerInfo {
    bool isRobot = false;
    std::string platform;  // the player's name as the room shows it
    std::string userId;    // empty for players listed from the room; a random number text for robots
    int32_t PlayerId = 0;
    std::string PlayerName;
    std::string spider_name;
    int32_t spiderMaxStrength = 0;
    int32_t spiderStrength = 0;
    int32_t spiderColor = 0;
    int32_t spiderNo = 0;
    int32_t spiderType = 0;
    float spiderPosX = 0.0f;
    float spiderPosY = 0.0f;

    // The published text: compact JSON, members in byte order, every value a string.
    std::string toJson() const;
    // The other player's text. Only the fighter's own fields are read (not `PlayerId`); a text
    // that does not parse, names a spider the game does not have, or gives a full strength other
    // than its template's, gives a record with empty names and zero numbers, which `hasRecord`
    // reports as absent.
    static PlayerInfo fromJson(const std::string& text);
    bool hasRecord() const;
};
