#include "text/gb_text.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(GbTextTest, ConvertsBothWays)
{
    const std::string utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD abc"; // 中国 abc
    const std::string gb = "\xD6\xD0\xB9\xFA abc";
    EXPECT_EQ(Utf8ToGb(utf8), gb);
    EXPECT_EQ(GbToUtf8(gb), utf8);
    // GBK beyond GB2312: 镕 (U+9555) is 0xE946.
    EXPECT_EQ(Utf8ToGb("\xE9\x95\x95"), "\xE9\x46");
    // Not in GBK: an emoji becomes '?'; invalid GBK becomes U+FFFD, and the rest survives.
    EXPECT_EQ(Utf8ToGb("a\xF0\x9F\x98\x80"
                       "b"),
        "a?b");
    EXPECT_EQ(GbToUtf8("a\xFF"
                       "b"),
        "a\xEF\xBF\xBD"
        "b");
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

TEST(GbTextTest, ValidOnlyWhereACodeNamesACharacter)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"\xD6\xD0", true}, // 中
        {"\x81\x40", true}, // 丂, the first GBK code
        {"\xA2\xA1", true}, // ⅰ
        {"\xD7\xF9", true}, // 座, the last of level 2
        {"\xFE\x4F", true}, // 﨩
        {"\xA2\xAB", false}, // empty cells of the symbol rows
        {"\xA2\xE3", false}, {"\xA6\xC0", false}, {"\xA9\xA3", false},
        {"\xD7\xFA", false}, // just past the last hanzi of level 2
        {"\xAA\xA1", false}, // user-defined areas
        {"\xF8\xA1", false}, {"\xA1\x40", false}, {"\xFE\xFE", false},
        {"ab\xA2\xAB"
         "cd",
            false}, // anywhere in the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidGb(c.text), c.valid) << c.text;
    // Every double-byte code is valid exactly when the converter reads it as a character.
    int refused = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const bool converts = GbToUtf8(pair).find("\xEF\xBF\xBD") == std::string::npos;
            EXPECT_EQ(IsValidGb(pair), converts) << std::hex << lead << trail;
            refused += !converts;
        }
    EXPECT_GT(refused, 2000);
}
