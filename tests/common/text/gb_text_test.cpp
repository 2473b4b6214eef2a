#include "text/gb_text.h"

#include <gtest/gtest.h>

#include <set>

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

namespace {

std::string Utf8Of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace

TEST(GbTextTest, ExactConversionRefusesWhatItCannotKeep)
{
    struct Case {
        const char* utf8;
        const char* gb; // nullptr: refused
        std::vector<std::string> unencodable;
    } cases[] = {
        {"pass word", "pass word", {}}, {"中国 abc", "\xD6\xD0\xB9\xFA abc", {}},
        {"镕們", "\xE9\x46\x82\x83", {}}, // GBK beyond GB2312: the service reads code page 936
        {"A😀B", nullptr, {"😀"}}, {"pass😀word", nullptr, {"😀"}},
        {"😀x😀€😀™", nullptr, {"😀", "€", "™"}}, // each once, in order
        {"𠀀", nullptr, {"𠀀"}}, // beyond the basic plane
        {"〜", nullptr, {"〜"}},
        {"\xEE\x80\x80", nullptr, {"\xEE\x80\x80"}}, // U+E000: code page 936 maps no private use
        {"a\xF3\xA0\x81\x81"
         "b",
            nullptr, {"\xF3\xA0\x81\x81"}}, // U+E0041, which the converter would write as nothing
        {"a\xFF"
         "b\xED\xA0\x80",
            nullptr, {"\xEF\xBF\xBD"}}, // no UTF-8, a surrogate: U+FFFD once
    };
    for (const Case& c : cases) {
        std::vector<std::string> unencodable;
        const std::optional<GbString> gb = Utf8ToGbExact(c.utf8, &unencodable);
        EXPECT_EQ(gb.value_or("(refused)"), c.gb ? c.gb : "(refused)") << c.utf8;
        EXPECT_EQ(unencodable, c.unencodable) << c.utf8;
    }
}

TEST(GbTextTest, ExactConversionKeepsEveryCharacterItTakes)
{
    // Every character of the basic plane and the tag characters: what is taken is stored by the
    // service (IsValidGb) and reads back as the same text; the rest is named.
    std::vector<char32_t> points;
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF)
            points.push_back(cp);
    for (char32_t cp = 0xE0000; cp <= 0xE007F; ++cp)
        points.push_back(cp);
    std::string all;
    for (char32_t cp : points)
        all += Utf8Of(cp);
    std::vector<std::string> refused;
    ASSERT_FALSE(Utf8ToGbExact(all, &refused));
    const std::set<std::string> refusedSet(refused.begin(), refused.end());
    EXPECT_EQ(refusedSet.size(), refused.size());
    std::string kept;
    for (char32_t cp : points)
        if (!refusedSet.count(Utf8Of(cp)))
            kept += Utf8Of(cp);
    const std::optional<GbString> gb = Utf8ToGbExact(kept);
    ASSERT_TRUE(gb);
    EXPECT_TRUE(IsValidGb(*gb));
    EXPECT_EQ(GbToUtf8(*gb), kept);
    EXPECT_GT(points.size() - refused.size(), 21000u) << "GBK holds some 21,000 characters";
    EXPECT_TRUE(refusedSet.count(Utf8Of(0xE0041)));
}
