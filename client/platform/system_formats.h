#pragma once
// The desktop's date and time formats (LC_TIME), as the client reads and shows dates.

#include "service/date_time.h"

namespace kx {

// The short date and long time patterns of the desktop's time locale, e.g. "yyyy/M/d" and
// "HH:mm:ss" on a Chinese desktop. The plain C/POSIX locale gives "yyyy-MM-dd" and "HH:mm:ss".
DateFormat SystemDateFormat();

} // namespace kx
