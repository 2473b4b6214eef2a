#include "platform/instance_slot.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace kx {
namespace {

constexpr int kConnectMs = 1000;
// A running copy answers from its event loop, which a request of its own may hold for a while.
constexpr int kAnswerMs = 3000;
const QByteArray kRestore = "restore\n";

QString SlotPath(const QString& key)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(key);
    // No runtime folder: one slot per user and display, so that sessions on other displays
    // still run copies of their own.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString name = QStringLiteral("%1-%2").arg(key).arg(::getuid());
    if (!display.isEmpty())
        name += QLatin1Char('-') + display;
    return QDir(QDir::tempPath()).filePath(name);
}

} // namespace

InstanceSlot::InstanceSlot(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(SlotPath(key))
{
}

InstanceSlot::~InstanceSlot() = default;

QString InstanceSlot::DefaultKey()
{
    return QStringLiteral("kestrix-{CAF49BBB-AF40-4FDE-8757-51D5AEB5BBBF}");
}

InstanceSlot::Ask InstanceSlot::AskRunningCopyToRestore()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return Ask::NoCopy;
    socket.write(kRestore);
    socket.waitForBytesWritten(kConnectMs);
    // Wait for the first copy to acknowledge, so the request is not lost when we exit.
    bool answered = socket.canReadLine();
    while (!answered && socket.waitForReadyRead(kAnswerMs))
        answered = socket.canReadLine();
    socket.disconnectFromServer();
    return answered ? Ask::Answered : Ask::Silent;
}

InstanceClaim InstanceSlot::ClaimInstance()
{
    if (m_server)
        return InstanceClaim::First;
    switch (AskRunningCopyToRestore()) {
    case Ask::Answered:
        return InstanceClaim::Raised;
    case Ask::Silent:
        return InstanceClaim::Unanswered;
    case Ask::NoCopy:
        break;
    }

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Another copy may have started at the same moment; otherwise the name is left over
        // from a copy that did not end cleanly.
        const Ask ask = AskRunningCopyToRestore();
        if (ask != Ask::NoCopy) {
            delete m_server;
            m_server = nullptr;
            return ask == Ask::Answered ? InstanceClaim::Raised : InstanceClaim::Unanswered;
        }
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            // No slot: the single-copy rule is off for this process.
            delete m_server;
            m_server = nullptr;
            return InstanceClaim::First;
        }
    }
    Serve();
    return InstanceClaim::First;
}

void InstanceSlot::Serve()
{
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine() == kRestore) {
                        peer->write("ok\n");
                        emit restoreRequested();
                    }
                }
            });
        }
    });
}

} // namespace kx
