#pragma once
// Reminders as desktop notifications, besides the tip window: where the session bus offers
// the freedesktop notification service (org.freedesktop.Notifications), each reminder is also
// shown there, a later one replacing the earlier. Without the service nothing happens.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace kx {

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);

    // True when the bus has the notification service, running or startable.
    bool Available() const;

    // Sends the notification (without waiting for it); `htmlBody` is the message in the tip's
    // display form and goes as text. Answers whether it was sent.
    bool Notify(const QString& summary, const QString& htmlBody);

    // The id the service gave the last notification, 0 before any answer.
    uint LastId() const { return m_lastId; }

    // The text of an HTML message: tags dropped, line breaks kept, entities decoded.
    static QString PlainText(const QString& html);

private:
    bool BodyMarkup();

    QDBusConnection m_bus;
    uint m_lastId = 0;
    std::optional<bool> m_bodyMarkup;
};

} // namespace kx
