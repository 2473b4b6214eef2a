#pragma once
// Client date-times (days since 1899-12-30) to and from Qt dates, at the widget boundary.

#include "service/date_time.h"

#include <QDate>

#include <optional>

namespace kx {

QDate ToQDate(DateTime value);
DateTime FromQDate(const QDate& date);

// Today's date on the desktop; tests can fix it with SetTodayOverride (nothing: the clock).
QDate Today();
void SetTodayOverride(std::optional<QDate> today);

} // namespace kx
