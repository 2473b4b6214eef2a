#include "platform/window_cover.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#ifdef KX_HAVE_XCB
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace kx {

#ifdef KX_HAVE_XCB
class WindowCover::Filter final : public QAbstractNativeEventFilter {
public:
    explicit Filter(WindowCover& owner)
        : m_owner(owner)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_VISIBILITY_NOTIFY) {
            const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
            m_owner.Report(visibility->window, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
        }
        return false;
    }

private:
    WindowCover& m_owner;
};

namespace {

xcb_connection_t* X11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#else
class WindowCover::Filter { };
#endif

WindowCover::WindowCover()
{
#ifdef KX_HAVE_XCB
    if (X11Connection()) {
        m_filter = new Filter(*this);
        qGuiApp->installNativeEventFilter(m_filter);
    }
#endif
}

WindowCover& WindowCover::Instance()
{
    // Made once and kept for the process: the native event filter lives as long as the
    // application's event loop.
    static WindowCover* cover = new WindowCover;
    return *cover;
}

void WindowCover::Follow(QWindow* window)
{
#ifdef KX_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return;
    const quintptr id = window->winId();
    auto found = m_windows.find(id);
    if (found != m_windows.end() && found->second.window == window)
        return;
    // Qt has chosen the events it wants from this window; the visibility changes are added.
    const auto xid = static_cast<xcb_window_t>(id);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xid), nullptr);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, xid, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_windows[id] = Followed {window, false};
    connect(window, &QObject::destroyed, this, [this, id] { m_windows.erase(id); });
#else
    Q_UNUSED(window);
#endif
}

bool WindowCover::IsCovered(const QWindow* window) const
{
    if (!window || !window->handle())
        return false;
    const auto found = m_windows.find(window->winId());
    return found != m_windows.end() && found->second.window == window && found->second.covered;
}

void WindowCover::Report(quintptr id, bool covered)
{
    auto found = m_windows.find(id);
    if (found == m_windows.end() || !found->second.window || found->second.covered == covered)
        return;
    found->second.covered = covered;
    emit coverChanged(found->second.window, covered);
}

} // namespace kx
