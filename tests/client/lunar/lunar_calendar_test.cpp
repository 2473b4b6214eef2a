// Hard cases of the lunar calendar, its names and its festival text.

#include "lunar/day_facts.h"
#include "lunar/festival_table.h"
#include "lunar/lunar_calendar.h"
#include "lunar/lunar_names.h"
#include "lunar/status_pane_texts.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// One expected conversion: a civil date, the lunar date it must map to, and the reason that
// SCOPED_TRACE prints when the pair fails.
struct LunarCase {
    CivilDate date;
    LunarDate lunar;
    const char* why;
};

// Each case is checked in both directions. ToLunar must give the expected lunar date, and ToCivil
// must turn that lunar date back into the same civil day, so a month table that is off by one day
// either way fails here. The cases cover both ends of the range, new years in January, the first
// and last days of leap months, and new moons close to midnight.
TEST(LunarCalendar, HardCases)
{
    const LunarCase cases[] = {
        {{1900, 1, 1}, {1899, 12, false, 1}, "first day of the range belongs to lunar 1899"},
        {{1900, 1, 30}, {1899, 12, false, 30}, "eve of the lunar new year 1900"},
        {{1900, 1, 31}, {1900, 1, false, 1}, "lunar new year 1900"},
        {{2100, 12, 31}, {2100, 12, false, 1}, "last day of the range"},
        {{2023, 1, 22}, {2023, 1, false, 1}, "new year in January"},
        {{2023, 1, 21}, {2022, 12, false, 30}, "day before a January new year"},
        {{1966, 1, 21}, {1966, 1, false, 1}, "earliest new year of the century"},
        {{2023, 3, 21}, {2023, 2, false, 30}, "last day of 二月 2023"},
        {{2023, 3, 22}, {2023, 2, true, 1}, "闰二月 2023 begins"},
        {{2023, 4, 19}, {2023, 2, true, 29}, "闰二月 2023 ends"},
        {{2023, 4, 20}, {2023, 3, false, 1}, "三月 after the leap month"},
        {{2033, 12, 22}, {2033, 11, true, 1}, "闰十一月 2033 begins"},
        {{2034, 1, 20}, {2033, 12, false, 1}, "腊月 after 闰十一月"},
        {{2034, 2, 19}, {2034, 1, false, 1}, "new year after the 2033 leap"},
        {{1914, 11, 17}, {1914, 10, false, 1}, "reckoned in Beijing mean time before 1929"},
        {{1933, 7, 23}, {1933, 6, false, 1}, "new moon three minutes after midnight"},
        {{2057, 9, 28}, {2057, 9, false, 1}, "as the published table has it"},
        {{2097, 8, 7}, {2097, 7, false, 1}, "new moon seconds before midnight"},
        {{2025, 1, 28}, {2024, 12, false, 29}, "除夕 of a 29-day 腊月"},
    };
    for (const LunarCase& c : cases) {
        SCOPED_TRACE(c.why);
        const auto lunar = LunarCalendar::ToLunar(c.date);
        // An ASSERT inside the loop ends the whole test, not only this case, so the dereference
        // below never reads an empty result.
        ASSERT_TRUE(lunar) << c.date.ToString();
        EXPECT_EQ(*lunar, c.lunar) << c.date.ToString() << ": " << lunar->year << "/"
                                   << lunar->month << "/" << lunar->leap << "/" << lunar->day;
        EXPECT_EQ(LunarCalendar::ToCivil(c.lunar), c.date);
    }
}

// Every call here asks for something the calendar cannot express: a day before 1900-01-01 or after
// 2100-12-31, a civil date that does not exist, a lunar day 31, a leap month the year does not
// have, or a lunar month before the range. Each must give an empty result.
TEST(LunarCalendar, OutsideTheRangeThereIsNoLunarDate)
{
    EXPECT_FALSE(LunarCalendar::ToLunar({1899, 12, 31}));
    EXPECT_FALSE(LunarCalendar::ToLunar({2101, 1, 1}));
    EXPECT_FALSE(LunarCalendar::ToLunar({2023, 2, 29}));
    EXPECT_FALSE(DayFacts::For({2101, 1, 1}));
    EXPECT_FALSE(LunarCalendar::ToCivil({2023, 2, false, 31}));
    EXPECT_FALSE(LunarCalendar::ToCivil({2023, 3, true, 1})) << "2023 has no 闰三月";
    EXPECT_FALSE(LunarCalendar::ToCivil({1899, 11, false, 1})) << "before the range";
    // SolarTermOn reports a day outside the range with -1, not with an empty optional.
    EXPECT_EQ(LunarCalendar::SolarTermOn({1899, 12, 22}), -1);
}

// Walks every day number from kFirstDay to kLastDay. Each day must convert back to itself, lunar
// days within a month must rise by exactly one, and a new month may begin only after day 29 or 30.
TEST(LunarCalendar, EveryDayConvertsBackAndMonthsChainUp)
{
    // Starts at -1 because the first day of the range is itself a lunar day 1 (1899/12/1), which
    // the day-1 check accepts only while previous is still -1.
    int previous = -1;
    for (int n = LunarCalendar::kFirstDay.DayNumber(); n <= LunarCalendar::kLastDay.DayNumber();
         ++n) {
        const CivilDate date = CivilDate::FromDayNumber(n);
        const auto lunar = LunarCalendar::ToLunar(date);
        ASSERT_TRUE(lunar);
        ASSERT_EQ(LunarCalendar::ToCivil(*lunar), date);
        if (lunar->day != 1)
            ASSERT_EQ(lunar->day, previous + 1) << date.ToString();
        else
            ASSERT_TRUE(previous == 29 || previous == 30 || previous == -1) << date.ToString();
        // Ties ToLunar to the month-length table: no day may exceed MonthLength for its year,
        // month and leap flag.
        ASSERT_LE(lunar->day, LunarCalendar::MonthLength(lunar->year, lunar->month, lunar->leap));
        previous = lunar->day;
    }
}

// Weekdays count from 0 for Sunday, so Monday 1900-01-01 gives 1. Weeks follow ISO rules.
// 2021-01-03 is a Sunday still in week 53 of 2020, because ISO weeks begin on Monday. 2019-12-30
// is already week 1, because its week holds Thursday 2020-01-02.
TEST(CivilDate, IsoWeeksAndWeekdays)
{
    struct {
        CivilDate date;
        int week;
        int weekday;
    } const cases[] = {
        {{1900, 1, 1}, 1, 1},
        {{2020, 12, 31}, 53, 4},
        {{2021, 1, 3}, 53, 0},
        {{2021, 1, 4}, 1, 1},
        {{2019, 12, 30}, 1, 1},
        {{2026, 1, 1}, 1, 4},
        {{2027, 1, 1}, 53, 5},
        {{2100, 12, 31}, 52, 5},
        {{2023, 3, 22}, 12, 3},
        {{2004, 12, 31}, 53, 5},
        {{2008, 12, 29}, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.IsoWeek(), c.week) << c.date.ToString();
        EXPECT_EQ(c.date.DayOfWeek(), c.weekday) << c.date.ToString();
    }
    // Parse wants zero-padded yyyy-MM-dd and a day that exists. That is why "2023-2-28",
    // "2023-02-2x" and February 29 of a common year all give nothing.
    EXPECT_EQ(CivilDate::Parse("2024-02-29"), (CivilDate {2024, 2, 29}));
    EXPECT_FALSE(CivilDate::Parse("2023-02-29"));
    EXPECT_FALSE(CivilDate::Parse("2023-2-28"));
    EXPECT_FALSE(CivilDate::Parse("2023-02-2x"));
}

// Years are spelled digit by digit with 〇 for zero. Months 1 and 12 have their own names. Days 1
// to 10 take 初, and days 21 to 29 take 廿. Sexagenary names are indexed 0 to 59.
TEST(LunarNames, Names)
{
    EXPECT_EQ(LunarNames::Year(1900), "一九〇〇年");
    EXPECT_EQ(LunarNames::Year(2023), "二〇二三年");
    EXPECT_EQ(LunarNames::Month(1), "正月");
    EXPECT_EQ(LunarNames::Month(11), "十一月");
    EXPECT_EQ(LunarNames::Month(12), "腊月");
    EXPECT_EQ(LunarNames::Month(2, true), "闰二月");
    const std::pair<int, const char*> days[] = {{1, "初一"}, {10, "初十"}, {11, "十一"},
        {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"}};
    for (const auto& [day, name] : days)
        EXPECT_EQ(LunarNames::Day(day), name);
    EXPECT_EQ(LunarNames::Sexagenary(0), "甲子");
    EXPECT_EQ(LunarNames::Sexagenary(59), "癸亥");
}

// The cases come in pairs: the last day of one sign and the first day of the next. For example,
// 12-21 is still 射手座 and 12-22 is already 摩羯座, so a start day off by one shows as a wrong sign on
// one side of the pair.
TEST(LunarNames, ZodiacChangesOnItsFirstDay)
{
    const std::tuple<int, int, const char*> cases[] = {
        {12, 21, "射手座"},
        {12, 22, "摩羯座"},
        {1, 1, "摩羯座"},
        {1, 19, "摩羯座"},
        {1, 20, "水瓶座"},
        {2, 18, "水瓶座"},
        {2, 19, "双鱼座"},
        {3, 20, "双鱼座"},
        {3, 21, "白羊座"},
        {4, 20, "金牛座"},
        {5, 21, "双子座"},
        {6, 21, "双子座"},
        {6, 22, "巨蟹座"},
        {7, 23, "狮子座"},
        {8, 23, "处女座"},
        {9, 22, "处女座"},
        {9, 23, "天秤座"},
        {10, 23, "天秤座"},
        {10, 24, "天蝎座"},
        {11, 22, "天蝎座"},
        {11, 23, "射手座"},
    };
    for (const auto& [month, day, sign] : cases)
        EXPECT_EQ(LunarNames::Zodiac(month, day), sign) << month << "-" << day;
}

// Two different boundaries are checked. On 2024-02-04 the month pillar has already turned to 丙寅
// while the year is still 癸卯 (兔). On 2024-02-10 the year turns to 甲辰 (龙) and the month stays 丙寅.
TEST(DayFacts, SexagenaryYearTurnsAtNewYearAndMonthAtJie)
{
    // 立春 2024 fell on February 4, the lunar new year on February 10.
    const auto before = DayFacts::For({2024, 2, 3});
    const auto lichun = DayFacts::For({2024, 2, 4});
    const auto newYear = DayFacts::For({2024, 2, 10});
    ASSERT_TRUE(before && lichun && newYear);
    EXPECT_EQ(before->monthGanzhi, "乙丑");
    EXPECT_EQ(lichun->monthGanzhi, "丙寅");
    EXPECT_EQ(lichun->yearGanzhi, "癸卯");
    EXPECT_EQ(lichun->animal, "兔");
    EXPECT_EQ(lichun->SolarTermName(), "立春");
    EXPECT_EQ(newYear->yearGanzhi, "甲辰");
    EXPECT_EQ(newYear->animal, "龙");
    EXPECT_EQ(newYear->monthGanzhi, "丙寅");
}

// Several festivals on one day are joined by single spaces. A lunar festival comes before a solar
// one, and 除夕 comes before a week festival. 除夕 falls on the last day of 腊月 whether it has 29 or 30
// days. When a fourth Sunday is also the last Sunday, both entries match. A day with no festival,
// or outside the range, gives "".
TEST(FestivalTable, TextOfHardDays)
{
    const std::pair<CivilDate, const char*> cases[] = {
        {{2025, 1, 28}, "除夕"}, // 腊月廿九: the eve before 正月初一
        {{2024, 2, 9}, "除夕"}, // 腊月三十
        {{2023, 1, 22}, "春节"},
        {{2023, 1, 1}, "新年元旦 黑人日"}, // first Sunday of January
        {{2023, 1, 29}, "世界麻风日"}, // last Sunday of January
        {{1911, 1, 29}, "除夕 世界麻风日"}, // day 00, then the week festival
        {{2020, 10, 1}, "中秋节 国际音乐日"}, // lunar before solar
        {{2023, 9, 24}, "国际聋人节 世界儿童日 世界海事日"}, // fourth Sunday is the last
        {{2024, 9, 22}, "国际聋人节 世界儿童日"}, // fourth Sunday of five
        {{2024, 9, 29}, "世界海事日"}, // fifth Sunday, the last
        {{2023, 11, 23}, "感恩节"},
        {{2023, 2, 21}, "龙抬头节"}, // 二月初二
        {{2023, 3, 23}, "世界气象日"}, // 闰二月初二: no lunar festival
        {{2023, 3, 12}, "植树节 孙中山逝世纪念日 复活节"},
        {{2023, 6, 1}, "国际儿童节"},
        {{2023, 6, 2}, ""},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(FestivalTable::Standard().Text(date), text) << date.ToString();
    EXPECT_EQ(FestivalTable::Standard().Text({2101, 1, 1}), "");
}

// The constructor takes three lists. Judged by the cases, these are solar, lunar and week entries.
// The lines "bad", "1301=y", "02x0=z" and "0160=z" add nothing on the days checked.
TEST(FestivalTable, DayZeroAndLeapMonthsInOwnLists)
{
    // Day 00 of a month is the day before it begins; a leap month has neither.
    const FestivalTable table({"bad", "0101=x", "0101=second", "1301=y"},
        {"0200=前夜", "0202=二日", "02x0=z"}, {"0160=z", "0105=z", "0111=一月第一个星期一"});
    // 2023-02-19 is 正月三十, the day before 二月初一, so day 00 of 二月 matches here.
    EXPECT_EQ(table.Text({2023, 2, 19}), "前夜"); // 正月三十, 二月初一 follows
    // 2023-03-21 is the day before 闰二月初一, and a leap month has no day 00, so 0200 does not fire a
    // second time.
    EXPECT_EQ(table.Text({2023, 3, 21}), ""); // 二月三十, 闰二月初一 follows
    // 闰二月初二 does not count as 二月初二, so 0202 does not match.
    EXPECT_EQ(table.Text({2023, 3, 23}), ""); // 闰二月初二
    EXPECT_EQ(table.Text({2023, 2, 21}), "二日");
    // Two entries share the key 0101. Only the first one is shown.
    EXPECT_EQ(table.Text({2023, 1, 1}), "x"); // the first of two entries counts
    EXPECT_EQ(table.Text({2023, 1, 2}), "一月第一个星期一");
    // A month of 13 is out of range, so Solar gives "" even though "1301=y" was listed.
    EXPECT_EQ(table.Solar(13, 1), "");
}

// Each text ends in a fixed run of spaces, and these expected strings pin the run exactly.
// LunarDate leaves the leap mark out of 二月初一, while LunarMonthNameWithLeap adds it.
TEST(StatusPaneTexts, LeapMonthDayTexts)
{
    const auto f = DayFacts::For({2023, 3, 22});
    ASSERT_TRUE(f);
    EXPECT_EQ(StatusPaneTexts::DateAndWeek(*f), "2023年3月22日 星期三  第12周 ");
    EXPECT_EQ(StatusPaneTexts::LunarDate(*f), "农历二〇二三年二月初一    ");
    EXPECT_EQ(StatusPaneTexts::SexagenaryNames(*f), "癸卯(兔)年乙卯月己卯日    ");
    EXPECT_EQ(StatusPaneTexts::ZodiacSign(*f), "白羊座   ");
    EXPECT_EQ(StatusPaneTexts::Festivals(*f), "世界水日     ");
    EXPECT_EQ(f->LunarMonthNameWithLeap(), "闰二月");

    const auto plain = DayFacts::For({2010, 1, 1});
    ASSERT_TRUE(plain);
    // 2010-01-01 falls in ISO week 53 of 2009. The lunar year is still 2009, because the lunar new
    // year has not yet come.
    EXPECT_EQ(StatusPaneTexts::DateAndWeek(*plain), "2010年1月1日 星期五  第53周 ");
    EXPECT_EQ(StatusPaneTexts::LunarDate(*plain), "农历二〇〇九年十一月十七    ");
    EXPECT_EQ(StatusPaneTexts::Festivals(*plain), "新年元旦     ");
}

} // namespace
} // namespace kx
