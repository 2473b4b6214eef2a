/*
 * Converts client DateTime values to and from QDate with DecodeDate and EncodeDateTime; Today()
 * answers the process-wide override when one is set, otherwise the system date.
 */
#include "core/qt_dates.h"

namespace kx {

namespace {

std::optional<QDate>& TodayOverride()
{
    static std::optional<QDate> today;
    return today;
}

} // namespace

QDate Today() { return TodayOverride().value_or(QDate::currentDate()); }

void SetTodayOverride(std::optional<QDate> today) { TodayOverride() = today; }

QDate ToQDate(DateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

DateTime FromQDate(const QDate& date)
{
    // An invalid QDate, such as a default-constructed one, becomes 0 instead of being encoded.
    if (!date.isValid())
        return 0;
    return EncodeDateTime(date.year(), date.month(), date.day());
}

} // namespace kx
