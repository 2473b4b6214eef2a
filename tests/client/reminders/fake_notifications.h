#pragma once
// A notification service (org.freedesktop.Notifications) for tests: it records every Notify
// call and answers with increasing ids. It answers from a thread of its own, as a separate
// notification server would, so that callers may wait for its answers.

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QStringList>
#include <QVariantMap>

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

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);

private:
    mutable QMutex m_lock;
    QList<Call> m_calls;
    QThread m_thread;
    QString m_name;
    QStringList m_capabilities;
    uint m_nextId = 100;
};

} // namespace kx::test
