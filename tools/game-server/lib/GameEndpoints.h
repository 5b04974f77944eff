#pragma once

#include <string>

#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"

namespace gameserver {

// What each "/users/..." endpoint answers to a form; the reply is the JSON text sent with status 200.
class GameEndpoints {
public:
    // The leaderboard lists at most `leaderboardSize` rows carrying at most `leaderboardPhotoBytes` of photos.
    GameEndpoints(AccountStore& store, size_t leaderboardSize, size_t leaderboardPhotoBytes)
        : store_(store), leaderboardSize_(leaderboardSize), leaderboardPhotoBytes_(leaderboardPhotoBytes) {}

    std::string list(const FormFields& form);
    std::string getGift(const FormFields& form);
    std::string deleteGift(const FormFields& form);
    std::string getUser(const FormFields& form);
    std::string sendGift(const FormFields& form);
    std::string getLeaderboard(const FormFields& form);
    std::string getLeaderboardRank(const FormFields& form);
    // The answer to a request that is not the game's.
    static std::string refused();

private:
    AccountStore& store_;
    size_t leaderboardSize_;
    size_t leaderboardPhotoBytes_;
};

}  // namespace gameserver
