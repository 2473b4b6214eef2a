#include "service/date_time.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

const DateFormat kChinese{"yyyy/M/d", "H:mm:ss"};
const DateFormat kIso{"yyyy-MM-dd", "HH:mm:ss"};
const DateFormat kAmerican{"M/d/yy", "h:mm:ss AP"};
const DateFormat kGerman{"dd.MM.yy", "HH:mm:ss"};
const DateTime kNow = EncodeDateTime(2026, 12, 13, 9, 30, 0);

} // namespace

TEST(DateTimeTest, EncodingMatchesTheDayCount)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDateTime(2010, 1, 1), 40179.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2010, 1, 1, 12), 40179.5);
    int y, m, d;
    DecodeDate(EncodeDateTime(2024, 2, 29), y, m, d);
    EXPECT_EQ(std::tie(y, m, d), std::make_tuple(2024, 2, 29));
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2010, 5, 6, 7, 8, 9), "yyyy-MM-dd HH:mm:ss"),
              "2010-05-06 07:08:09");
    EXPECT_EQ(FormatDateTime(EncodeDateTime(2010, 5, 6, 13, 8, 9), "yyyy/M/d h:mm:ss AP"),
              "2010/5/6 1:08:09 PM");
}

TEST(DateTimeTest, ReorderIsNeededWhereTheShortDateCannotReadIsoDates)
{
    EXPECT_TRUE(DateReorderNeeded(kChinese));
    EXPECT_FALSE(DateReorderNeeded(kIso));
    EXPECT_TRUE(DateReorderNeeded(kAmerican));
}

struct ReplyDateCase {
    const char* name;
    const char* field;
    DateFormat format;
    DateTime expected;
};

class ParseReplyDateTest : public ::testing::TestWithParam<ReplyDateCase> {};

TEST_P(ParseReplyDateTest, Reads)
{
    const auto& c = GetParam();
    DateTime got = ParseReplyDate(c.field, DateReorderNeeded(c.format), c.format, kNow);
    EXPECT_NEAR(got, c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseReplyDateTest,
    ::testing::Values(
        // yyyy-mm-dd + "kong" + time → "10/05/06 12:30:00", read on a Chinese desktop.
        ReplyDateCase{"ChineseDateTime", "2010-05-06kong12:30:00", kChinese,
                      EncodeDateTime(2010, 5, 6, 12, 30, 0)},
        ReplyDateCase{"ChineseDateOnly", "2010-05-06", kChinese, EncodeDateTime(2010, 5, 6)},
        ReplyDateCase{"IsoDesktopReadsDirectly", "2010-05-06kong12:30:00", kIso,
                      EncodeDateTime(2010, 5, 6, 12, 30, 0)},
        // The rebuilt text is read in the desktop's own order: on an American desktop the
        // "10/05/06" of 2010-05-06 means October 5th, 2006.
        ReplyDateCase{"AmericanReadsRebuiltTextInItsOrder", "2010-05-06", kAmerican,
                      EncodeDateTime(2006, 10, 5)},
        ReplyDateCase{"GermanSeparatorFailsGivesNow", "2010-05-06", kGerman, kNow},
        ReplyDateCase{"GarbageGivesNow", "yesterday", kChinese, kNow},
        ReplyDateCase{"InvalidDayGivesNow", "2010-02-30", kChinese, kNow},
        ReplyDateCase{"EmptyGivesNow", "", kChinese, kNow}),
    [](const auto& info) { return info.param.name; });

TEST(DateTimeTest, ReadsTimesAndTwoDigitYears)
{
    DateTime t;
    ASSERT_TRUE(TryReadDateTime("2010/5/6 1:02:03 PM", kChinese, kNow, t));
    EXPECT_NEAR(t, EncodeDateTime(2010, 5, 6, 13, 2, 3), 1e-9);
    ASSERT_TRUE(TryReadDateTime("99/1/2", kChinese, kNow, t));
    EXPECT_NEAR(t, EncodeDateTime(1999, 1, 2), 1e-9);
    ASSERT_TRUE(TryReadDateTime("3/4", kChinese, kNow, t)); // the current year
    EXPECT_NEAR(t, EncodeDateTime(2026, 3, 4), 1e-9);
    EXPECT_FALSE(TryReadDateTime("2010/5/6 25:00", kChinese, kNow, t));
    EXPECT_FALSE(TryReadDateTime("2010/5/6 x", kChinese, kNow, t));
}
