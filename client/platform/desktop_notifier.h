#pragma once
// Reminders as desktop notifications, besides the tip window: where the session bus offers
// the freedesktop notification service (org.freedesktop.Notifications), each reminder is also
// shown there, a later one replacing the earlier, and closed with its tip. Without the service
// nothing happens. Nothing here waits for the service: its answers come to watchers, and a
// notification asked for while an answer is due goes out once it has come.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace kx {

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(
        QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // True when the bus has the notification service, running or startable (asks the bus and
    // waits for its answer).
    bool Available() const;

    // Sends the notification; `htmlBody` is the message in the tip's display form and goes as
    // text. False without a bus connection.
    bool Notify(const QString& summary, const QString& htmlBody);

    // Takes the last notification off the screen, also one whose id is still on its way.
    void Close();

    // The id the service gave the last notification, 0 before any answer.
    uint LastId() const { return m_lastId; }
    // Whether the last notification is on screen as far as the service said.
    bool Shown() const { return m_shown; }

    // The text of an HTML message: tags dropped, line breaks kept, entities decoded.
    static QString PlainText(const QString& html);

private:
    struct Message {
        QString summary;
        QString body;
    };

    void SendNext();
    void Send(const Message& message);
    void Answered();

    QDBusConnection m_bus;
    uint m_lastId = 0;
    bool m_shown = false;
    bool m_waiting = false; // an answer of the service is due
    bool m_closeWanted = false; // close the notification whose id is due
    std::optional<Message> m_next;
    std::optional<bool> m_bodyMarkup;
};

} // namespace kx
