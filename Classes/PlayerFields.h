#pragma once
// The profile's fields by the name each travels under, in one table for every form it takes:
// the key-value store, the account record sent to the server and the server's copy read back.
#include <array>
#include <string>
#include <variant>

#include "GameData.h"

struct PlayerField {
    // How the server's copy of the field is taken.
    enum class FromServer { Number, TextUnlessEmpty, Photo, Country, Never };

    const char* name;
    std::variant<int32_t PlayerData::*, std::string PlayerData::*> member;
    FromServer fromServer;
};

// In the account record's order; level_no travels only in the store.
extern const std::array<PlayerField, 15> kPlayerFields;

// Calls onNumber(name, int32_t&) or onText(name, std::string&) for the field of `profile`.
template <class Profile, class OnNumber, class OnText>
void visitField(Profile& profile, const PlayerField& field, OnNumber onNumber, OnText onText)
{
    if (auto number = std::get_if<int32_t PlayerData::*>(&field.member))
        onNumber(field.name, profile.**number);
    else
        onText(field.name, profile.*std::get<std::string PlayerData::*>(field.member));
}
