#pragma once
// The two tick-box pictures of the item grids, painted from the current style's check-box
// indicator: CheckImageOff (empty box) and CheckImageOn (ticked box). They live until the
// process ends.

#include <QPixmap>

class QPainter;
class QRect;

namespace kx {

// Builds both pictures; called once while the main window is created. The accessors build
// them on first use as well.
void LoadCheckImages();

const QPixmap& CheckImageOff();
const QPixmap& CheckImageOn();

// Draws the tick cell of an item row: the background colour, then the ticked or empty box
// centred at ((left + right - width) div 2, (top + bottom - height) div 2).
void DrawTickCell(QPainter& painter, const QRect& rect, bool ticked);

} // namespace kx
