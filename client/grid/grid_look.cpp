/*
 * Builds the item grids' font from a list of families tried in order. Its size is set in pixels,
 * not points.
 */
#include "grid/grid_look.h"

#include <QStringList>

namespace kx {

QFont GridFont(bool bold)
{
    QFont font;
    font.setFamilies(QStringList {QStringLiteral("宋体"), QStringLiteral("SimSun"),
        QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(13);
    font.setBold(bold);
    return font;
}

} // namespace kx
