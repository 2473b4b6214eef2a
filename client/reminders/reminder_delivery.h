#pragma once
// Reminder delivery in the running client: the tip window made once the main window exists,
// and the reminder cycle run on every tick of the main window's Timer2 (30 s). A reminder the
// service hands out on one tick is shown on the next, in the tip window and, where the
// desktop offers them, as a desktop notification.

#include "reminders/reminder_cycle.h"

#include <QObject>
#include <QPointer>

namespace kx {

class DesktopNotifier;
class PageHost;
class PageRegistry;
class TFrmTipInfo;

class ReminderDelivery : public QObject {
    Q_OBJECT

public:
    ReminderDelivery(PageHost& host, TDe& state, QObject* parent = nullptr);
    ~ReminderDelivery() override;

    // One tick of the reminder timer.
    void Tick();

    TFrmTipInfo* Tip() const;
    DesktopNotifier* Notifier() const { return m_notifier; }

private:
    ReminderHooks Hooks();
    void ShowTip(const GbString& title, const GbString& html);

    PageHost& m_host;
    TDe& m_state;
    QPointer<TFrmTipInfo> m_tip;
    DesktopNotifier* m_notifier;
    ReminderCycle m_cycle;
};

// The delivery of the running main window, or nullptr before it started.
ReminderDelivery* CurrentReminderDelivery();

// Makes the delivery when the main window has started and runs it on every Timer2 tick.
void RegisterReminderDelivery(PageRegistry& pages);

} // namespace kx
