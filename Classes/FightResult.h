#pragma once
// What a finished fight changes in the profile and the fighting spider, and the short account
// upload that follows a win or a loss. Only the local player's own result is counted here.
#include <cstdint>
#include <optional>
#include <string>

#include "GameData.h"
#include "ServerRequests.h"

class FightResult {
public:
    enum class Outcome { Won, Lost, GaveUp };
    static constexpr int32_t kWinsAchievement = 6;

    // The result number the fight's rules report: 1 won, 2 lost; anything else is not a result.
    static std::optional<Outcome> fromResult(int result);

    // Applies the outcome to the profile and the spider. Returns the new win count when it earns
    // the wins achievement (the first win and every tenth).
    static std::optional<int32_t> apply(Outcome outcome, PlayerData& info, SpiderData& spider);

    // "device_id", "points", "coin", "total_fights", "win_fights" of the profile after the result.
    static FormBody shortAccountUpload(const std::string& deviceId, const PlayerData& info);

    static bool earnsWinsAchievement(int32_t winFights)
    {
        return winFights == 1 || (winFights > 0 && winFights % 10 == 0);
    }
};
