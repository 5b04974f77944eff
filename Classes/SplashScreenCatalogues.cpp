/*
 * Holds the game's fixed tables as constant rows and expands them into the global catalogues of
 * spider templates, habitat items and mart offers. Numbers are not written in the rows: a row's
 * position gives its species, legendary or item number, so inserting or moving a row renumbers
 * those after it. The spider templates have to be built before the mart offers, which look up the
 * legendary ones. Each builder appends, so the positions hold only when its catalogue starts out
 * empty.
 */
#include "SplashScreen.h"

#include <array>

#include "GameCatalogues.h"

namespace {

// A colour's name and the strength it adds. The ten bonuses are 0 to 9, each used once, so no two
// colours of a species are equally strong.
struct ColourWord {
    const char* word;
    int32_t strengthBonus;
};

constexpr std::array<ColourWord, 10> kColourWords{{
    {"Sapphire", 3},
    {"Indigo", 2},
    {"Taffy", 1},
    {"Ivory", 0},
    {"Crimson", 9},
    {"Vermillion", 8},
    {"Aureolin", 7},
    {"Chartreuse", 6},
    {"Forest", 5},
    {"Glacier", 4},
}};

// Values shared by all ten colours of a species. The single potionCost fills both the hatch and
// the adult cost of a template.
struct SpeciesRow {
    const char* epithet;
    int32_t strengthRegenMinutes;
    int32_t growthMinutes;
    int32_t potionCost;
};

constexpr std::array<SpeciesRow, 12> kSpecies{{
    {"Plumavexus", 3, 35, 1},
    {"Dornovalis", 5, 70, 1},
    {"Quentarro", 7, 140, 2},
    {"Sceletus", 10, 200, 2},
    {"Caltrovic", 15, 275, 3},
    {"Mostrani", 20, 348, 3},
    {"Felvinora", 25, 415, 4},
    {"Electricus", 30, 495, 5},
    {"Tessapodi", 35, 570, 6},
    {"Vivittatus", 40, 645, 7},
    {"Ancinae", 45, 720, 8},
    {"Vircelus", 50, 795, 9},
}};

// Unlike the common species, a legendary spider has its strength, its maximum value and two
// separate potion costs written out; "Spinidae Ferugalla", for instance, costs 4 to hatch and 3 as
// an adult.
struct LegendaryRow {
    const char* name;
    int32_t totalStrength;
    int32_t strengthRegenMinutes;
    int32_t growthMinutes;
    int32_t hatchPotionCost;
    int32_t adultPotionCost;
    int32_t maxValue;
};

constexpr std::array<LegendaryRow, 12> kLegendary{{
    {"Cosmophasis Micans", 53, 3, 35, 1, 1, 20},
    {"Maratus Spicatus", 65, 5, 70, 1, 1, 30},
    {"Maratus Octopus", 74, 7, 140, 2, 2, 35},
    {"Maratus Nigromaculutus", 86, 10, 200, 2, 2, 40},
    {"Maratus Neptunus", 97, 15, 275, 3, 3, 43},
    {"Jotus Remus", 103, 20, 348, 3, 3, 45},
    {"Spinidae Ferugalla", 118, 25, 415, 4, 3, 47},
    {"Maratus Mendoli", 125, 30, 435, 5, 4, 49},
    {"Maratus Differens", 139, 35, 490, 5, 4, 51},
    {"Thiania Bhamoensis", 144, 40, 500, 6, 4, 53},
    {"Cosmophasis Selquenti", 157, 45, 560, 6, 5, 55},
    {"Regus Corvantis", 159, 50, 635, 7, 5, 57},
}};

// cutintime is above 0 only in rows of habitatType 5, and there from "Grizzly" on.
struct HabitatRow {
    const char* name;
    int32_t habitatType;
    int32_t strength;
    int32_t deliveryMinutes;
    int32_t price;
    int32_t unlockLevel;
    bool spareFlag;
    int32_t cutintime;
};

// Grouped by habitatType: items 1 to 10 are type 2, 11 to 20 type 3, 21 to 25 type 4 and 26 to 36
// type 5. "Bamboo" is therefore item 26.
constexpr std::array<HabitatRow, 36> kHabitatItems{{
    {"Anthurium", 2, 3, 28, 120, 1, false, 0},
    {"Bird Of Paradise", 2, 4, 35, 140, 1, false, 0},
    {"Blue Rose", 2, 5, 45, 180, 1, true, 0},
    {"Dark Plum Vanda", 2, 6, 55, 210, 2, true, 0},
    {"Hibiscus", 2, 7, 77, 250, 2, true, 0},
    {"Oriental Lily", 2, 8, 120, 310, 2, true, 0},
    {"Paphiopedilum Maudiae", 2, 10, 172, 380, 3, true, 0},
    {"Paphiopedilum Venustum", 2, 12, 215, 460, 3, true, 0},
    {"Plumeria Frangipani", 2, 13, 277, 585, 3, true, 0},
    {"White Lily", 2, 13, 276, 615, 4, true, 0},
    {"Aloe Vera", 3, 14, 372, 758, 4, true, 0},
    {"Dudleya", 3, 14, 407, 805, 4, true, 0},
    {"Farn", 3, 15, 511, 980, 5, true, 0},
    {"Grape Leaf", 3, 15, 555, 1050, 5, true, 0},
    {"Jade Plant", 3, 16, 716, 1150, 5, true, 0},
    {"Maidenhair Fern", 3, 17, 827, 1408, 6, true, 0},
    {"Monstera Leaf", 3, 18, 932, 1735, 6, true, 0},
    {"Roseum", 3, 18, 1035, 1977, 7, true, 0},
    {"Staghorn Fern", 3, 19, 1277, 2215, 7, true, 0},
    {"Taro Leaf", 3, 19, 1740, 3155, 8, true, 0},
    {"Jade", 4, 20, 3480, 5542, 8, true, 0},
    {"Jasper", 4, 20, 4260, 6588, 9, true, 0},
    {"Opal", 4, 21, 4800, 8055, 9, true, 0},
    {"Sapphire", 4, 22, 6480, 9999, 10, true, 0},
    {"Tiger's Eye", 4, 23, 6000, 10999, 10, true, 0},
    {"Bamboo", 5, 4, 0, 50, 1, true, 0},
    {"Grizzly", 5, 4, 35, 100, 1, true, 2},
    {"Morning Hero", 5, 4, 58, 200, 2, true, 4},
    {"Flash", 5, 4, 85, 20, 3, true, 5},
    {"Snip", 5, 4, 152, 25, 4, true, 7},
    {"Rocketo", 5, 4, 235, 30, 5, true, 9},
    {"Jumper", 5, 4, 252, 35, 6, true, 10},
    {"Velentino", 5, 4, 356, 40, 7, true, 12},
    {"Omen", 5, 4, 381, 45, 8, true, 14},
    {"Super Strong", 5, 4, 464, 50, 9, true, 16},
    {"Titanium", 5, 4, 501, 60, 10, true, 18},
}};

// rarity, delivery minutes, price, unlock level, flag
constexpr std::array<std::array<int32_t, 5>, 12> kMartOffers{{
    {2, 75, 20, 1, 0},
    {3, 70, 30, 2, 0},
    {4, 130, 35, 3, 0},
    {5, 143, 40, 4, 0},
    {6, 215, 43, 5, 0},
    {7, 288, 45, 6, 0},
    {8, 295, 47, 7, 0},
    {9, 315, 49, 8, 0},
    {10, 370, 51, 9, 0},
    {11, 380, 53, 10, 0},
    {12, 440, 55, 11, 0},
    {13, 515, 57, 12, 0},
}};

// Takes index 0 of each inner list, so that a legendary number or a colour can be used as an index
// without subtracting 1.
SpiderInitiallyData placeholderRow()
{
    SpiderInitiallyData row;
    row.name = "Dummy";
    return row;
}

// `number` must be 1 to 12; it is not checked before indexing. Colour 0 together with the
// legendary type is the key under which Load_SpiderMart_Data() looks these templates up.
SpiderInitiallyData legendaryTemplate(int32_t number)
{
    const LegendaryRow& source = kLegendary[number - 1];
    SpiderInitiallyData row;
    row.spiderNo = number;
    row.spiderColor = 0;
    row.spiderType = kLegendarySpiderType;
    row.totalStrength = source.totalStrength;
    row.growth = 100;
    row.strengthRegenMinutes = source.strengthRegenMinutes;
    row.growthMinutes = source.growthMinutes;
    row.hatchPotionCost = source.hatchPotionCost;
    row.adultPotionCost = source.adultPotionCost;
    row.name = source.name;
    row.maxValue = source.maxValue;
    row.beesToGrow = 0;
    return row;
}

// Derives a common spider from its species row and a colour word. `species` must be 1 to 12 and
// `colour` at least 1, or the indices below leave their tables.
SpiderInitiallyData speciesTemplate(int32_t species, int32_t colour)
{
    const SpeciesRow& source = kSpecies[species - 1];
    // Each species starts one word further along the list. Species 1 colour 1 gives index 0,
    // "Sapphire"; species 2 colour 1 gives index 1, "Indigo"; species 12 colour 10 gives 20 % 10 =
    // 0, "Sapphire" again. So the same colour number has different words in neighbouring species.
    const ColourWord& word = kColourWords[(species + colour - 2) % 10];
    SpiderInitiallyData row;
    row.spiderNo = species;
    row.spiderColor = colour;
    row.spiderType = kCommonSpiderType;
    // Species 1 colour 1 has 10 + 30 + 3 = 43. The bonus stays below 10, so the ranges of the
    // species never overlap: 40 to 49 for species 1, 50 to 59 for species 2.
    row.totalStrength = 10 * species + 30 + word.strengthBonus;
    row.growth = 100;
    row.strengthRegenMinutes = source.strengthRegenMinutes;
    row.growthMinutes = source.growthMinutes;
    row.hatchPotionCost = source.potionCost;
    row.adultPotionCost = source.potionCost;
    row.name = std::string(word.word) + " " + source.epithet;
    // Rises by 1 through all common spiders: species 1 colour 10 gives 20, species 2 colour 1
    // gives 21, and species 12 colour 10 gives 130.
    row.maxValue = 10 * species + colour;
    // Even colours need one more than odd ones: species 3 takes 6 + 2 = 8 for colour 1 and 6 + 3 =
    // 9 for colour 2.
    row.beesToGrow = 2 * species + (colour % 2 == 1 ? 2 : 3);
    return row;
}

}  // namespace

// The outer index is 0 for the legendary spiders and the species number for the common ones, which
// is why the legendary list has to be pushed first.
void SplashScreen::setSpiderInitiallyData()
{
    std::vector<SpiderInitiallyData> legendary{placeholderRow()};
    for (int32_t n = 1; n <= static_cast<int32_t>(kLegendary.size()); ++n) legendary.push_back(legendaryTemplate(n));
    spiderInitiallyData_var.push_back(std::move(legendary));

    for (int32_t species = 1; species <= static_cast<int32_t>(kSpecies.size()); ++species) {
        std::vector<SpiderInitiallyData> colours{placeholderRow()};
        for (int32_t colour = 1; colour <= kColoursPerSpecies; ++colour)
            colours.push_back(speciesTemplate(species, colour));
        spiderInitiallyData_var.push_back(std::move(colours));
    }
}

void SplashScreen::Load_Habitat_shop_Data()
{
    for (size_t i = 0; i < kHabitatItems.size(); ++i) {
        const HabitatRow& source = kHabitatItems[i];
        HabitatShopData item;
        item.itemNo = static_cast<int32_t>(i) + 1;
        item.strength = source.strength;
        item.habitatType = source.habitatType;
        item.name = source.name;
        item.deliveryMinutes = source.deliveryMinutes;
        item.price = source.price;
        item.unlockLevel = source.unlockLevel;
        item.spareFlag = source.spareFlag;
        item.cutintime = source.cutintime;
        habitatShopData_var.push_back(std::move(item));
    }
}

void SplashScreen::Load_SpiderMart_Data()
{
    for (int32_t n = 1; n <= static_cast<int32_t>(kMartOffers.size()); ++n) {
        const SpiderInitiallyData* legendary = GameCatalogues::findSpiderTemplate(n, 0, kLegendarySpiderType);
        // Without its template an offer cannot be filled, and the rest are given up too. If the
        // templates have not been built, this happens at n = 1 and the mart stays empty.
        if (!legendary) return;
        // The names bind by position, so they must follow the column order of kMartOffers.
        const auto& [rarity, deliveryMinutes, price, unlockLevel, flag] = kMartOffers[n - 1];
        SpiderMartData offer;
        offer.spiderData.spiderNo = legendary->spiderNo;
        offer.spiderData.spiderColor = legendary->spiderColor;
        offer.spiderData.spiderType = legendary->spiderType;
        offer.spiderData.name = legendary->name;
        offer.spiderData.rarity = rarity;
        // An offered spider starts at its full value: number 1 gets 20 for both fields. The price
        // column holds the same numbers as the legendary maxValue, but it is a separate copy, so
        // changing one does not change the other.
        offer.spiderData.value = legendary->maxValue;
        offer.spiderData.maxValue = legendary->maxValue;
        offer.deliveryMinutes = static_cast<int64_t>(deliveryMinutes);
        offer.price = price;
        offer.unlockLevel = unlockLevel;
        offer.spareFlag = flag != 0;
        spiderMartData_var.push_back(std::move(offer));
    }
}
