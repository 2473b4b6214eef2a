#pragma once
// Delivery of due reminders while the main window is up: every tick of the reminder timer
// either polls the service for one due reminder (when none is waiting) or shows the one that
// the previous poll queued. The updater program is started on the fourth tick.

#include "core/client_state.h"

#include <functional>
#include <optional>
#include <string_view>

namespace kx {

// A getinfo_call reply: with more than two "^" fields, the reminder (kind, target, html, the
// last two still in escaped form); otherwise nothing is due. A kind that is not a number
// counts as a failed poll: nothing.
std::optional<TCall> ReadCallReply(std::string_view reply);

// Where the tip's message points: the text after the escaped link marker <br/><akonghref="
// up to the closing quote (without one: up to the html's last four characters), or
// "http://" (or "https://") + serviceHost + "/" when the message has no link.
GbString TipLinkAddress(std::string_view html, std::string_view serviceHost);

// The message as shown: "kong" becomes a space, then "huiche" a line break tag.
GbString TipDisplayHtml(std::string_view html);

// The updater program: the program folder with its last five characters cut, plus "QvUpdate".
std::string UpdaterPath(std::string_view appDir);

// What a tick needs from the rest of the client.
struct ReminderHooks {
    std::function<bool()> isOnline;
    // Sends getinfo_call for the user and answers the reply; may throw.
    std::function<GbString()> poll;
    std::function<void(const std::string& path)> startUpdater;
    // The address the main window's site link opens from now on.
    std::function<void(const GbString& address)> setSiteLink;
    std::function<void(const GbString& title, const GbString& html)> showTip;
    // The tray menu's exit request is cleared at every tick.
    std::function<void()> clearQuitRequested;
};

class ReminderCycle {
public:
    ReminderCycle(TDe& state, ReminderHooks hooks);

    // One tick of the reminder timer.
    void Tick();

private:
    void Poll();
    void ShowNext(TCall call);

    TDe& m_state;
    ReminderHooks m_hooks;
};

} // namespace kx
