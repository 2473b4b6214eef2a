#include "platform/system_formats.h"

#include <QLocale>

namespace kx {
namespace {

// Drops the time zone ("t") from a time pattern with the spaces around it.
std::string WithoutZone(const QString& pattern)
{
    QString p = pattern;
    p.remove(QLatin1Char('t'));
    return p.simplified().toStdString();
}

} // namespace

DateFormat SystemDateFormat() { return DateFormatOf(QLocale::system()); }

DateFormat DateFormatOf(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return DateFormat {"yyyy-MM-dd", "HH:mm:ss"};
    return DateFormat {locale.dateFormat(QLocale::ShortFormat).toStdString(),
        WithoutZone(locale.timeFormat(QLocale::LongFormat))};
}

} // namespace kx
