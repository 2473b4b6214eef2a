#pragma once
// The widget boundary: display text (QString) to and from service bytes (GbString).

#include "text/gb_text.h"

#include <QString>

#include <optional>

namespace kx {

inline QString FromGb(std::string_view gb)
{
    const std::string utf8 = GbToUtf8(gb);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Lossy: a character GB2312 cannot hold becomes '?'. Only for texts of the client's own making
// (captions, page texts); what the user typed goes through ToGbChecked.
inline GbString ToGb(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToGb(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// The words that refuse a text with characters the service cannot store.
inline QString UnencodableMessage(const QString& characters)
{
    return QStringLiteral("以下字符无法保存：") + characters;
}

// What the user typed, as it goes to the service: its GB2312 bytes, each character kept as it
// is. When some character has no code there, nothing, and `refusal` says which ones (each
// once, in order): "以下字符无法保存：😀".
inline std::optional<GbString> ToGbChecked(const QString& text, QString& refusal)
{
    const QByteArray utf8 = text.toUtf8();
    std::vector<std::string> unencodable;
    std::optional<GbString> bytes = Utf8ToGbExact(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), &unencodable);
    if (!bytes) {
        QString characters;
        for (const std::string& c : unencodable)
            characters += QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
        refusal = UnencodableMessage(characters);
    }
    return bytes;
}

} // namespace kx
