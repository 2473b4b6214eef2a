#pragma once
// A day of the (proleptic) Gregorian calendar, with the arithmetic the lunar calendar needs.

#include <optional>
#include <string>
#include <string_view>

namespace kx {

struct CivilDate {
    int year = 1900;
    int month = 1; // 1..12
    int day = 1; // 1..31

    // Days since 1900-01-01 (which is day 0; earlier days are negative).
    int DayNumber() const;
    static CivilDate FromDayNumber(int dayNumber);

    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    // Week of the year as ISO 8601 numbers it (weeks start on Monday; week 1 holds the year's
    // first Thursday), 1..53.
    int IsoWeek() const;
    int DayOfYear() const; // 1..366
    CivilDate AddDays(int days) const { return FromDayNumber(DayNumber() + days); }

    bool IsValid() const;
    // "yyyy-mm-dd".
    std::string ToString() const;
    // Reads "yyyy-mm-dd" (exactly that form, a real date), or nothing.
    static std::optional<CivilDate> Parse(std::string_view text);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    friend bool operator==(const CivilDate& a, const CivilDate& b)
    {
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    friend bool operator!=(const CivilDate& a, const CivilDate& b) { return !(a == b); }
    friend bool operator<(const CivilDate& a, const CivilDate& b)
    {
        if (a.year != b.year)
            return a.year < b.year;
        return a.month != b.month ? a.month < b.month : a.day < b.day;
    }
    friend bool operator>(const CivilDate& a, const CivilDate& b) { return b < a; }
    friend bool operator<=(const CivilDate& a, const CivilDate& b) { return !(b < a); }
    friend bool operator>=(const CivilDate& a, const CivilDate& b) { return !(a < b); }
};

} // namespace kx
