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
constexpr int kCapabilitiesTimeoutMs = 1000;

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

bool DesktopNotifier::BodyMarkup()
{
    if (!m_bodyMarkup) {
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
        const QDBusMessage answer = m_bus.call(ask, QDBus::Block, kCapabilitiesTimeoutMs);
        m_bodyMarkup = answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()
                       && answer.arguments().front().toStringList().contains(QStringLiteral("body-markup"));
    }
    return *m_bodyMarkup;
}

QString DesktopNotifier::PlainText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

bool DesktopNotifier::Notify(const QString& summary, const QString& htmlBody)
{
    if (!Available())
        return false;
    QString body = PlainText(htmlBody);
    // Servers that read markup in the body get the text escaped, so it shows as it is.
    if (BodyMarkup())
        body = body.toHtmlEscaped();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kestrix"));
    call << QCoreApplication::applicationName() << m_lastId << QString() << summary << body
         << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isValid())
            m_lastId = reply.value();
        w->deleteLater();
    });
    return true;
}

} // namespace kx
