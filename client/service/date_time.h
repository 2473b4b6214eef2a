#pragma once
// Date-times as the client keeps them: days since 1899-12-30 as a double, the time of day as
// the fraction. What the user sees follows the desktop's short date and long time formats;
// what travels to and from the service is in the service's own fixed form, whatever the
// desktop's formats are.

#include "platform/system_formats.h"

#include <string>
#include <string_view>

namespace kx {

using DateTime = double;

DateTime EncodeDateTime(
    int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
bool IsValidDate(int year, int month, int day);
void DecodeDate(DateTime value, int& year, int& month, int& day);
void DecodeTime(DateTime value, int& hour, int& minute, int& second, int& msec);

// The local date and time now.
DateTime NowDateTime();

// Reads a date, optionally followed by a time, the way the desktop's formats read them:
// numbers in the order of the short date pattern separated by its separator (two numbers mean
// the current year; a year of one or two digits falls within 50 years of `now`), then
// hours[:minutes[:seconds[.msec]]] with an optional AM/PM. White space around the parts is
// allowed; anything else left over fails.
bool TryReadDateTime(
    std::string_view text, const DateFormat& format, DateTime now, DateTime& result);

// Writes a date-time with a pattern in the notation above.
std::string FormatDateTime(DateTime value, std::string_view pattern);

// Reads a date or date-time field of a reply in the form the service writes it:
// yyyy-mm-dd, optionally followed by white space (or "kong", the escaped space) and
// hh:mm or hh:mm:ss; one-digit months, days and hours are read too. The desktop's formats
// play no part. An unreadable field gives `now`.
DateTime ParseReplyDate(std::string_view field, DateTime now);

// A date-time as the service reads it: "yyyy-MM-dd HH:mm:ss".
std::string ServiceDateTimeText(DateTime value);

} // namespace kx
