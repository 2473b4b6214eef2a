/*
 * Decodes the time part; when it is zero, only the short-date pattern is written, otherwise the
 * short date, a space and the long time, converted to GB text.
 */
#include "service/date_text.h"

namespace kx {

GbString StandardDateTimeText(DateTime value, const DateFormat& format)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(value, hour, minute, second, msec);
    if (hour == 0 && minute == 0 && second == 0 && msec == 0)
        return Utf8ToGb(FormatDateTime(value, format.shortDate));
    return Utf8ToGb(FormatDateTime(value, format.shortDate + " " + format.longTime));
}

} // namespace kx
