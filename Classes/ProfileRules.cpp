/*
 * Holds the calculations and checks behind the profile: rates, achievement wording, avatar levels
 * and country lookups. The functions keep no state of their own; some read the global profile,
 * target points and country list. Input out of range gives a neutral result such as 0 or an empty
 * text instead of an error.
 */
#include "ProfileRules.h"

#include "GameData.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

struct ArticleRewrite {
    const char* phrase;
    const char* beforeVowel;
    const char* beforeConsonant;  // null keeps the phrase
};

// Tried in order, and the first phrase found decides. The trailing space is part of each phrase,
// so a text already reading "acquires an " does not match again.
constexpr ArticleRewrite kRewrites[] = {
    {"You acquired a ", "You acquires an ", "You acquires a "},
    {"You acquires a ", "You acquires an ", nullptr},
};

// Knows ASCII letters only; digits, spaces and the bytes of accented letters count as consonants.
bool isVowel(char letter)
{
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    return lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u';
}

}  // namespace

int32_t ProfileRules::winRate(int32_t wonFights, int32_t totalFights)
{
    if (totalFights <= 0) return 0;
    // Widened before multiplying, as 30 million wins times 100 no longer fits 32 bits. The
    // division drops the fraction: 2 of 3 gives 66.
    return static_cast<int32_t>(static_cast<int64_t>(wonFights) * 100 / totalFights);
}

float ProfileRules::experiencePercent()
{
    if (targetPoints <= 0) return 0;
    // Not capped: 50 points of 200 give 25, and points beyond the target give more than 100.
    return static_cast<float>(static_cast<double>(my_info.points) * 100.0 / static_cast<double>(targetPoints));
}

std::string ProfileRules::achievementText(const std::string& description)
{
    for (const ArticleRewrite& rewrite : kRewrites) {
        const std::string phrase = rewrite.phrase;
        const size_t at = description.find(phrase);
        if (at == std::string::npos) continue;
        // The word after the phrase decides; a text that ends with the phrase stays as it is.
        const size_t next = at + phrase.size();
        if (next >= description.size()) return description;
        const char* replacement = isVowel(description[next]) ? rewrite.beforeVowel : rewrite.beforeConsonant;
        if (!replacement) return description;
        std::string text = description;
        text.replace(at, phrase.size(), replacement);
        return text;
    }
    return description;
}

// Level 1 opens avatars up to 5. The wider type keeps the sum from overflowing at very high
// levels.
bool ProfileRules::isAvatarAvailable(int32_t level, int avatar) { return static_cast<int64_t>(level) + 4 >= avatar; }

int32_t ProfileRules::countryCount()
{
    // Only blanks at the end are dropped; a blank between names still counts, so indexes stay
    // unchanged.
    size_t count = country_Names.size();
    while (count > 0 && country_Names[count - 1].empty()) --count;
    return static_cast<int32_t>(count);
}

int32_t ProfileRules::shownCountry(int32_t country)
{
    if (country >= 0 && country < countryCount()) return country;
    engine::log("Profile country %d names no country: shown as 0", country);
    return 0;
}

std::string ProfileRules::countryName(int32_t country)
{
    // Checked against the whole list, not `countryCount`: a trailing blank slot and an index
    // outside the list both give an empty text.
    if (country < 0 || static_cast<size_t>(country) >= country_Names.size()) return "";
    return country_Names[static_cast<size_t>(country)];
}

std::string ProfileRules::editableName(const std::string& name) { return validUtf8Prefix(name, kNameLength); }
