#include "reminders/reminder_cycle.h"

#include "service/reply_text.h"
#include "service/service_tls.h"

namespace kx {
namespace {

constexpr std::string_view kLinkMarker = "<br/><akonghref=\"";
constexpr int kUpdaterTick = 4;

} // namespace

std::optional<TCall> ReadCallReply(std::string_view reply)
{
    const GbString escaped = EscapeReply(Trim(reply));
    FieldViews fields = SplitDelimitedViews(escaped, '^');
    if (fields.fields.size() <= 2)
        return std::nullopt;
    TCall call;
    try {
        call.kind = static_cast<CallKind>(ReplyInt(fields.fields[0]));
    } catch (const ReplyFormatError&) {
        return std::nullopt;
    }
    call.target = GbString(fields.fields[1]);
    call.html = GbString(fields.fields[2]);
    return call;
}

GbString TipLinkAddress(std::string_view html, std::string_view serviceHost)
{
    const std::size_t at = html.find(kLinkMarker);
    if (at == std::string_view::npos)
        return ServiceScheme() + std::string(serviceHost) + "/";
    // The address ends at the link's closing quote. Without one, the last four characters of
    // the message are taken to close the link.
    const std::size_t start = at + kLinkMarker.size();
    if (const std::size_t quote = html.find('"', start); quote != std::string_view::npos)
        return GbString(html.substr(start, quote - start));
    const std::size_t end = html.size() >= 4 ? html.size() - 4 : 0;
    return end > start ? GbString(html.substr(start, end - start)) : GbString();
}

GbString TipDisplayHtml(std::string_view html)
{
    return ReplaceAll(ReplaceAll(html, "kong", " "), "huiche", "<br>");
}

std::string UpdaterPath(std::string_view appDir)
{
    const std::size_t keep = appDir.size() >= 5 ? appDir.size() - 5 : 0;
    return std::string(appDir.substr(0, keep)) + "QvUpdate";
}

ReminderCycle::ReminderCycle(TDe& state, ReminderHooks hooks)
    : m_state(state)
    , m_hooks(std::move(hooks))
{
}

void ReminderCycle::Tick()
{
    if (m_hooks.clearQuitRequested)
        m_hooks.clearQuitRequested();
    const int waiting = m_state.callQueue.Count();
    if (++m_state.updaterTick == kUpdaterTick && m_hooks.startUpdater)
        m_hooks.startUpdater(UpdaterPath(m_state.appDir));
    if (waiting == 0) {
        Poll();
        return;
    }
    if (auto call = m_state.callQueue.TakeFirst())
        ShowNext(std::move(*call));
}

void ReminderCycle::Poll()
{
    if (!m_hooks.isOnline || !m_hooks.isOnline() || !m_hooks.poll)
        return;
    try {
        if (auto call = ReadCallReply(m_hooks.poll()))
            m_state.callQueue.Append(std::move(*call));
    } catch (...) {
        // A failed poll is tried again on the next tick.
    }
}

void ReminderCycle::ShowNext(TCall call)
{
    m_state.currentCall = std::move(call);
    m_state.currentCallKind = m_state.currentCall.kind;
    const GbString& html = m_state.currentCall.html;
    if (m_hooks.setSiteLink)
        m_hooks.setSiteLink(TipLinkAddress(html, m_state.settings.serviceHost));
    if (m_hooks.showTip)
        m_hooks.showTip(Utf8ToGb("温馨提示"), TipDisplayHtml(html));
    m_state.user.remindersLoaded = false;
}

} // namespace kx
