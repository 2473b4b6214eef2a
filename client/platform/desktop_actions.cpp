#include "platform/desktop_actions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace kx::desktop {
namespace {

struct TestState {
    bool on = false;
    bool opens = true;
    std::vector<Action> actions;
};

TestState& Test()
{
    static TestState state;
    return state;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (Test().on) {
        Test().actions.push_back({Action::Open, url.toString()});
        return Test().opens;
    }
    return QDesktopServices::openUrl(url);
}

bool IsWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool OpenWebAddress(const QString& address)
{
    if (!IsWebAddress(address))
        return false;
    return OpenUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool StartProgram(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return false;
    if (Test().on) {
        Test().actions.push_back({Action::Start, file.absoluteFilePath()});
        return true;
    }
    return QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath());
}

void SetTestMode(bool on)
{
    Test().on = on;
    Test().opens = true;
    Test().actions.clear();
}

void SetTestOpenResult(bool opens) { Test().opens = opens; }

const std::vector<Action>& Actions() { return Test().actions; }

void ClearActions() { Test().actions.clear(); }

} // namespace kx::desktop
