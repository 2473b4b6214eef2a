/*
 * Builds one ReminderDelivery for a started main window; it owns the tip window and a desktop
 * notifier and drives a ReminderCycle through hooks that tie the cycle to the page host, the
 * session and the platform. RegisterReminderDelivery replaces the current delivery each time a
 * page host starts and passes every Timer2 tick to it. The cycle reaches back through the hooks to
 * poll the service, show tips, set the site link and clear the quit request. Closing the tip also
 * closes its desktop notification.
 */
#include "reminders/reminder_delivery.h"

#include "core/page_host.h"
#include "core/session.h"
#include "platform/desktop_actions.h"
#include "platform/desktop_notifier.h"
#include "platform/network_info.h"
#include "reminders/tip_window.h"
#include "service/gb_qstring.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "service/service_commands.h"
#include "web/link_click_filter.h"

namespace kx {

namespace {

// A QPointer reads null once the delivery is destroyed, for example together with its parent main
// window.
QPointer<ReminderDelivery>& Current()
{
    static QPointer<ReminderDelivery> delivery;
    return delivery;
}

} // namespace

// m_cycle is declared last, so it gets the hooks only after m_host, m_state, m_tip and m_notifier
// are set.
ReminderDelivery::ReminderDelivery(PageHost& host, TDe& state, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_state(state)
    , m_tip(new TFrmTipInfo)
    , m_notifier(new DesktopNotifier(QDBusConnection::sessionBus(), this))
    , m_cycle(state, Hooks())
{
    // The desktop's copy of a reminder goes with its tip.
    connect(m_tip.data(), &TFrmTipInfo::closed, m_notifier, &DesktopNotifier::Close);
    // A link followed from any embedded browser closes the tip.
    SetTipWindowCloser([tip = m_tip] {
        // The closer holds its own QPointer to the tip, so it skips a tip that has already been
        // deleted.
        if (tip)
            tip->btnCloseClick();
    });
}

ReminderDelivery::~ReminderDelivery()
{
    // The global closer is cleared first, so nothing reaches this delivery's tip while it is being
    // deleted.
    SetTipWindowCloser({});
    // The tip is made without a parent, so it has to be deleted here; the notifier is parented to
    // this object and goes with it.
    delete m_tip.data();
}

ReminderHooks ReminderDelivery::Hooks()
{
    ReminderHooks hooks;
    hooks.isOnline = [] { return IsOnline(); };
    hooks.poll = [this] {
        // The read time-out stays as the last request left it.
        return SendCommand(
            m_host.Session().http, m_state.commandBase, command::GetCall(m_state.user.uid));
    };
    hooks.startUpdater = [](const std::string& path) {
        desktop::StartProgram(QString::fromStdString(path)); // a missing updater is ignored
    };
    hooks.setSiteLink = [this](const GbString& address) { m_host.SetSiteLink(FromGb(address)); };
    hooks.showTip = [this](const GbString& title, const GbString& html) { ShowTip(title, html); };
    hooks.clearQuitRequested = [this] { m_host.SetQuitRequested(false); };
    return hooks;
}

void ReminderDelivery::ShowTip(const GbString& title, const GbString& html)
{
    // The desktop notification is still sent when the tip window no longer exists.
    if (m_tip)
        m_tip->ShowTip(title, html);
    m_notifier->Notify(FromGb(title), FromGb(html));
}

TFrmTipInfo* ReminderDelivery::Tip() const { return m_tip.data(); }

void ReminderDelivery::Tick() { m_cycle.Tick(); }

ReminderDelivery* CurrentReminderDelivery() { return Current(); }

void RegisterReminderDelivery(PageRegistry& pages)
{
    pages.OnStarted([](PageHost& host) {
        // Deleting the previous delivery first leaves only one delivery when a host starts again;
        // deleting null does nothing.
        delete Current().data();
        // Because it is parented to the main window, the delivery is destroyed with it and
        // Current() then reads null.
        Current() = new ReminderDelivery(host, host.Session().state, host.MainWindow());
    });
    pages.OnTimer2([](PageHost&) {
        // A tick before any start, or after the main window is gone, does nothing.
        if (ReminderDelivery* delivery = Current())
            delivery->Tick();
    });
}

} // namespace kx
