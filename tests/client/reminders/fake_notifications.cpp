/*
 * Implements the fake notification service. Register moves the object onto its own running thread
 * and exports its slots on a named bus connection, so incoming D-Bus calls run there while the
 * test thread waits. Recorded calls, closed ids and the held flag sit under one mutex; Hold makes
 * Notify and GetCapabilities block on a wait condition until Release.
 */
#include "fake_notifications.h"

#include <QDBusConnectionInterface>

namespace kx::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

FakeNotifications::FakeNotifications() { m_thread.start(); }

// Release comes first so a slot blocked by Hold returns; otherwise the thread never gets back to
// its event loop and wait() would not return.
FakeNotifications::~FakeNotifications()
{
    Release();
    Unregister();
    m_thread.quit();
    m_thread.wait();
}

QList<FakeNotifications::Call> FakeNotifications::Calls() const
{
    QMutexLocker lock(&m_lock);
    return m_calls;
}

bool FakeNotifications::Register(const QString& address, const QStringList& capabilities)
{
    m_capabilities = capabilities;
    // The move comes before the object is exported, so its slots run on m_thread and not on the
    // caller's thread.
    moveToThread(&m_thread);
    // Unregister reopens the connection by this name; an empty name means there is nothing to
    // undo.
    m_name = QStringLiteral("fake-notifications");
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_name);
    // Each step runs only if the one before succeeded, so false does not tell which step failed.
    return bus.isConnected()
        && bus.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
        && bus.registerService(kService);
}

void FakeNotifications::Unregister()
{
    if (m_name.isEmpty())
        return;
    QDBusConnection bus(m_name);
    bus.unregisterService(kService);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_name);
    m_name.clear();
}

QList<uint> FakeNotifications::Closed() const
{
    QMutexLocker lock(&m_lock);
    return m_closed;
}

void FakeNotifications::Hold()
{
    QMutexLocker lock(&m_lock);
    m_held = true;
}

void FakeNotifications::Release()
{
    QMutexLocker lock(&m_lock);
    m_held = false;
    m_released.wakeAll();
}

QStringList FakeNotifications::GetCapabilities()
{
    QMutexLocker lock(&m_lock);
    // A loop, not a single wait, because a wakeup can come while Hold is in force again.
    while (m_held)
        m_released.wait(&m_lock);
    return m_capabilities;
}

void FakeNotifications::CloseNotification(uint id)
{
    QMutexLocker lock(&m_lock);
    m_closed.append(id);
}

uint FakeNotifications::Notify(const QString& appName, uint replacesId, const QString&,
    const QString& summary, const QString& body, const QStringList&, const QVariantMap&, int)
{
    QMutexLocker lock(&m_lock);
    while (m_held)
        m_released.wait(&m_lock);
    m_calls.append(Call {appName, replacesId, summary, body});
    // A replacing call keeps the id it replaces; new ids count up from 100, 101 and so on.
    return replacesId != 0 ? replacesId : m_nextId++;
}

} // namespace kx::test
