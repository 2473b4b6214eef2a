#include "text/gb_text.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(GbTextTest, ConvertsBothWays)
{
    const std::string utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD abc";      // 中国 abc
    const std::string gb = "\xD6\xD0\xB9\xFA abc";
    EXPECT_EQ(Utf8ToGb(utf8), gb);
    EXPECT_EQ(GbToUtf8(gb), utf8);
    // GBK beyond GB2312: 镕 (U+9555) is 0xE946.
    EXPECT_EQ(Utf8ToGb("\xE9\x95\x95"), "\xE9\x46");
    // Not in GBK: an emoji becomes '?'; invalid GBK becomes U+FFFD, and the rest survives.
    EXPECT_EQ(Utf8ToGb("a\xF0\x9F\x98\x80" "b"), "a?b");
    EXPECT_EQ(GbToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(GbToUtf8("a\xD6"), "a\xEF\xBF\xBD");
}

TEST(GbTextTest, ValidityTrimAndReplace)
{
    EXPECT_TRUE(IsValidGb("\xD6\xD0 x"));
    EXPECT_FALSE(IsValidGb("\xD6"));
    EXPECT_FALSE(IsValidGb("\xFF\x41"));
    EXPECT_EQ(Trim(" \t\r\nab c\x01 "), "ab c");
    // "\x81k" is one character, so "kong" starting at its second byte is no match.
    EXPECT_EQ(ReplaceAll("\x81kongkong", "kong", " "), "\x81kong ");
    EXPECT_EQ(ReplaceAll("aaa", "a", "bb"), "bbbbbb");
}
