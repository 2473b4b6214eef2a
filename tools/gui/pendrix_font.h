#pragma once

#include <QFont>

namespace kx {

// The face both windows are drawn in: "MS Sans Serif" 8 pt, with stand-ins where it is missing.
QFont PendrixFont();

} // namespace kx
