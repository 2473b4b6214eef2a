/*
 * Checks ScrambleText and UnscrambleText. Scrambling gives the same output for the same input and
 * turns each byte into two letters. Unscrambling reverses it for any bytes, and on hand-edited
 * text it still returns something rather than failing.
 */
#include "service/scramble.h"

#include <gtest/gtest.h>

#include <random>

using namespace kx;

TEST(ScrambleTest, FormOfTheScrambledText)
{
    EXPECT_EQ(ScrambleText(""), "");
    EXPECT_EQ(UnscrambleText(""), "");
    const std::string one = ScrambleText("a");
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(ScrambleText("a"), one);

    // The string is built with an explicit length of 8 so that its leading NUL byte is kept.
    const std::string all = ScrambleText(std::string("\x00\xff\xd6\xd0 pw~", 8));
    ASSERT_EQ(all.size(), 16u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i], 'A');
        // In each pair, the first letter must lie between 'A' and 'J' and the second between 'A'
        // and 'Z'.
        EXPECT_LE(all[i], i % 2 == 0 ? 'J' : 'Z');
    }
}

TEST(ScrambleTest, RoundTripsArbitraryBytes)
{
    std::mt19937 rng(12345);
    for (int n = 0; n < 200; ++n) {
        std::string plain(rng() % 40, '\0');
        for (char& c : plain)
            c = static_cast<char>(rng() & 0xFF);
        ASSERT_EQ(UnscrambleText(ScrambleText(plain)), plain);
    }
    const std::string gb = "\xD5\xC5\xC8\xFD"
                           "abc\x00\xFF";
    EXPECT_EQ(UnscrambleText(ScrambleText(gb)), gb);
}

TEST(ScrambleTest, HandEditedValuesNeverFail)
{
    // Lower case, digits and an odd length read back as some bytes, one per whole pair.
    EXPECT_EQ(UnscrambleText("abc12").size(), 2u);
    EXPECT_EQ(UnscrambleText("Z").size(), 0u);
    EXPECT_NE(UnscrambleText("ZZ"), UnscrambleText("ZY"));
}
