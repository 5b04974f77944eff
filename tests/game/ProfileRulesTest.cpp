/*
 * Runs ProfileRules::achievementText over a table of descriptions, each paired with the text it
 * must give.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProfileRules.h"

namespace {

struct ArticleCase {
    std::string description;
    std::string shown;
};

TEST(ProfileRulesTest, TheArticleAfterTheOpeningPhraseIsPutRight)
{
    // A phrase followed by a word also comes out as "You acquires", so "You acquired a Spider"
    // changes although its article is right. With no word after it, the phrase stays as stored.
    const ArticleCase cases[] = {
        {"You acquired a Orchid Mantis", "You acquires an Orchid Mantis"},
        {"You acquired a orchid", "You acquires an orchid"},
        {"You acquired a Spider", "You acquires a Spider"},
        {"You acquires a Egg Stone", "You acquires an Egg Stone"},
        {"You acquires a Matchbox", "You acquires a Matchbox"},
        {"You acquires an Umbrella", "You acquires an Umbrella"},
        {"You won 3 battle.", "You won 3 battle."},
        {"You acquired a ", "You acquired a "},
        {"You acquires a ", "You acquires a "},
        // The word after the phrase decides, wherever the phrase stands.
        {"Well done! You acquired a Ivy", "Well done! You acquires an Ivy"},
        {"", ""},
    };
    for (const ArticleCase& c : cases)
        EXPECT_EQ(ProfileRules::achievementText(c.description), c.shown) << c.description;
}

}  // namespace
