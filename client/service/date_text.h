#pragma once
// Date-times as the workspace grids and commands write them: the desktop's short date, a
// space and its long time. A value at midnight exactly is written as its date alone.

#include "service/date_time.h"

#include <string>

namespace kx {

std::string StandardDateTimeText(DateTime value, const DateFormat& format);

} // namespace kx
