#pragma once
// The desktop's date and time formats (LC_TIME), as the client reads and shows dates.

#include <string>

class QLocale;

namespace kx {

// The desktop's date and time formats, as patterns in the usual notation (y, M, d, H, h, m,
// s, AP): e.g. "yyyy/M/d" and "H:mm:ss" on a Chinese desktop, "M/d/yy" and "h:mm:ss AP" on
// an American one.
struct DateFormat {
    std::string shortDate = "yyyy/M/d";
    std::string longTime = "H:mm:ss";
};

// The short date and long time patterns of the desktop's time locale, e.g. "yyyy/M/d" and
// "HH:mm:ss" on a Chinese desktop. The plain C/POSIX locale gives "yyyy-MM-dd" and "HH:mm:ss".
DateFormat SystemDateFormat();
// The same patterns of any locale.
DateFormat DateFormatOf(const QLocale& locale);

} // namespace kx
