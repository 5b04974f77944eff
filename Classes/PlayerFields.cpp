/*
 * Describes the profile's fields as data, so code can loop over them with visitField instead of
 * naming each one. The member's type, not the server rule, decides whether visitField takes the
 * number or the text branch, so a row's rule has to suit its type.
 */
#include "PlayerFields.h"

using From = PlayerField::FromServer;

// The count must follow the rows: with too few, the remaining entries would have a null name.
const std::array<PlayerField, 15> kPlayerFields{{
    {"level_no", &PlayerData::level_no, From::Never},
    {"unique_id", &PlayerData::unique_id, From::TextUnlessEmpty},
    {"online_id", &PlayerData::online_id, From::TextUnlessEmpty},
    {"name", &PlayerData::name, From::TextUnlessEmpty},
    {"photo", &PlayerData::photo, From::Photo},
    {"points", &PlayerData::points, From::Number},
    {"rank", &PlayerData::rank, From::Number},
    {"coin", &PlayerData::coin, From::Number},
    {"gems", &PlayerData::gems, From::Number},
    {"potions", &PlayerData::potions, From::Number},
    {"total_fights", &PlayerData::total_fights, From::Number},
    {"win_fights", &PlayerData::win_fights, From::Number},
    {"total_spider_species", &PlayerData::total_spider_species, From::Number},
    {"owned_spider_species", &PlayerData::owned_spider_species, From::Number},
    {"country", &PlayerData::country, From::Country},
}};
