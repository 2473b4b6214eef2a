#include "fake_notifications.h"

#include <QDBusConnectionInterface>

namespace kx::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

FakeNotifications::FakeNotifications()
{
    m_thread.start();
}

FakeNotifications::~FakeNotifications()
{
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
    moveToThread(&m_thread);
    m_name = QStringLiteral("fake-notifications");
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_name);
    return bus.isConnected()
           && bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                 QDBusConnection::ExportAllSlots)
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

QStringList FakeNotifications::GetCapabilities()
{
    return m_capabilities;
}

uint FakeNotifications::Notify(const QString& appName, uint replacesId, const QString&,
                               const QString& summary, const QString& body, const QStringList&,
                               const QVariantMap&, int)
{
    QMutexLocker lock(&m_lock);
    m_calls.append(Call{appName, replacesId, summary, body});
    return replacesId != 0 ? replacesId : m_nextId++;
}

} // namespace kx::test
