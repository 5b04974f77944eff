#pragma once
// Prepared state for tests, so a set-up says what it wants instead of filling records by hand.
#include <cstdint>
#include <string>

#include "GameData.h"

namespace build {

// my_info of a level-1 player (500 coins, 100 points), the awards table and the level-1 target.
inline void levelOnePlayer()
{
    points_values = {1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};
    my_info.level_no = 1;
    my_info.coin = 500;
    my_info.points = 100;
    targetPoints = 1300;
}

// A common spider of species 1, colour 1 at the position code, adult and at full strength unless
// told otherwise.
inline SpiderData spiderAt(int32_t code, int32_t growth = 100, int32_t strength = 50, int32_t total = 50)
{
    SpiderData spider;
    spider.no = static_cast<int32_t>(spiderData_var.size()) + 1;
    spider.spiderData = {1, 1, kCommonSpiderType, "Plumavexus", 1, 1, 100};
    spider.matchboxPosition = code;
    spider.growth = growth;
    spider.strength = strength;
    spider.totalStrength = total;
    return spider;
}

// Mia, at level 1, with one adult spider at full strength selected: the care screen's way into a
// fight. The spider is "Sapphire", species 5, colour 10, whose kind has a full strength of 80.
inline void fightReadyPlayer()
{
    levelOnePlayer();
    my_info.name = "Mia";
    SpiderData spider = spiderAt(201, 100, 80, 80);
    spider.spiderData = {5, 10, kCommonSpiderType, "Sapphire", 1, 10, 50};
    spiderData_var = {spider};
    currentSelectedSpider = 1;
}

// A friend's gift of habitat catalogue row `row` (0-based) to "MYCODE".
inline Gift habitatGift(int32_t id, int32_t row, const std::string& from = "FRIEND-A")
{
    Gift gift;
    gift.id = id;
    gift.gift_from = from;
    gift.gift_to = "MYCODE";
    gift.itemType = 2;
    gift.habitatData_NO = row;
    return gift;
}

// A friend's gift of a spider to "MYCODE".
inline Gift spiderGift(int32_t id, int32_t spiderNo, int32_t colour, int32_t type, const std::string& from = "FRIEND-B")
{
    Gift gift;
    gift.id = id;
    gift.gift_from = from;
    gift.gift_to = "MYCODE";
    gift.itemType = kSpiderItemType;
    gift.spiderNo = spiderNo;
    gift.spiderColor = colour;
    gift.spiderType = type;
    return gift;
}

}  // namespace build
