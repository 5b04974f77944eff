#pragma once
// The game's fixed numbers that more than one screen or rule reads, by name.
#include <cstddef>
#include <cstdint>

// The design area every screen is laid out on.
constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;
constexpr float kDesignCentreX = kDesignWidth / 2;
constexpr float kDesignCentreY = kDesignHeight / 2;

// SpiderInfo::spiderType values, and the itemType of a spider in the mailbox and in a gift.
constexpr int32_t kCommonSpiderType = 1;
constexpr int32_t kLegendarySpiderType = 3;
constexpr int32_t kSpiderItemType = 1;

// Catalogue sizes: species 1..12 with colours 1..10 each, legendary spiders 1..12, 36 habitat items.
constexpr int32_t kSpeciesCount = 12;
constexpr int32_t kColoursPerSpecies = 10;
constexpr int32_t kLegendarySpiderCount = 12;
constexpr int32_t kHabitatCatalogueSize = 36;

// Growth in percent: a spider is adult at 100.
constexpr int32_t kFullGrowth = 100;

// Position codes (100 x (matchbox + 1) + compartment): the nursery, the first matchbox, holds
// 101..108; codes above 200 belong to the matchboxes after it.
constexpr int32_t kNurseryCompartments = 8;
constexpr int32_t kFirstNurseryCode = 101;
constexpr int32_t kLastNurseryCode = 108;
constexpr int32_t kNurseryCodeLimit = 200;

// Indices into points_values, one per event that earns experience.
enum PointsAward : std::size_t {
    kAwardBeeEaten = 0,
    kAwardSpiderTamed = 1,
    kAwardEggBred = 2,
    kAwardGiftBoxOpened = 3,
    kAwardHabitatItemSoldOrGiven = 4,
    kAwardSpiderGiven = 5,
    kAwardGrowthPast80 = 6,
    kAwardGrowthPast90 = 7,
    kAwardFightWon = 8,
    kAwardFightLost = 9,
    kAwardWinCoinsShown = 10,
};
