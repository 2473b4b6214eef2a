#pragma once
// Calendar files (iCalendar, RFC 5545) for the user's own calendar program. Times are the
// service's wall clock, China Standard Time, and are written with the Asia/Shanghai zone (its
// definition travels in the file), so a calendar in another zone shows them at the right hour.
// Lines are folded at 75 octets, never inside a UTF-8 character.

#include "service/date_time.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

enum class RepeatUnit { Year, Month, Week, Day, Hour, Minute };

struct CalendarRepeat {
    RepeatUnit unit = RepeatUnit::Day;
    int every = 1; // the interval, at least 1
    std::optional<DateTime> until; // the last moment an occurrence may start
};

struct CalendarEvent {
    std::string uid; // stable: the same item always gets the same one
    std::string summary; // UTF-8
    std::string description; // UTF-8, may hold line breaks
    std::string url;
    DateTime start = 0; // China Standard Time
    bool allDay = false; // the day of `start` only
    std::optional<CalendarRepeat> repeat;
    bool alarm = false; // a display alarm at each start
};

// The whole calendar file, stamped with the moment of the export.
std::string WriteCalendar(const std::vector<CalendarEvent>& events);

// Undoes every fold of `text` and folds each line again at 75 octets, continuing a line with
// CRLF and a space and moving a UTF-8 character whole to the next line when it would not fit.
std::string RefoldCalendarLines(std::string_view text);

// The unit of a reminder's repeat plan (1 year ... 6 minute); nothing for a one-off reminder.
std::optional<RepeatUnit> RepeatUnitOfPlan(int per);

} // namespace kx
