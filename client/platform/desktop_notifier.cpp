#include "platform/desktop_notifier.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTextDocumentFragment>
#include <QVariantMap>

namespace kx {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kAnswerTimeoutMs = 5000;

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

bool DesktopNotifier::Available() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface* bus = m_bus.interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(kService).value())
        return true;
    const QDBusReply<QStringList> startable = bus->activatableServiceNames();
    return startable.isValid() && startable.value().contains(kService);
}

QString DesktopNotifier::PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

bool DesktopNotifier::Notify(const QString& summary, const QString& htmlBody)
{
    if (!m_bus.isConnected())
        return false;
    m_next = Message {summary, PlainText(htmlBody)}; // a later one replaces one not yet sent
    if (!m_waiting)
        SendNext();
    return true;
}

void DesktopNotifier::SendNext()
{
    if (!m_next)
        return;
    m_waiting = true;
    if (!m_bodyMarkup) {
        // Servers that read markup in the body get the text escaped, so it shows as it is.
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, kAnswerTimeoutMs), this);
        connect(
            watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<QStringList> reply = *w;
                w->deleteLater();
                if (reply.isValid())
                    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                else
                    m_next.reset(); // no service: nothing to show the message in
                Answered();
            });
        return;
    }
    const Message message = *m_next;
    m_next.reset();
    Send(message);
}

void DesktopNotifier::Send(const Message& message)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kestrix"));
    call << QCoreApplication::applicationName() << (m_shown ? m_lastId : 0u) << QString()
         << message.summary << (*m_bodyMarkup ? message.body.toHtmlEscaped() : message.body)
         << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        m_shown = reply.isValid();
        if (m_shown)
            m_lastId = reply.value();
        Answered();
    });
}

void DesktopNotifier::Answered()
{
    m_waiting = false;
    if (m_closeWanted) {
        m_closeWanted = false;
        Close();
    }
    SendNext();
}

void DesktopNotifier::Close()
{
    m_next.reset();
    if (m_waiting) {
        m_closeWanted = true;
        return;
    }
    if (!m_shown)
        return;
    m_shown = false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << m_lastId;
    m_bus.asyncCall(call, kAnswerTimeoutMs); // nothing to do with its answer
}

} // namespace kx
