/*
 * Installs a request-wait hook that shows the wait cursor only after kBusyCursorDelay and restores
 * it when the wait ends. One object, parented to the application, does both.
 */
#include "shell/busy_cursor.h"

#include "service/request_wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace kx {
namespace {

class BusyCursor : public QObject {
public:
    explicit BusyCursor(QObject* parent)
        : QObject(parent)
    {
        m_delay.setSingleShot(true);
        m_delay.setInterval(kBusyCursorDelay);
        connect(&m_delay, &QTimer::timeout, this, [this] {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        });
    }

    ~BusyCursor() override { Waiting(false); }

    void Waiting(bool waiting)
    {
        if (waiting) {
            m_delay.start();
            return;
        }
        m_delay.stop();
        // Restores only a cursor this object set itself, which keeps the override-cursor stack
        // balanced when a wait ends before the delay.
        if (m_shown) {
            QGuiApplication::restoreOverrideCursor();
            m_shown = false;
        }
    }

private:
    QTimer m_delay;
    bool m_shown = false;
};

} // namespace

void ShowBusyCursorWhileRequestsWait()
{
    QPointer<BusyCursor> cursor(new BusyCursor(QCoreApplication::instance()));
    // The QPointer becomes null once the application deletes the object, so a later call of the
    // hook does nothing.
    SetRequestWaitHook([cursor](bool waiting) {
        if (cursor)
            cursor->Waiting(waiting);
    });
}

} // namespace kx
