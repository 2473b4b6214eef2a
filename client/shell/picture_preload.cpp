#include "shell/picture_preload.h"

#include <QImageReader>

#include <climits>
#include <unistd.h>

namespace kx {
namespace {
PicturePreload* g_current = nullptr;
}

PicturePreload::PicturePreload(const QString& folder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths << folder + name;
    try {
        m_thread = std::thread([this, paths] {
            for (const QString& path : paths) {
                QImageReader reader(path);
                QImage image = reader.read();
                std::lock_guard lock(m_lock);
                m_images.insert(path, std::move(image));
            }
        });
    } catch (const std::system_error&) {
        // No thread: the window reads its pictures itself.
    }
}

PicturePreload::~PicturePreload()
{
    if (m_thread.joinable())
        m_thread.join();
    if (g_current == this)
        g_current = nullptr;
}

QImage PicturePreload::Take(const QString& path)
{
    if (!m_done) {
        if (m_thread.joinable())
            m_thread.join();
        m_done = true;
    }
    std::lock_guard lock(m_lock);
    return m_images.take(path);
}

PicturePreload* PicturePreload::Current() { return g_current; }

void PicturePreload::SetCurrent(PicturePreload* preload) { g_current = preload; }

QStringList PicturePreload::LoginPictureNames()
{
    return {QStringLiteral("images/banner.jpg"), QStringLiteral("images/bg.jpg"),
        QStringLiteral("images/login.png"), QStringLiteral("images/login-down.png"),
        QStringLiteral("images/proxy.png"), QStringLiteral("images/proxy-down.png")};
}

QString ProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    QString path = QString::fromLocal8Bit(buffer, static_cast<qsizetype>(n));
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace kx
