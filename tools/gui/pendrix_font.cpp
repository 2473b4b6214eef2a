#include "pendrix_font.h"

#include <QStringList>

namespace kx {

QFont PendrixFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // Where "MS Sans Serif" is missing, a Latin face draws letters and digits and a Simplified
    // Chinese face the Chinese text. Droid Sans Fallback, a single TrueType face, loads several
    // times faster than the Noto collection, which stands in when it is not installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("Noto Sans CJK SC")});
    // Outlines drawn as they are: at this size the vertical snapping of light hinting changes
    // nothing that can be seen, and glyphs come up quicker without it.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace kx
