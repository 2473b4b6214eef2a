#include "ascii_forms.h"

namespace kx {

QString AsciiForms(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(static_cast<char16_t>(u - 0xFEE0));
        else if (u == 0x3002)
            c = QLatin1Char('.');
    }
    return text;
}

} // namespace kx
