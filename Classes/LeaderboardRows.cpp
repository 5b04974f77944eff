/*
 * Turns a parsed leaderboard reply into plain rows that the view can draw without going back to
 * the JSON. Each array entry becomes one row ranked by its place in the array. The profile in
 * my_info serves both to recognise the player's own entry and to supply a row when no listed entry
 * matches. Nothing is kept between calls.
 */
#include "LeaderboardRows.h"

#include <algorithm>
#include <limits>

#include "GameData.h"
#include "ServerRequests.h"
#include "platform/engine/Log.h"

namespace {

std::string photoOf(const rapidjson::Value& entry)
{
    const rapidjson::Value* photo = ServerRequests::member(entry, "photo");
    if (!photo || photo->IsNull()) return "";
    if (!photo->IsString()) {
        engine::log("Leaderboard: a photo that is no text, shown as the default avatar");
        return "";
    }
    return ServerRequests::photoFromReply(std::string(photo->GetString(), photo->GetStringLength()));
}

LeaderboardData rowOf(const rapidjson::Value& entry, int32_t rank)
{
    LeaderboardData row;
    row.rank = rank;
    // A broken entry still gives a row with its rank, so the entries after it keep their places.
    if (!entry.IsObject()) {
        engine::log("Leaderboard: entry %d is no object, shown empty", rank);
        return row;
    }
    row.unique_id = ServerRequests::textMember(entry, "unique_id").value_or("");
    row.name = ServerRequests::textMember(entry, "name").value_or("");
    row.win_fights = ServerRequests::numberMember(entry, "win_fights").value_or(0);
    row.points = ServerRequests::numberMember(entry, "points").value_or(0);
    row.photo = photoOf(entry);
    return row;
}

}  // namespace

std::optional<LeaderboardRows::Board> LeaderboardRows::read(const rapidjson::Value& reply)
{
    const rapidjson::Value* list = ServerRequests::member(reply, "leaderboard");
    if (!list || !list->IsArray()) return std::nullopt;
    Board board;
    // Ranks are 32-bit; a reply is far shorter than that, but its length is outside data.
    const rapidjson::SizeType count = std::min<rapidjson::SizeType>(list->Size(), std::numeric_limits<int32_t>::max());
    board.playerCount = static_cast<int32_t>(count);
    // With 250 entries playerCount stays 250, while rows are built for ranks 1 to 100 only.
    const rapidjson::SizeType listed = std::min<rapidjson::SizeType>(count, kMostRows);
    if (listed < count) engine::log("Leaderboard: %u entries, the first %d listed", count, kMostRows);
    for (rapidjson::SizeType i = 0; i < listed; ++i) {
        LeaderboardData row = rowOf((*list)[i], static_cast<int32_t>(i) + 1);
        if (isOwnRow(row)) board.isOwnRowListed = true;
        board.rows.push_back(std::move(row));
    }
    // A player at place 150 is outside the first 100, so rows then holds 101 elements.
    if (!board.isOwnRowListed) board.rows.push_back(ownRow());
    return board;
}

LeaderboardData LeaderboardRows::ownRow()
{
    // The values are positional and must follow the field order of LeaderboardData.
    return LeaderboardData{my_info.rank,   my_info.photo,      my_info.unique_id,
                           my_info.points, my_info.win_fights, my_info.name};
}

bool LeaderboardRows::isOwnRow(const LeaderboardData& row)
{
    // An entry without an id reads as empty and would otherwise match a profile whose id is empty
    // too.
    return !row.unique_id.empty() && row.unique_id == my_info.unique_id;
}
