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
    EXPECT_EQ(format("%.2" PRId64 "h%.2" PRId64 "m", int64_t{3}, int64_t{7}), "03h07m");
    EXPECT_EQ(format("%s", ""), "");
}

}  // namespace
