#pragma once
// The widget boundary: display text (QString) to and from service bytes (GbString).

#include "text/gb_text.h"

#include <QString>

namespace kx {

inline QString FromGb(std::string_view gb)
{
    const std::string utf8 = GbToUtf8(gb);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline GbString ToGb(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToGb(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace kx
