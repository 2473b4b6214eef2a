#include "decimal_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kx {
namespace {

struct FormatCase {
    long double value;
    const char* shown;
};

TEST(FormatFixed2Test, RoundsEighteenDigitsThenHalfAwayFromZero)
{
    const FormatCase cases[] = {
        {0, "0.00"},
        {8.533333L, "8.53"},
        {10.005L, "10.01"},
        // A hair below the half cent is still a half cent at 18 digits ...
        {std::nextafter(10.005L, 0.0L), "10.01"},
        // ... but not when the difference shows within 18 digits.
        {10.00499999999999L, "10.00"},
        {0.005L, "0.01"},
        {-0.005L, "-0.01"},
        {-0.004L, "0.00"},
        {9.995L, "10.00"},
        {99.999L, "100.00"},
        {0.0001L, "0.00"},
        {1234567.891L, "1234567.89"},
        {1e20L, "100000000000000000000.00"},
        {-7.36L, "-7.36"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed2(c.value), c.shown) << static_cast<double>(c.value);
}

TEST(FormatGeneralTest, AtMostNineSignificantDigits)
{
    const FormatCase cases[] = {
        {0, "0"},
        {12.5L, "12.5"},
        {12, "12"},
        {0.01L + 0.01L + 0.01L, "0.03"},
        {12.3456789012L, "12.3456789"},
        {12.34567895L, "12.345679"},
        {999999999.5L, "1E9"},
        {123456789, "123456789"},
        {1234567890, "1.23456789E9"},
        {0.00001L, "0.00001"},
        {0.0000015L, "1.5E-6"},
        {1e20L, "1E20"},
        {0.1L, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value), c.shown) << static_cast<double>(c.value);
}

TEST(ParseDecimalFieldTest, ReadsNumbersAndTreatsTheRestAsZero)
{
    struct {
        const char* text;
        long double value;
    } const cases[] = {
        {"", 0},
        {".", 0},
        {"12.", 12},
        {".5", 0.5L},
        {"10.005", 10.005L},
        {"007", 7},
        {"1.5E-6", 1.5e-6L},
        {"1E9", 1e9L},
        {"1.2.3", 0},
        {"12a", 0},
        {"-3", 0},
        {" 3", 0},
        {"1E", 0},
        {"inf", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimalField(c.text), c.value) << '"' << c.text << '"';
}

TEST(IsDecimalFieldTextTest, DigitsOnePointAndTheExponentOfGeneralFormat)
{
    for (const char* text : {"", ".", "12", "12.", ".5", "12.5", "1E", "1E-", "1.5E-6", "1E20"})
        EXPECT_TRUE(IsDecimalFieldText(text)) << '"' << text << '"';
    for (const char* text : {"1.2.3", "-1", "+1", "1e5", "1E+5", "1E5.", "1 ", "a", "１"})
        EXPECT_FALSE(IsDecimalFieldText(text)) << '"' << text << '"';
}

TEST(ParseDecimalFieldTest, OutOfRangeIsZeroBelowAndInfiniteAbove)
{
    EXPECT_EQ(ParseDecimalField("0." + std::string(6000, '0') + "1"), 0);
    EXPECT_TRUE(std::isinf(ParseDecimalField(std::string(6000, '9'))));
}

TEST(ParseDecimalFieldTest, ReadsBackWhatFormatGeneralShows)
{
    for (long double v : {0.01L, 12.5L, 1234567890.0L, 0.0000015L, 98765.4321L}) {
        const std::string shown = FormatGeneral(v);
        EXPECT_EQ(FormatGeneral(ParseDecimalField(shown)), shown);
    }
}

} // namespace
} // namespace kx
