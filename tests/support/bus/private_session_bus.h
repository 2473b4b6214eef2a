#pragma once
// A private D-Bus session bus for tests: a dbus-daemon of its own on a Unix socket in a
// temporary folder, with no services to start, so that nothing outside the test answers on it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kx::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon; false when dbus-daemon is missing or did not start.
    bool Start();
    void Stop();
    // The bus address, e.g. "unix:path=/tmp/.../bus,guid=...".
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

} // namespace kx::test
