/*
 * Writes calendar events as iCalendar text with libical. Each export is one VCALENDAR with a fixed
 * Asia/Shanghai VTIMEZONE (UTC+8, no daylight time) and one VEVENT per event. A VEVENT carries a
 * start, summary, optional description and URL, an optional repeat rule and an optional display
 * alarm. The serialized text is then unfolded and folded again at 75 octets, breaking only between
 * whole UTF-8 characters. Plan repeat numbers are mapped to repeat units here as well.
 */
#include "items/calendar_export.h"

#include <ctime>
#include <libical/ical.h>
#include <memory>

namespace kx {

namespace {

constexpr char kZone[] = "Asia/Shanghai";
// The line length limit of RFC 5545, line break excluded.
constexpr std::size_t kLineOctets = 75;

struct ComponentFree {
    // Used as the unique_ptr deleter, so the calendar is freed on every way out of WriteCalendar.
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// The fields carry no zone, so the time stays local (floating) unless a TZID parameter is added.
icaltimetype WallTime(DateTime value, bool dateOnly)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    icaltimetype t = icaltime_null_time();
    t.year = year;
    t.month = month;
    t.day = day;
    if (dateOnly) {
        t.is_date = 1;
    } else {
        t.hour = hour;
        t.minute = minute;
        t.second = second;
    }
    return t;
}

// China Standard Time is UTC+8 all year round.
icaltimetype UtcTime(DateTime value)
{
    icaltimetype t = WallTime(value, false);
    // Moves local time back 8 hours: 09:30 becomes 01:30 UTC, and 03:00 becomes 19:00 of the day
    // before.
    icaltime_adjust(&t, 0, -8, 0, 0);
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

icalproperty* Zoned(icalproperty* property)
{
    // The TZID refers to the VTIMEZONE that ShanghaiZone puts into the calendar.
    icalproperty_add_parameter(property, icalparameter_new_tzid(kZone));
    return property;
}

icalcomponent* ShanghaiZone()
{
    icalcomponent* standard = icalcomponent_new(ICAL_XSTANDARD_COMPONENT);
    icaltimetype origin = icaltime_null_time();
    origin.year = 1970;
    origin.month = 1;
    origin.day = 1;
    icalcomponent_add_property(standard, icalproperty_new_dtstart(origin));
    // The offset is given in seconds: 8 * 3600 = 28800. From and to are equal because there is no
    // change of offset.
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetfrom(8 * 3600));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetto(8 * 3600));
    icalcomponent_add_property(standard, icalproperty_new_tzname("CST"));
    icalcomponent* zone = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(zone, icalproperty_new_tzid(kZone));
    icalcomponent_add_component(zone, standard);
    return zone;
}

icalrecurrencetype_frequency Frequency(RepeatUnit unit)
{
    switch (unit) {
    case RepeatUnit::Year:
        return ICAL_YEARLY_RECURRENCE;
    case RepeatUnit::Month:
        return ICAL_MONTHLY_RECURRENCE;
    case RepeatUnit::Week:
        return ICAL_WEEKLY_RECURRENCE;
    case RepeatUnit::Day:
        return ICAL_DAILY_RECURRENCE;
    case RepeatUnit::Hour:
        return ICAL_HOURLY_RECURRENCE;
    case RepeatUnit::Minute:
        return ICAL_MINUTELY_RECURRENCE;
    }
    // Reached only by a value outside the enumerators, which then repeats daily.
    return ICAL_DAILY_RECURRENCE;
}

icalcomponent* Event(const CalendarEvent& event, const icaltimetype& stamp)
{
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(event.uid.c_str()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
    // An all-day start is a bare date with no TZID; a timed start is local time tagged with the
    // Shanghai zone.
    if (event.allDay) {
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(WallTime(event.start, true)));
    } else {
        icalcomponent_add_property(
            vevent, Zoned(icalproperty_new_dtstart(WallTime(event.start, false))));
    }
    icalcomponent_add_property(vevent, icalproperty_new_summary(event.summary.c_str()));
    if (!event.description.empty()) {
        icalcomponent_add_property(vevent, icalproperty_new_description(event.description.c_str()));
    }
    if (!event.url.empty())
        icalcomponent_add_property(vevent, icalproperty_new_url(event.url.c_str()));
    if (event.repeat) {
        icalrecurrencetype rule;
        icalrecurrencetype_clear(&rule);
        rule.freq = Frequency(event.repeat->unit);
        // An every of 0 or less repeats every unit (interval 1).
        rule.interval = static_cast<short>(std::max(1, event.repeat->every));
        if (event.repeat->until)
            rule.until = event.allDay ? WallTime(*event.repeat->until, true)
                                      : UtcTime(*event.repeat->until);
        icalcomponent_add_property(vevent, icalproperty_new_rrule(rule));
    }
    if (event.alarm) {
        icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger;
        // A null time and a null duration make a zero offset from the start, so the alarm fires
        // when the event begins.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        // A DISPLAY alarm needs a DESCRIPTION; the summary is reused as its text.
        icalcomponent_add_property(alarm, icalproperty_new_description(event.summary.c_str()));
        icalcomponent_add_component(vevent, alarm);
    }
    return vevent;
}

// Bytes of the UTF-8 character that starts with `lead` (1 for a stray continuation byte).
std::size_t CharLength(unsigned char lead)
{
    // Lead bytes F0 to F7 start 4-byte characters; E0 to EF start 3-byte ones, such as most
    // Chinese characters; F8 and above count as 1.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

void FoldLine(std::string_view line, std::string& out)
{
    // The line is cut only before a character that would not fit, so a multibyte character is
    // never split. Eighty 3-byte characters become lines of 25, 24, 24 and 7 characters.
    std::size_t used = 0; // octets on the current physical line
    std::size_t limit = kLineOctets;
    for (std::size_t i = 0; i < line.size();) {
        // At the end of the line, a cut-off sequence is copied as it stands and not past the end.
        const std::size_t length
            = std::min(CharLength(static_cast<unsigned char>(line[i])), line.size() - i);
        if (used + length > limit) {
            out += "\r\n ";
            used = 0;
            // A continuation line starts with a space, which counts, leaving 74 octets, so 80
            // ASCII bytes become 75, then a space and 5.
            limit = kLineOctets - 1; // the leading space counts
        }
        out.append(line.substr(i, length));
        used += length;
        i += length;
    }
    out += "\r\n";
}

} // namespace

// Plan values 1 to 6 run from Year down to Minute; any other value means no repeat.
std::optional<RepeatUnit> RepeatUnitOfPlan(int per)
{
    switch (per) {
    case 1:
        return RepeatUnit::Year;
    case 2:
        return RepeatUnit::Month;
    case 3:
        return RepeatUnit::Week;
    case 4:
        return RepeatUnit::Day;
    case 5:
        return RepeatUnit::Hour;
    case 6:
        return RepeatUnit::Minute;
    default:
        return std::nullopt;
    }
}

std::string RefoldCalendarLines(std::string_view text)
{
    std::string unfolded;
    unfolded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CRLF or bare LF followed by a space or tab is a fold; dropping both joins the line back
        // to its logical length.
        if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n'
            && (text[i + 2] == ' ' || text[i + 2] == '\t')) {
            i += 2;
            continue;
        }
        if (text[i] == '\n' && i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
            ++i;
            continue;
        }
        unfolded += text[i];
    }
    std::string out;
    // Leaves room for about one 3-byte fold ("\r\n ") per 64 octets.
    out.reserve(unfolded.size() + unfolded.size() / 64 * 3);
    std::size_t start = 0;
    while (start < unfolded.size()) {
        std::size_t end = unfolded.find('\n', start);
        if (end == std::string::npos)
            end = unfolded.size();
        std::string_view line(unfolded.data() + start, end - start);
        // Both CRLF and LF line ends are accepted, and every line is written back with CRLF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Empty lines are dropped from the output.
        if (!line.empty())
            FoldLine(line, out);
        start = end + 1;
    }
    return out;
}

std::string WriteCalendar(const std::vector<CalendarEvent>& events)
{
    std::unique_ptr<icalcomponent, ComponentFree> calendar(
        icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//kestrix//投资日历//ZH"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The zone comes before the events, so that every TZID they use is defined in the file.
    icalcomponent_add_component(calendar.get(), ShanghaiZone());
    // One DTSTAMP, the current time in UTC, is shared by every event of this export.
    const icaltimetype utcStamp
        = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
    for (const CalendarEvent& event : events)
        icalcomponent_add_component(calendar.get(), Event(event, utcStamp));
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    // A null result from libical gives empty output and no crash.
    std::string ics = RefoldCalendarLines(text ? text : "");
    // The _r variant leaves the string to the caller, which frees it here after the copy into ics.
    icalmemory_free_buffer(text);
    return ics;
}

} // namespace kx
