#pragma once

#include <QFont>

namespace kx {

// The face both windows are drawn in: "MS Sans Serif" 8 pt, and where that face is missing,
// the Simplified Chinese face, which then draws everything.
QFont PendrixFont();

} // namespace kx
