#pragma once
// Client date-times (days since 1899-12-30) to and from Qt dates, at the widget boundary.

#include "service/date_time.h"

#include <QDate>

namespace kx {

QDate ToQDate(DateTime value);
DateTime FromQDate(const QDate& date);

} // namespace kx
