#pragma once
// Dates and times as the service keeps them: wall-clock seconds of the service's own time zone,
// counted from 1970-01-01 00:00:00, with civil-calendar arithmetic that needs no time zone rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx::standin {

struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

using WallTime = std::int64_t;

constexpr WallTime kSecondsPerDay = 86400;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Days since 1970-01-01 (negative before it) and back.
std::int64_t DaysFromCivil(const CivilDate& date);
CivilDate CivilFromDays(std::int64_t days);

// 0 = Sunday ... 6 = Saturday.
int Weekday(std::int64_t days);

WallTime MakeWallTime(const CivilDate& date, int hour = 0, int minute = 0, int second = 0);
CivilDate DateOf(WallTime time);
std::int64_t DayNumberOf(WallTime time);

// The current wall-clock time of the machine's local time zone.
WallTime NowWallTime();

// "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD".
std::string FormatDateTime(WallTime time);
std::string FormatDate(const CivilDate& date);
// "YYYY-MM-DDTHH:MM:SS" for log lines.
std::string FormatLogTime(WallTime time);

// Reads a date or date-time written by a client in the forms desktop platforms produce:
// "2026-05-01 09:30:00", "2026/5/1 9:30", "2026-05-01", "5/1/2026 9:30:00 PM", "01.05.2026".
// A year of two digits counts from 2000. Answers nothing when no plausible date is found.
std::optional<WallTime> ParseLooseDateTime(std::string_view text);

// "YYYYMMDD" and "YYYYMM", digits only.
std::optional<CivilDate> ParseCompactDay(std::string_view text);
std::optional<CivilDate> ParseCompactMonth(std::string_view text);

} // namespace kx::standin
