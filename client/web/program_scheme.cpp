#include "web/program_scheme.h"

#include "core/client_state.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace kx {

namespace {

// The largest picture served; the program's pictures are a few hundred kilobytes at most.
constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

} // namespace

void RegisterProgramScheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(kProgramScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // A scheme of its own origin that reaches nothing local and is nothing secure: pages of it
    // get the same rights as a page from an unknown host.
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

void ServeProgramScheme(QWebEngineProfile* profile)
{
    if (!profile || profile->urlSchemeHandler(kProgramScheme))
        return;
    profile->installUrlSchemeHandler(kProgramScheme, new ProgramSchemeHandler(profile));
}

QByteArray ProgramSchemeHandler::PictureType(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("gif"))
        return "image/gif";
    if (suffix == QLatin1String("bmp"))
        return "image/bmp";
    return {};
}

QString ProgramSchemeHandler::FileFor(const QString& appDir, const QString& path)
{
    static const QString kPrefix = QStringLiteral("/images/");
    if (appDir.isEmpty() || !path.startsWith(kPrefix))
        return {};
    const QString name = path.mid(kPrefix.size());
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.')) || PictureType(name).isEmpty())
        return {};
    const QString folder = QDir(appDir + QStringLiteral("/images")).canonicalPath();
    const QFileInfo file(appDir + QStringLiteral("/images/") + name);
    if (folder.isEmpty() || !file.isFile())
        return {};
    // A link inside the folder that leads out of it is not followed.
    const QFileInfo real(file.canonicalFilePath());
    if (real.absolutePath() != folder)
        return {};
    return real.filePath();
}

void ProgramSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.host() != QLatin1String("program")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = FileFor(QString::fromStdString(ClientState().appDir), url.path());
    if (path.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureBytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* reply = new QBuffer(job);
    reply->setData(file.readAll());
    reply->open(QIODevice::ReadOnly);
    job->reply(PictureType(path), reply);
}

} // namespace kx
