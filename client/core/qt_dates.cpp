#include "core/qt_dates.h"

namespace kx {

QDate ToQDate(DateTime value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

DateTime FromQDate(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return EncodeDateTime(date.year(), date.month(), date.day());
}

} // namespace kx
