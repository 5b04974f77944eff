/*
 * Checks two text helpers: format(), which fills a printf-style pattern, and validUtf8Prefix(),
 * which limits a text to a number of characters and puts a replacement character where bytes are
 * not valid UTF-8. The second is run over a table of inputs, limits and expected results.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <string>

#include "TextFormat.h"

namespace {

// The old fixed buffers cut long texts off; a friend's name or a gift detail can be long.
TEST(TextFormatTest, LongTextsComeOutWholeAndEmptyPatternsEmpty)
{
    const std::string name(300, 'x');
    EXPECT_EQ(format("Send This\n%s\nto a friend %d Coins ?", name.c_str(), 46),
              "Send This\n" + name + "\nto a friend 46 Coins ?");
    // The precision .2 pads to two digits, so 3 and 7 give 03 and 07.
    EXPECT_EQ(format("%.2" PRId64 "h%.2" PRId64 "m", int64_t{3}, int64_t{7}), "03h07m");
    EXPECT_EQ(format("%s", ""), "");
}

struct PrefixCase {
    const char* what;
    std::string text;
    // Counts characters, not bytes: in the second case a limit of 3 keeps nine bytes, from
    // characters of 2, 3 and 4 bytes.
    size_t characters;
    std::string prefix;
};

TEST(TextFormatTest, Utf8PrefixesKeepWholeCharactersAndReplaceBrokenOnes)
{
    // U+FFFD encoded in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // A valid start that breaks off yields one replacement for all its bytes, while overlong,
    // surrogate and out-of-range forms yield one per byte. Some literals are split because a hex
    // escape would otherwise swallow a following letter such as b.
    const PrefixCase cases[] = {
        {"shorter than the limit", "Ann", 10, "Ann"},
        {"cut after whole characters", "\xC3\xA9\xE2\x9C\xBF\xF0\x9F\x95\xB7x", 3,
         "\xC3\xA9\xE2\x9C\xBF\xF0\x9F\x95\xB7"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         10, "a" + replacement + "b"},
        {"a lone Latin-1 byte", "Jos\xE9", 10, "Jos" + replacement},
        {"a sequence cut by the end", "ab\xE2\x9C", 10, "ab" + replacement},
        {"a sequence broken in the middle",
         "\xE2\x9C"
         "A",
         10, replacement + "A"},
        {"an overlong slash", "\xC0\xAF", 10, replacement + replacement},
        {"a surrogate", "\xED\xA0\x80", 10, replacement + replacement + replacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 10, replacement + replacement + replacement + replacement},
        {"a replacement counts as one character",
         "\xFF\xFF"
         "abc",
         3, replacement + replacement + "a"},
        {"no characters", "abc", 0, ""},
    };
    for (const PrefixCase& c : cases) EXPECT_EQ(validUtf8Prefix(c.text, c.characters), c.prefix) << c.what;
}

}  // namespace
