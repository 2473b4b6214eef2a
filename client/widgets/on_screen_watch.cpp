/*
 * Works out whether one widget can be seen by filtering events on the widget, its top-level widget
 * and that window's QWindow, and by listening to WindowCover. Follow moves the filters when the
 * top level or native window changes. Reconsider recomputes the state and emits onScreenChanged
 * only when it differs; the state starts as false.
 */
#include "widgets/on_screen_watch.h"

#include "platform/window_cover.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kx {

OnScreenWatch::OnScreenWatch(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
    connect(
        &WindowCover::Instance(), &WindowCover::coverChanged, this, [this](QWindow* window, bool) {
            // Cover changes of other windows are ignored.
            if (window == m_handle)
                Reconsider();
        });
    Follow();
    Reconsider();
}

// The filters sit on the widget (shown, hidden, moved to another window), on its top-level
// widget (minimised, native window made anew) and on that window's native window (exposed).
void OnScreenWatch::Follow()
{
    QWidget* window = m_widget->window();
    if (window != m_window) {
        // A widget that is its own top level gets no second filter, so none is removed either and
        // its own filter stays.
        if (m_window && m_window != m_widget)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window != m_widget)
            window->installEventFilter(this);
    }
    QWindow* handle = window->windowHandle();
    if (handle != m_handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    if (handle && window->isVisible())
        WindowCover::Instance().Follow(handle);
}

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
        Follow();
        Reconsider();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        Reconsider();
        break;
    default:
        break;
    }
    // The filter only watches; every event still reaches its target.
    return QObject::eventFilter(watched, event);
}

void OnScreenWatch::Reconsider()
{
    // A missing top level or native window, as before the native window exists, counts as off
    // screen.
    const bool onScreen = m_widget->isVisible() && m_window && !m_window->isMinimized() && m_handle
        && m_handle->isExposed() && !WindowCover::Instance().IsCovered(m_handle);
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged(onScreen);
}

} // namespace kx
