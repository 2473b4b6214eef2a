/*
 * Tests the date values, which count days from 1899-12-30 with the time of day as the fraction,
 * and their text forms. Formatting takes a pattern string, and TryReadDateTime reads text under a
 * DateFormat pair of date and time patterns. ParseReplyDate reads only the service's
 * year-month-day form and answers the given "now" for anything else. Every reader gets the fixed
 * kNow, so the fallbacks and the year for year-less text are the same on every run.
 */
#include "service/date_time.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

const DateFormat kChinese {"yyyy/M/d", "H:mm:ss"};
const DateFormat kIso {"yyyy-MM-dd", "HH:mm:ss"};
const DateFormat kAmerican {"M/d/yy", "h:mm:ss AP"};
// The "now" given to every reader: unreadable reply dates come back as this value, and year-less
// text such as "3/4" takes its year, 2026.
const DateTime kNow = EncodeDateTime(2026, 12, 13, 9, 30, 0);

} // namespace

// Day 0 is 1899-12-30, so 1900-01-01 is day 2, and noon adds half a day: 40179 + 0.5 = 40179.5.
TEST(DateTimeTest, EncodingMatchesTheDayCount)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDateTime(2010, 1, 1), 40179.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2010, 1, 1, 12), 40179.5);
    int y, m, d;
    // 2024 is a leap year, so February 29 must survive the encode and decode round trip.
    DecodeDate(EncodeDateTime(2024, 2, 29), y, m, d);
    EXPECT_EQ(std::tie(y, m, d), std::make_tuple(2024, 2, 29));
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2010, 5, 6, 7, 8, 9), "yyyy-MM-dd HH:mm:ss"),
        "2010-05-06 07:08:09");
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2010, 5, 6, 13, 8, 9), "yyyy/M/d h:mm:ss AP"),
        "2010/5/6 1:08:09 PM");
}

TEST(DateTimeTest, SomeDesktopShortDatesCannotReadServiceDates)
{
    // Why reply dates are never read with the desktop's formats.
    DateTime ignored;
    // Of the three patterns, only the ISO date pattern uses dashes as the service's text does, and
    // only that one accepts it.
    EXPECT_FALSE(TryReadDateTime("2010-01-01", kChinese, kNow, ignored));
    EXPECT_TRUE(TryReadDateTime("2010-01-01", kIso, kNow, ignored));
    EXPECT_FALSE(TryReadDateTime("2010-01-01", kAmerican, kNow, ignored));
}

// name becomes the suffix of the generated test name, so it must be a valid gtest name (letters,
// digits, underscores).
struct ReplyDateCase {
    const char* name;
    const char* field;
    DateTime expected;
};

class ParseReplyDateTest : public ::testing::TestWithParam<ReplyDateCase> { };

TEST_P(ParseReplyDateTest, Reads)
{
    const auto& c = GetParam();
    // The tolerance 1e-9 of a day is about 86 microseconds, far below one second (1/86400 ≈
    // 1.16e-5), so any wrong field still fails.
    EXPECT_NEAR(ParseReplyDate(c.field, kNow), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseReplyDateTest,
    ::testing::Values(
        // yyyy-mm-dd + "kong" + time, as the service writes it
        ReplyDateCase {
            "DateKongTime", "2010-05-06kong12:30:00", EncodeDateTime(2010, 5, 6, 12, 30, 0)},
        ReplyDateCase {"DateOnly", "2010-05-06", EncodeDateTime(2010, 5, 6)},
        ReplyDateCase {
            "UnescapedSpace", "2010-05-06 12:30:00", EncodeDateTime(2010, 5, 6, 12, 30, 0)},
        ReplyDateCase {
            "HoursAndMinutes", "2010-05-06kong12:30", EncodeDateTime(2010, 5, 6, 12, 30, 0)},
        ReplyDateCase {"OneDigitParts", "2026-1-2kong9:05:00", EncodeDateTime(2026, 1, 2, 9, 5, 0)},
        // day and month are never swapped, and a day after the 12th is no month
        ReplyDateCase {"NoDayMonthSwap", "2010-05-06", EncodeDateTime(2010, 5, 6)},
        ReplyDateCase {"DayAfterTwelve", "2010-05-31", EncodeDateTime(2010, 5, 31)},
        // a desktop's own text is not the service's form
        ReplyDateCase {"DesktopTextGivesNow", "5/6/10 12:30:00 PM", kNow},
        ReplyDateCase {"TwoNumbersGiveNow", "05-06", kNow},
        ReplyDateCase {"GarbageGivesNow", "yesterday", kNow},
        ReplyDateCase {"InvalidDayGivesNow", "2010-02-30", kNow},
        ReplyDateCase {"EmptyGivesNow", "", kNow}),
    [](const auto& test) { return test.param.name; });

// ServiceDateTimeText takes no DateFormat: it always writes zero-padded 24-hour text, with
// midnight for a value that has only a date.
TEST(DateTimeTest, ServiceTextIsFixed)
{
    EXPECT_EQ(ServiceDateTimeText(EncodeDateTime(2026, 12, 3, 10, 30, 0)), "2026-12-03 10:30:00");
    EXPECT_EQ(ServiceDateTimeText(EncodeDateTime(2026, 1, 1)), "2026-01-01 00:00:00");
}

TEST(DateTimeTest, ReadsTimesAndTwoDigitYears)
{
    DateTime t;
    // kChinese has a 24-hour time pattern, yet the PM suffix is still read: 1 PM gives hour 13.
    ASSERT_TRUE(TryReadDateTime("2010/5/6 1:02:03 PM", kChinese, kNow, t));
    EXPECT_NEAR(t, EncodeDateTime(2010, 5, 6, 13, 2, 3), 1e-9);
    // Under the four-digit pattern, the two-digit year "99" is read as 1999.
    ASSERT_TRUE(TryReadDateTime("99/1/2", kChinese, kNow, t));
    EXPECT_NEAR(t, EncodeDateTime(1999, 1, 2), 1e-9);
    ASSERT_TRUE(TryReadDateTime("3/4", kChinese, kNow, t)); // the current year
    EXPECT_NEAR(t, EncodeDateTime(2026, 3, 4), 1e-9);
    // Hour 25 and trailing text that is no time are both refused.
    EXPECT_FALSE(TryReadDateTime("2010/5/6 25:00", kChinese, kNow, t));
    EXPECT_FALSE(TryReadDateTime("2010/5/6 x", kChinese, kNow, t));
}
