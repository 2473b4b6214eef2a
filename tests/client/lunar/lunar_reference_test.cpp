// The calendar against reference data written by make_reference.mjs from an independent lunar
// calendar package, for every day of 1900-01-01..2100-12-31: lunar year, month, leap flag and
// day, the sexagenary year, month and day at every month start, and the days of all solar terms.

#include "lunar/day_facts.h"
#include "lunar/lunar_calendar.h"
#include "lunar/lunar_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kx {
namespace {

struct ReferenceMonth {
    CivilDate first;
    LunarDate lunar; // day 1, or the day of the first day in range
    std::string yearGanzhi, monthGanzhi, dayGanzhi;
};

std::vector<std::vector<std::string>> ReadTsv(const std::string& name)
{
    std::ifstream in(std::string(KX_TEST_DATA_DIR) + "/lunar/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::vector<ReferenceMonth> ReadMonths()
{
    std::vector<ReferenceMonth> months;
    for (const auto& f : ReadTsv("months.tsv")) {
        EXPECT_EQ(f.size(), 7u);
        if (f.size() != 7)
            continue;
        ReferenceMonth m;
        m.first = CivilDate::Parse(f[0]).value();
        m.lunar = {std::stoi(f[1]), std::stoi(f[2]), f[3] == "1", 1};
        m.yearGanzhi = f[4];
        m.monthGanzhi = f[5];
        m.dayGanzhi = f[6];
        months.push_back(m);
    }
    return months;
}

// Where the published month tables differ from the reference package: the new moon of
// September 2057 falls seconds after midnight by current reckoning, and the observatory's
// table begins 九月 on the 28th where the package begins it on the 29th.
void ApplyPublishedTable(std::vector<ReferenceMonth>& months)
{
    for (ReferenceMonth& m : months) {
        if (m.first == CivilDate {2057, 9, 29}) {
            m.first = {2057, 9, 28};
            int cycle = 0; // the reference's day, one step back in the cycle
            while (LunarNames::Sexagenary(cycle) != m.dayGanzhi)
                ++cycle;
            m.dayGanzhi = LunarNames::Sexagenary(cycle + 59);
        }
    }
}

TEST(LunarReference, EveryDayMatchesTheReferenceMonths)
{
    std::vector<ReferenceMonth> months = ReadMonths();
    ASSERT_GT(months.size(), 2400u);
    ApplyPublishedTable(months);
    ASSERT_EQ(months.front().first, (CivilDate {1900, 1, 1}));
    // The first line is the month holding 1900-01-01, which began on 1900-01-01 itself.
    int mismatches = 0;
    std::size_t next = 0;
    LunarDate expected;
    for (int n = CivilDate {1900, 1, 1}.DayNumber(); n <= CivilDate {2100, 12, 31}.DayNumber();
         ++n) {
        const CivilDate date = CivilDate::FromDayNumber(n);
        if (next < months.size() && months[next].first == date) {
            expected = months[next].lunar;
            const auto facts = DayFacts::For(date);
            ASSERT_TRUE(facts);
            EXPECT_EQ(facts->yearGanzhi, months[next].yearGanzhi) << date.ToString();
            EXPECT_EQ(facts->monthGanzhi, months[next].monthGanzhi) << date.ToString();
            EXPECT_EQ(facts->dayGanzhi, months[next].dayGanzhi) << date.ToString();
            ++next;
        } else {
            ++expected.day;
        }
        const auto lunar = LunarCalendar::ToLunar(date);
        ASSERT_TRUE(lunar) << date.ToString();
        if (!(*lunar == expected) && ++mismatches <= 20) {
            ADD_FAILURE() << date.ToString() << ": " << lunar->year << "/"
                          << (lunar->leap ? "闰" : "") << lunar->month << "/" << lunar->day
                          << ", reference " << expected.year << "/" << (expected.leap ? "闰" : "")
                          << expected.month << "/" << expected.day;
        }
    }
    EXPECT_EQ(next, months.size());
    EXPECT_EQ(mismatches, 0);
}

TEST(LunarReference, SolarTermDaysMatchEveryYear)
{
    const auto rows = ReadTsv("terms.tsv");
    ASSERT_EQ(rows.size(), 201u);
    int mismatches = 0;
    for (const auto& f : rows) {
        ASSERT_EQ(f.size(), 25u);
        const int year = std::stoi(f[0]);
        for (int i = 0; i < 24; ++i) {
            const int day = std::stoi(f[i + 1]);
            if (LunarCalendar::SolarTermDay(year, i) != day && ++mismatches <= 20)
                ADD_FAILURE() << year << " " << LunarNames::SolarTerm(i) << ": "
                              << LunarCalendar::SolarTermDay(year, i) << ", reference " << day;
            EXPECT_EQ(LunarCalendar::SolarTermOn({year, i / 2 + 1, day}), i);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace kx
