#pragma once
// The rules of offspring that the breeding screen and the forest share: the colour tables, the
// candidate offspring of two parents, the costs, and laying the egg in the nursery.
//
//   SpiderBreeding breeding;                     // a member of the screen
//   breeding.setSpiderColors();                  // once, while the screen is built
//   auto candidates = breeding.offspringCandidates(mine, partner);
//   auto cost = SpiderBreeding::breedingCost(mine, candidates[0]);
//   auto result = breeding.breedSpider(offspringTemplate, *cost, SpiderBreeding::Discovery::Silent);
//   // code 2: refresh the panel; show result.message under result.code
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameData.h"

struct SpiderVariant {
    int32_t spiderNo = 0;     // species 1 to 12
    int32_t spiderColor = 0;  // colour 1 to 10
    bool operator==(const SpiderVariant&) const = default;
};

class SpiderBreeding {
public:
    // What breedSpider reports; kNotBred is a skipped action (logged), nothing changed.
    static constexpr int kNotBred = 0;
    static constexpr int kEggLaid = 2;
    static constexpr int kNurseryFull = 3;
    static constexpr int kCoinsShort = 4;

    // The forest records an achievement for a variant it discovers; the breeding screen does not.
    enum class Discovery { Silent, WithAchievement };

    struct BreedResult {
        int code = kNotBred;
        std::string message;  // the text of the code; empty for kNotBred
    };

    // Builds both tables, appending to them (they start empty).
    void setSpiderColors();

    // Row s, entry c: the number of the variant's colour word, 1 to 10.
    const std::vector<std::vector<int32_t>>& getPatternKeyTable() const { return patternKeyTable; }
    // Row k, entry s: the colour of species s whose colour word is k.
    const std::vector<std::vector<int32_t>>& getOffspringColorTable() const { return offspringColorTable; }

    // nullopt, logged, for numbers outside the tables.
    std::optional<int32_t> patternKey(SpiderVariant variant) const;
    std::optional<int32_t> offspringColor(int32_t patternKey, int32_t spiderNo) const;

    // 1, 2 or 4 variants: each parent's species in each parent's colour word, A's first.
    // Empty (logged) when a parent is outside the tables.
    std::vector<SpiderVariant> offspringCandidates(SpiderVariant a, SpiderVariant b) const;

    // Coins for breeding parent `a` into `other` (the chosen offspring on the breeding screen,
    // the wild mate in the forest); nullopt, logged, when either is no variant of the tables.
    std::optional<int32_t> breedingCost(SpiderVariant a, SpiderVariant other) const;
    // Experience an egg of this variant earns.
    static int32_t breedPoints(SpiderVariant offspring);

    // Lays an egg of the template in the first free nursery compartment, for `cost` coins.
    // The nursery test comes before the coin test. The coins, the egg and its discovery are saved
    // together.
    BreedResult breedSpider(const SpiderInitiallyData& offspringTemplate, int32_t cost, Discovery discovery) const;

private:
    std::vector<std::vector<int32_t>> patternKeyTable;
    std::vector<std::vector<int32_t>> offspringColorTable;
};
