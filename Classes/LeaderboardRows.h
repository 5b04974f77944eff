#pragma once
// The rows of a "/users/getLeaderboard" reply, in ranking order, and the player's own row.
#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LeaderboardData {
    int32_t rank = 0;   // 1-based place in the reply; the profile's rank for the appended own row
    std::string photo;  // base64 text of the avatar picture
    std::string unique_id;
    int32_t points = 0;
    int32_t win_fights = 0;
    std::string name;
};

class LeaderboardRows {
public:
    struct Board {
        std::vector<LeaderboardData> rows;  // the own row last when it was appended
        int32_t playerCount = 0;            // entries in the reply; an appended own row is not counted
        bool isOwnRowListed = false;
    };
    // The server ranks at most this many players; a longer reply is cut here, so its size
    // cannot freeze the view or fill the memory with avatars.
    static constexpr int32_t kMostRows = 100;

    // Null when the reply has no "leaderboard" array. Members that are missing or of another kind
    // read as empty or 0; an absent or null photo is empty (the avatar shows the default picture);
    // the own row (my_info) is appended when no listed entry carries the player's friend code.
    static std::optional<Board> read(const rapidjson::Value& reply);
    // The player's row from the profile.
    static LeaderboardData ownRow();
    static bool isOwnRow(const LeaderboardData& row);
};
