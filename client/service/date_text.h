#pragma once
// Date-times as the workspace grids show them: the desktop's short date, a space and its long
// time, as GB2312 text for the grid cells (a desktop's patterns may hold words of their own,
// such as the 時, 分 and 秒 of a Japanese one). A value at midnight exactly is written as its
// date alone. Commands never use this text: the service reads ServiceDateTimeText.

#include "service/date_time.h"
#include "text/gb_text.h"

namespace kx {

GbString StandardDateTimeText(DateTime value, const DateFormat& format);

} // namespace kx
