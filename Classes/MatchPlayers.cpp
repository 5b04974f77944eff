/*
 * Builds the player records for a match and works out which places are still open. The listed
 * players are filtered by counted, whose result feeds freePlaces; a number that comes back can be
 * given to robotRecord, which draws an opponent close to the local spider. Both kinds of record
 * start at the same fixed position, and selectedSpider supplies the spider from the global list.
 */
#include "MatchPlayers.h"

#include <algorithm>

#include "GameCatalogues.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr int32_t kLowestRobotName = 111;
constexpr int32_t kHighestRobotName = 9999;
constexpr int32_t kLowestRobotUserId = 111111111;
constexpr int32_t kHighestRobotUserId = 999999999;

int32_t draw(int32_t low, int32_t high) { return engine::Random::get().randomInt(low, high); }

// A number next to or equal to `own`, within 1..12.
int32_t drawNeighbour(int32_t own)
{
    // Clamping first keeps the range valid for a number outside 1 to 12: 1 draws from 1 to 2, 12
    // from 11 to 12, and 40 is treated as 12.
    const int32_t centre = std::clamp(own, 1, kSpeciesCount);
    return draw(std::max(1, centre - 1), std::min(kSpeciesCount, centre + 1));
}

struct RobotKind {
    int32_t spiderNo = 1;
    int32_t spiderType = kCommonSpiderType;
};

// A common spider meets only common robots; a legendary one meets a legendary robot when the draw
// gives 2, otherwise a common one. Any other type gets the default kind, common species 1, without
// a draw.
RobotKind drawKind(const SpiderInfo& own)
{
    if (own.spiderType == kCommonSpiderType) return {drawNeighbour(own.spiderNo), kCommonSpiderType};
    if (own.spiderType == kLegendarySpiderType) {
        if (draw(1, 2) == 2) return {drawNeighbour(own.spiderNo), kLegendarySpiderType};
        return {drawNeighbour(own.spiderNo), kCommonSpiderType};
    }
    return {};
}

}  // namespace

PlayerInfo MatchPlayers::ownRecord(const SpiderData& spider, int32_t localPlayerNr)
{
    PlayerInfo record;
    record.PlayerId = localPlayerNr;
    record.PlayerName = my_info.name;
    record.spider_name = spider.spiderData.name;
    record.spiderMaxStrength = spider.totalStrength;
    record.spiderStrength = spider.strength;
    record.spiderColor = spider.spiderData.spiderColor;
    record.spiderNo = spider.spiderData.spiderNo;
    record.spiderType = spider.spiderData.spiderType;
    record.spiderPosX = kStartX;
    record.spiderPosY = kStartY;
    return record;
}

PlayerInfo MatchPlayers::robotRecord(const SpiderData& spider, int32_t playerNumber)
{
    // Named locals fix the order of the draws; a legendary spider uses one draw more than a common
    // one.
    const int32_t colour = draw(1, kColoursPerSpecies);
    const RobotKind kind = drawKind(spider.spiderData);
    // Padded to four digits, so 111 becomes Guest0111.
    const std::string name = format("Guest%.4d", draw(kLowestRobotName, kHighestRobotName));
    const std::string userId = format("%d", draw(kLowestRobotUserId, kHighestRobotUserId));

    PlayerInfo robot;
    robot.isRobot = true;
    robot.userId = userId;
    robot.PlayerId = playerNumber;
    robot.PlayerName = name;
    robot.spiderColor = colour;
    robot.spiderNo = kind.spiderNo;
    robot.spiderType = kind.spiderType;
    robot.spiderPosX = kStartX;
    robot.spiderPosY = kStartY;
    // A robot starts at full strength; when no template matches, name and strengths keep the
    // record's defaults.
    if (const SpiderInitiallyData* row = GameCatalogues::findSpiderTemplate(kind.spiderNo, colour, kind.spiderType)) {
        robot.spider_name = row->name;
        robot.spiderMaxStrength = row->totalStrength;
        robot.spiderStrength = row->totalStrength;
    }
    return robot;
}

std::vector<PlayerInfo> MatchPlayers::counted(const std::vector<PlayerInfo>& listed, int32_t playersPerMatch)
{
    std::vector<PlayerInfo> kept;
    for (const PlayerInfo& player : listed) {
        if (player.PlayerId < 1 || player.PlayerId > playersPerMatch) {
            engine::log("Player number %d is not one of this match's; not counted", player.PlayerId);
            continue;
        }
        if (player.hasRecord()) kept.push_back(player);
    }
    return kept;
}

std::vector<int32_t> MatchPlayers::freePlaces(const std::vector<PlayerInfo>& countedPlayers, int32_t localPlayerNr,
                                              int32_t playersPerMatch)
{
    std::vector<int32_t> places;
    for (int32_t number = 1; number <= playersPerMatch; ++number) {
        // With two places, local player 1 and nobody counted, the result is {2}.
        const bool held =
            number == localPlayerNr || std::any_of(countedPlayers.begin(), countedPlayers.end(),
                                                   [number](const PlayerInfo& p) { return p.PlayerId == number; });
        if (!held) places.push_back(number);
    }
    return places;
}

SpiderData MatchPlayers::selectedSpider()
{
    if (currentSelectedSpider < 1 || currentSelectedSpider > static_cast<int32_t>(spiderData_var.size())) {
        engine::log("No spider %d to fight with", currentSelectedSpider);
        return {};
    }
    // The selection is 1-based, and the caller gets a copy, so changes to it do not reach the
    // list.
    return spiderData_var[static_cast<size_t>(currentSelectedSpider - 1)];
}
