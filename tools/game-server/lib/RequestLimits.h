#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tools/game-server/lib/FormFields.h"

namespace gameserver {

// What a request of the game fits in. Any record whose fields keep their limits, form-encoded, fits the body.
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
// The game's longest form, the account record, has 22 fields.
constexpr size_t kMaxFormFields = 64;
// Photos one leaderboard reply carries by default; the rows after go out with the default avatar.
constexpr size_t kLeaderboardPhotoBytes = 8 * 1024 * 1024;
// Gifts waiting for one recipient; more are refused until some are taken, so one reply stays small.
constexpr size_t kGiftsPerRecipient = 100;

// Most bytes a decoded field of that name may hold; fields the server never reads have none of their own.
size_t fieldLimit(std::string_view name);
bool withinFieldLimits(const FormFields& form);

// A gift as the game writes it: a small object of "itemType", "habitatData_NO" and "spiderData"
// (with "spiderColor", "spiderNo", "spiderType"), every value a decimal text, no name twice (a
// reader that takes the first and one that takes the last would see two gifts).
bool isGiftDetail(const std::string& text);

}  // namespace gameserver
