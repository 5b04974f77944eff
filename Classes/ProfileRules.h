#pragma once
// What the profile view and its editor show of my_info, and which avatars a level offers.
#include <cstdint>
#include <string>

class ProfileRules {
public:
    static constexpr size_t kNameLength = 10;
    static constexpr int kAvatarCount = 15;

    // Whole percent of fights won, truncated; 0 before the first fight.
    static int32_t winRate(int32_t wonFights, int32_t totalFights);
    // my_info.points as a percentage of targetPoints (0 without a target), as the panel's bar.
    static float experiencePercent();
    // An achievement's text with the article after its opening phrase put right.
    static std::string achievementText(const std::string& description);
    // Avatar 1 to kAvatarCount can be picked at this level.
    static bool isAvatarAvailable(int32_t level, int avatar);
    // The countries the editor lists: country_Names without the empty entries at its end.
    static int32_t countryCount();
    // The country to show and edit: my_info.country, or 0 (logged) when it names no country.
    static int32_t shownCountry(int32_t country);
    // The country's name, empty past the list.
    static std::string countryName(int32_t country);
    // The name as the editor's box takes it: its first kNameLength characters, valid UTF-8.
    static std::string editableName(const std::string& name);
};
