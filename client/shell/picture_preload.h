#pragma once
// Decoding the login window's pictures on a helper thread while the application object and
// the settings are set up, so the login window can show sooner.

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <mutex>
#include <thread>

namespace kx {

class PicturePreload {
public:
    // Starts decoding folder + each name.
    PicturePreload(const QString& folder, const QStringList& names);
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // The decoded picture of `path` (waiting for the helper when needed), or a null image when
    // the path was not preloaded or could not be read.
    QImage Take(const QString& path);

    // The preload the login window takes its pictures from (null: it reads them itself).
    static PicturePreload* Current();
    static void SetCurrent(PicturePreload* preload);

    // The login window's pictures below `appDir`.
    static QStringList LoginPictureNames();

private:
    std::thread m_thread;
    std::mutex m_lock;
    QHash<QString, QImage> m_images;
    bool m_done = false;
};

// The folder of the running program, ending in '/', without the application object.
QString ProgramFolder();

} // namespace kx
