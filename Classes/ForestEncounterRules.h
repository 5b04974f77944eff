#pragma once
// What the forest's encounters decide, apart from drawing them: the breeding offer a wild mate
// makes (the offspring drawn at random, the price from the mate, the text), the refusal for a
// legendary spider, and the experience a gift box gives.
//
//   if (!ForestEncounterRules::mayBreed(spider)) show ForestEncounterRules::kLegendaryRefusal;
//   else if (auto offer = ForestEncounterRules::offerFor(breeding, spider, {species, colour}))
//       keep offer->offspringTemplate and offer->breedCost, show offer->text;
//   ForestEncounterRules::creditGiftBox();   // then refresh the panel
#include <cstdint>
#include <optional>
#include <string>

#include "GameData.h"
#include "SpiderBreeding.h"

class ForestEncounterRules {
public:
    static constexpr const char* kLegendaryRefusal = "Legendary spiders cannot be bred.";

    struct Offer {
        SpiderInitiallyData offspringTemplate;  // the row of the drawn offspring
        int32_t breedCost = 0;                  // from the wild mate, not the offspring
        std::string text;
    };

    // A legendary spider is never offered a wild mate.
    static bool mayBreed(const SpiderData& spider);

    // Breeding `spider` with the wild mate: one of the candidates drawn uniformly from the
    // engine's shared random generator. Nothing (logged) when either names no variant of the
    // tables or the templates.
    static std::optional<Offer> offerFor(const SpiderBreeding& breeding, const SpiderData& spider, SpiderVariant mate);

    // The experience for opening a gift box, saved with the profile.
    static void creditGiftBox();
};
