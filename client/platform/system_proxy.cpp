#include "platform/system_proxy.h"

#include <QProcess>
#include <QString>

#include <cstdlib>

namespace kx {
namespace {

std::optional<std::string>& Override()
{
    static std::optional<std::string> text;
    return text;
}

QString GSettings(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("gsettings"), QStringList {QStringLiteral("get")} + args);
    if (!p.waitForFinished(2000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    QString value = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\''))
        && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

std::string GnomeManualProxy()
{
    const QString schema = QStringLiteral("org.gnome.system.proxy");
    if (GSettings({schema, QStringLiteral("mode")}) != QLatin1String("manual"))
        return {};
    std::string text;
    for (const char* protocol : {"http", "https", "ftp", "socks"}) {
        const QString sub = schema + QLatin1Char('.') + QLatin1String(protocol);
        const QString host = GSettings({sub, QStringLiteral("host")});
        const QString port = GSettings({sub, QStringLiteral("port")});
        if (host.isEmpty() || port.isEmpty() || port == QLatin1String("0"))
            continue;
        if (!text.empty())
            text += ';';
        text += std::string(protocol) + "=" + host.toStdString() + ":" + port.toStdString();
    }
    return text;
}

} // namespace

std::string ProxyListFromEnvironmentValue(std::string_view value)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '/'))
        value.remove_suffix(1);
    std::string defaultPort = "80";
    if (const std::size_t scheme = value.find("://"); scheme != std::string_view::npos) {
        if (value.substr(0, scheme) == "https")
            defaultPort = "443";
        value.remove_prefix(scheme + 3);
    }
    if (const std::size_t slash = value.find('/'); slash != std::string_view::npos)
        value = value.substr(0, slash);
    if (const std::size_t at = value.rfind('@'); at != std::string_view::npos)
        value.remove_prefix(at + 1);
    if (value.empty())
        return {};
    const bool bracketed = value.front() == '[';
    const std::size_t close = bracketed ? value.find(']') : 0;
    const std::size_t colon
        = value.find(':', bracketed && close != std::string_view::npos ? close : 0);
    if (colon == std::string_view::npos)
        return std::string(value) + ":" + defaultPort;
    return std::string(value);
}

std::string SystemProxyListText()
{
    if (Override())
        return *Override();
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            const std::string text = ProxyListFromEnvironmentValue(value);
            if (!text.empty())
                return text;
        }
    }
    return GnomeManualProxy();
}

void SetSystemProxyOverride(std::optional<std::string> text) { Override() = std::move(text); }

} // namespace kx
