#pragma once
// The program's own pictures for the pages shown in embedded browsers. No page whose text
// comes from the service is given a file:// base or origin; the pictures it may show (the
// banner and the bottom band of the information page) are served read-only from the images
// folder of the program through an address scheme of the client's own:
// "kxapp://program/images/<name>". Nothing else of the disk is reachable through it.

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

namespace kx {

inline constexpr char kProgramScheme[] = "kxapp";
// The base of the built pages; their pictures stand below it, in "images/".
inline constexpr char kProgramBase[] = "kxapp://program/";

// Makes the scheme known to the web engine. Must run before the first web page or profile is
// made (later calls are ignored by the engine); calling it again does nothing.
void RegisterProgramScheme();

// Serves the scheme in `profile` (once per profile): pictures of the images folder below the
// program folder of the process state.
void ServeProgramScheme(QWebEngineProfile* profile);

class ProgramSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The file a request path names, or an empty string when it names none that may be
    // served: only "/images/<name>" with a plain file name of a picture type.
    static QString FileFor(const QString& appDir, const QString& path);
    // The MIME type served for a picture file name; empty for any other file.
    static QByteArray PictureType(const QString& name);
};

} // namespace kx
