#include "pendrix_font.h"

#include <QStringList>

namespace kx {

QFont PendrixFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setFamilies({ QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK SC") });
    return font;
}

} // namespace kx
