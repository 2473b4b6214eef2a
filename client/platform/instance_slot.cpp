#include "platform/instance_slot.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace kx {
namespace {

constexpr int kConnectMs = 1000;
const QByteArray kRestore = "restore\n";

} // namespace

InstanceSlot::InstanceSlot(const QString& key, QObject* parent)
    : QObject(parent)
    , m_name(QStringLiteral("%1-%2").arg(key).arg(::getuid()))
{
}

InstanceSlot::~InstanceSlot() = default;

QString InstanceSlot::DefaultKey()
{
    return QStringLiteral("kestrix-{CAF49BBB-AF40-4FDE-8757-51D5AEB5BBBF}");
}

bool InstanceSlot::AskRunningCopyToRestore()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRestore);
    socket.waitForBytesWritten(kConnectMs);
    // Wait for the first copy to acknowledge, so the request is not lost when we exit.
    socket.waitForReadyRead(kConnectMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceSlot::ClaimInstance()
{
    if (m_server)
        return false;
    if (AskRunningCopyToRestore())
        return true;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Another copy may have started at the same moment; otherwise the name is left over
        // from a copy that did not end cleanly.
        if (AskRunningCopyToRestore()) {
            delete m_server;
            m_server = nullptr;
            return true;
        }
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            // No slot: the single-copy rule is off for this process.
            delete m_server;
            m_server = nullptr;
            return false;
        }
    }
    Serve();
    return false;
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
