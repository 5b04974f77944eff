/*
 * Turns a milestone, given as a type from 1 to 6 with its numbers, into a record appended to
 * achievementsData_var. unlockAchievements checks the input, achievementText builds the wording
 * with names from the catalogues, and the finished title decides whether the milestone is already
 * recorded. The catalogues must therefore be filled before types 2 to 5 can be recorded, and
 * changing a title pattern would make milestones recorded earlier count as new.
 */
#include "GameApplication.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

struct AchievementText {
    std::string title;
    std::string description;
};

std::string articleFor(const std::string& name)
{
    if (name.empty()) return "a ";
    // std::tolower is undefined for negative values, which a plain char can hold for a non-ASCII
    // byte, hence the cast to unsigned char first.
    const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return std::string_view("aeiou").find(first) != std::string_view::npos ? "an " : "a ";
}

std::string acquiredText(const std::string& name, const char* tail)
{
    return "You acquires " + articleFor(name) + name + tail;
}

// Type 2 is identified by species and colour; the other types read only the first value.
size_t valuesNeeded(int32_t type) { return type == 2 ? 2 : 1; }

std::optional<AchievementText> habitatAchievement(const char* titlePattern, int32_t itemNo, const char* tail)
{
    const HabitatShopData* item = GameCatalogues::findHabitatItem(itemNo);
    if (!item) return std::nullopt;
    return AchievementText{format(titlePattern, itemNo), acquiredText(item->name, tail)};
}

// Indexes values without checking, so the caller must have compared its size with
// valuesNeeded(type).
std::optional<AchievementText> achievementText(int32_t type, const std::vector<int32_t>& values)
{
    const int32_t first = values[0];
    switch (type) {
    case 1:
        return AchievementText{format("Level_%d", first), format("You reached level %d", first)};
    case 2: {
        // Type 1 selects the lookup by species and colour: {4, 2} reads row [4][2] and gives the
        // title "Spider_4_2".
        const SpiderInitiallyData* species = GameCatalogues::findSpiderTemplate(first, values[1], 1);
        // Species 0 would land in the legendary list.
        if (!species || species->spiderType != 1) return std::nullopt;
        return AchievementText{format("Spider_%d_%d", first, values[1]),
                               "You bred a new species of spider known as " + species->name};
    }
    case 3: {
        const SpiderInitiallyData* legendary = GameCatalogues::findSpiderTemplate(first, 0, kLegendarySpiderType);
        // The placeholder at index 0 of the legendary list is found like a real row, so its
        // spiderNo of 0 has to be refused here.
        if (!legendary || legendary->spiderNo == 0) return std::nullopt;
        return AchievementText{format("Spider_Legendary_%d", first),
                               acquiredText(legendary->name, " legendary spider.")};
    }
    case 4:
        return habitatAchievement("Matchbox_%d", first, " Matchbox");
    case 5:
        return habitatAchievement("Habitatitem_%d", first, ".");
    case 6:
        return AchievementText{format("WonBattle_%d", first), format("You won %d battle.", first)};
    default:
        return std::nullopt;
    }
}

bool isUnlocked(const std::string& title)
{
    return std::any_of(achievementsData_var.begin(), achievementsData_var.end(),
                       [&](const AchievementsData& record) { return record.title == title; });
}

}  // namespace

void GameApplication::unlockAchievements(int32_t type, const std::vector<int32_t>& values)
{
    if (type < 1 || type > 6) return;
    if (values.size() < valuesNeeded(type)) {
        engine::log("Achievement type %d needs %zu values, got %zu", type, valuesNeeded(type), values.size());
        return;
    }
    const std::optional<AchievementText> text = achievementText(type, values);
    if (!text) {
        engine::log("Achievement type %d names no catalogue row", type);
        return;
    }
    // A repeated milestone ends here silently, and the first record keeps its original time.
    if (isUnlocked(text->title)) return;

    AchievementsData record;
    record.photo = "123456";
    record.title = text->title;
    record.description = text->description;
    record.time = CommanBridge::getCurrentDateTime();
    record.type = type;
    achievementsData_var.push_back(std::move(record));
}
