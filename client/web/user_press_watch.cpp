/*
 * Records the last left mouse press and the last Enter or Space that Qt delivers to a web view or
 * its widget children, and lets callers take each press once. Of keeps one watch per view as its
 * direct child. The filter covers the view, its children at creation and any child added to the
 * view later, and it always passes events on.
 */
#include "web/user_press_watch.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWidget>

#include <cmath>

namespace kx {

UserPressWatch::UserPressWatch(QWebEngineView* view)
    : QObject(view)
    , m_view(view)
{
    Watch(view);
    for (QObject* child : view->children())
        Watch(child);
}

UserPressWatch* UserPressWatch::Of(QWebEngineView* view)
{
    if (!view)
        return nullptr;
    // A view's watch is a child of the view.
    if (auto* watch = view->findChild<UserPressWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new UserPressWatch(view);
}

void UserPressWatch::Watch(QObject* object)
{
    if (object && object->isWidgetType())
        object->installEventFilter(this);
}

bool UserPressWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Only children added to the view itself are watched, which is how a re-created drawing
        // widget gets the filter.
        if (watched == m_view)
            Watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Every press Qt delivers comes from the window system (or from the client's own
        // code): a page has no way into Qt's event queue.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            auto* widget = static_cast<QWidget*>(watched);
            // A press on a child is mapped into view coordinates, so TakePressAt always compares
            // in one frame.
            m_point
                = widget == m_view ? mouse->position() : widget->mapTo(m_view, mouse->position());
            m_pressed.start();
        }
        break;
    }
    case QEvent::KeyPress: {
        // Enter or Space on a focused link is the keyboard's press.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            m_keyPressed.start();
        break;
    }
    default:
        break;
    }
    return false;
}

bool UserPressWatch::TakePressAt(QPointF cssPoint)
{
    if (!m_pressed.isValid() || m_pressed.elapsed() > kPressLifetimeMs)
        return false;
    // Dividing by the zoom turns the view point into CSS pixels. At zoom 1.5, a press at (150, 30)
    // becomes (100, 20), which matches a reported (102, 21) within the 3-pixel tolerance. A zoom
    // of zero or less counts as 1.
    const qreal zoom = m_view->zoomFactor() > 0 ? m_view->zoomFactor() : 1.0;
    const QPointF press = m_point / zoom;
    if (std::abs(press.x() - cssPoint.x()) > kPointTolerance
        || std::abs(press.y() - cssPoint.y()) > kPointTolerance)
        return false;
    m_pressed.invalidate();
    return true;
}

bool UserPressWatch::TakeRecentPress()
{
    // The mouse press is tried first, and one call consumes at most one of the two.
    for (QElapsedTimer* press : {&m_pressed, &m_keyPressed}) {
        if (press->isValid() && press->elapsed() <= kPressLifetimeMs) {
            press->invalidate();
            return true;
        }
    }
    return false;
}

} // namespace kx
