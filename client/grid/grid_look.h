#pragma once
// The look all item grids share.

#include <QColor>
#include <QFont>

namespace kx {

inline const QColor kGridBackground(251, 249, 221); // $00DDF9FB
inline const QColor kGridSelection(243, 235, 199); // $00C7EBF3
inline const QColor kGridLines(251, 183, 57); // $0039B7FB

// "宋体" at a 13-pixel height (a CJK serif face where SimSun is missing).
QFont GridFont(bool bold = false);

} // namespace kx
