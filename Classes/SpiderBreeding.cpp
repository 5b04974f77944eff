/*
 * Works out which offspring two spiders can have, what breeding costs, and lays the egg.
 * setSpiderColors must run first: it fills two tables that undo each other, one from species and
 * colour to a colour word, the other from word and species back to a colour. With empty tables
 * each lookup fails, so no candidates or cost come out and breedSpider does nothing. breedSpider
 * checks everything before it touches the shared player data, then changes it and saves once.
 */
#include "SpiderBreeding.h"

#include <algorithm>
#include <limits>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kColourWords = kColoursPerSpecies;
constexpr int32_t kSpeciesRowsWithFormula = 10;
constexpr int32_t kOffspringSpeciesColumns = 20;
constexpr int32_t kDiscoveryAchievement = 2;

// Both tables begin with a row of three zeros.
const std::vector<int32_t> kPlaceholderRow(3, 0);

// The remainder in 0 to 9, also for negative dividends.
int32_t wrapToColourWord(int32_t n) { return ((n % kColourWords) + kColourWords) % kColourWords; }

// Bounds are tested before indexing, and a negative number is refused before the cast to size_t
// could turn it into a huge one.
std::optional<int32_t> entryAt(const std::vector<std::vector<int32_t>>& table, int32_t row, int32_t column)
{
    if (row < 0 || static_cast<size_t>(row) >= table.size()) return std::nullopt;
    const std::vector<int32_t>& entries = table[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= entries.size()) return std::nullopt;
    const int32_t value = entries[static_cast<size_t>(column)];
    // Zero is the placeholder of row and column 0: it names no colour.
    if (value == 0) return std::nullopt;
    return value;
}

int32_t saturatingAdd(int32_t a, int64_t b)
{
    // Adding in 64 bits keeps the sum itself from overflowing; it is then held at the int32 limits
    // instead of wrapping.
    const int64_t sum =
        std::clamp<int64_t>(int64_t{a} + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(sum);
}

// The first compartment 101 to 108 that no spider holds; past kLastNurseryCode when all are held.
int32_t firstFreeNurseryCode()
{
    int32_t code = kFirstNurseryCode;
    bool taken = true;
    // The loop stops with code on a free compartment, or one past the last when each is taken. The
    // caller relies on that to detect a full nursery.
    while (code <= kLastNurseryCode && taken) {
        taken = std::any_of(spiderData_var.begin(), spiderData_var.end(),
                            [code](const SpiderData& spider) { return spider.matchboxPosition == code; });
        if (taken) ++code;
    }
    return code;
}

int32_t spidersInNursery()
{
    return static_cast<int32_t>(
        std::count_if(spiderData_var.begin(), spiderData_var.end(),
                      [](const SpiderData& spider) { return isNurseryPosition(spider.matchboxPosition); }));
}

SpiderData eggFrom(const SpiderInitiallyData& row, int32_t nurseryCode)
{
    SpiderData egg;
    // Numbered from the count before the egg is added: with 4 spiders held, the egg gets 5.
    egg.no = static_cast<int32_t>(spiderData_var.size()) + 1;
    egg.spiderData.spiderNo = row.spiderNo;
    egg.spiderData.spiderColor = row.spiderColor;
    egg.spiderData.spiderType = row.spiderType;
    egg.spiderData.name = row.name;
    egg.spiderData.rarity = row.spiderNo;
    egg.spiderData.value = 1;
    egg.spiderData.maxValue = row.maxValue;
    egg.matchboxPosition = nurseryCode;
    egg.totalStrength = row.totalStrength;
    // This is the moment of hatching, the current time plus the growth time, while
    // eggToHatchTime_init below keeps the duration in minutes.
    egg.eggToHatchTime = CommanBridge::getCurrentTime() + CommanBridge::getMinutsToMilisecond(row.growthMinutes);
    egg.eggToHatchTime_init = row.growthMinutes;
    egg.isTamed = false;
    return egg;
}

}  // namespace

void SpiderBreeding::setSpiderColors()
{
    patternKeyTable.push_back(kPlaceholderRow);
    for (int32_t s = 1; s <= kSpeciesRowsWithFormula; ++s) {
        std::vector<int32_t> row{0};
        // Each species shifts the words by one: species 1 colour 1 is word 1, and species 3 colour
        // 9 gives 10, which wraps to 0, so word 1.
        for (int32_t c = 1; c <= kColourWords; ++c) row.push_back(wrapToColourWord(s + c - 2) + 1);
        patternKeyTable.push_back(std::move(row));
    }
    // Species past ten repeat the rows from species 1 on.
    for (int32_t s = kSpeciesRowsWithFormula + 1; s <= TotalTypeOfSpider; ++s)
        patternKeyTable.push_back(patternKeyTable[static_cast<size_t>(s - kSpeciesRowsWithFormula)]);

    offspringColorTable.push_back(kPlaceholderRow);
    for (int32_t k = 1; k <= kColourWords; ++k) {
        std::vector<int32_t> row{0};
        // The reverse of the formula above: word 1 for species 3 gives -2, which wraps to 8, so
        // colour 9 again. Columns past ten repeat by the wrap, matching the repeated species rows.
        for (int32_t s = 1; s <= kOffspringSpeciesColumns; ++s) row.push_back(wrapToColourWord(k - s) + 1);
        offspringColorTable.push_back(std::move(row));
    }
}

std::optional<int32_t> SpiderBreeding::patternKey(SpiderVariant variant) const
{
    const std::optional<int32_t> key = entryAt(patternKeyTable, variant.spiderNo, variant.spiderColor);
    if (!key) engine::log("No pattern key for spider %d colour %d", variant.spiderNo, variant.spiderColor);
    return key;
}

std::optional<int32_t> SpiderBreeding::offspringColor(int32_t key, int32_t spiderNo) const
{
    const std::optional<int32_t> colour = entryAt(offspringColorTable, key, spiderNo);
    if (!colour) engine::log("No offspring colour for pattern key %d spider %d", key, spiderNo);
    return colour;
}

std::vector<SpiderVariant> SpiderBreeding::offspringCandidates(SpiderVariant a, SpiderVariant b) const
{
    const std::optional<int32_t> keyA = patternKey(a);
    const std::optional<int32_t> keyB = patternKey(b);
    if (!keyA || !keyB) return {};

    // Equal species or equal words are entered once, so no candidate appears twice.
    std::vector<int32_t> species{a.spiderNo};
    if (b.spiderNo != a.spiderNo) species.push_back(b.spiderNo);
    std::vector<int32_t> keys{*keyA};
    if (*keyB != *keyA) keys.push_back(*keyB);

    std::vector<SpiderVariant> candidates;
    for (int32_t s : species) {
        for (int32_t k : keys) {
            // Parents (1, 1) and (2, 3) have words 1 and 4, giving (1, 1), (1, 4), (2, 10) and (2,
            // 3); the parents' own variants are among them. One failed lookup empties the whole
            // list.
            const std::optional<int32_t> colour = offspringColor(k, s);
            if (!colour) return {};
            candidates.push_back({s, *colour});
        }
    }
    return candidates;
}

std::optional<int32_t> SpiderBreeding::breedingCost(SpiderVariant a, SpiderVariant other) const
{
    if (!patternKey(a) || !patternKey(other)) return std::nullopt;
    // Whole-number division drops a half: (1, 1) with (2, 3) costs 34 / 2 = 17, and (1, 1) with
    // (1, 2) costs 23 / 2 = 11.
    return (10 * a.spiderNo + a.spiderColor + 10 * other.spiderNo + other.spiderColor) / 2;
}

int32_t SpiderBreeding::breedPoints(SpiderVariant offspring)
{
    return 10 * offspring.spiderNo + offspring.spiderColor + points_values[kAwardEggBred];
}

SpiderBreeding::BreedResult SpiderBreeding::breedSpider(const SpiderInitiallyData& offspringTemplate, int32_t cost,
                                                        Discovery discovery) const
{
    const SpiderVariant offspring{offspringTemplate.spiderNo, offspringTemplate.spiderColor};
    SpiderdexSpidersData* entry = GameCatalogues::findSpiderdexEntry(offspring.spiderNo, offspring.spiderColor);
    // A negative cost is refused too, as subtracting it would add coins.
    if (!patternKey(offspring) || !entry || cost < 0) {
        engine::log("Breeding skipped: offspring %d colour %d at cost %d", offspring.spiderNo, offspring.spiderColor,
                    cost);
        return {};
    }

    const int32_t nurseryCode = firstFreeNurseryCode();
    if (nurseryCode > kLastNurseryCode) return {kNurseryFull, "Cannot breed Spider, your\nNursery is full."};
    if (my_info.coin < cost)
        return {kCoinsShort, format("You don't have the %d coins\nneeded to breed these spiders.", cost)};

    // From here on nothing can refuse the egg, so the egg, payment and points go through together.
    spiderData_var.push_back(eggFrom(offspringTemplate, nurseryCode));
    my_info.coin -= cost;
    const int32_t points = breedPoints(offspring);
    my_info.points = saturatingAdd(my_info.points, points);
    // Must read isOpen before the line below sets it, or no discovery would ever count as new.
    if (discovery == Discovery::WithAchievement && !entry->isOpen)
        GameApplication::unlockAchievements(kDiscoveryAchievement, {offspring.spiderNo, offspring.spiderColor});
    entry->isOpen = true;
    // The coins paid and the egg they bought are durable together.
    GameApplication::updateUserDataWithCollections();
    // Counted after the egg was added, so the number shown includes it.
    return {kEggLaid, format("A new egg has been placed in\nyour Nursery!\n+%dxp\nSpiders in Nursery : %d", points,
                             spidersInNursery())};
}
