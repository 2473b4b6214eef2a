#pragma once
// A notification service (org.freedesktop.Notifications) for tests: it records every Notify
// and CloseNotification call and answers with increasing ids; held, it answers nothing until
// released. It answers from a thread of its own, as a separate
// notification server would, so that callers may wait for its answers.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <QWaitCondition>

namespace kx::test {

class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
    };

    FakeNotifications();
    ~FakeNotifications() override;

    // Registers the service on its own connection to the bus at `address`; false on failure.
    bool Register(const QString& address, const QStringList& capabilities);
    void Unregister();

    QList<Call> Calls() const;
    QList<uint> Closed() const;
    void Hold();
    void Release();

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
        const QString& summary, const QString& body, const QStringList& actions,
        const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    mutable QMutex m_lock;
    QList<Call> m_calls;
    QList<uint> m_closed;
    QWaitCondition m_released;
    bool m_held = false;
    QThread m_thread;
    QString m_name;
    QStringList m_capabilities;
    uint m_nextId = 100;
};

} // namespace kx::test
