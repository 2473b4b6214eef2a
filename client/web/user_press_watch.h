#pragma once
// The user's own presses on an embedded browser. Only a press that Qt delivered from the
// window system over the browser may open anything: a link handed to the desktop or to a
// channel, a link followed out of the small service page. Events that a page dispatches
// itself, scripted navigations and timers never come through here.
//
// The watch sees every mouse press the browser's widgets receive (the view and the widget the
// web engine draws into, which it re-creates when a page's renderer changes) and keeps the
// last left press until one action takes it: a press opens one thing at most.

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

class QWebEngineView;

namespace kx {

class UserPressWatch final : public QObject {
    Q_OBJECT

public:
    // How long after the press an action may still take it: the web engine reports a press on
    // a link a few event-loop turns after Qt delivered it.
    static constexpr int kPressLifetimeMs = 2000;
    // How far (in CSS pixels) the point a page reports may lie from the press.
    static constexpr qreal kPointTolerance = 3.0;

    // The watch of `view`, made on first use; it belongs to the view.
    static UserPressWatch* Of(QWebEngineView* view);

    // Takes the last left press when it lies at `cssPoint` (page coordinates at the view's
    // zoom) and is recent enough. True once per press.
    bool TakePressAt(QPointF cssPoint);
    // Takes the last left press, wherever it was, or the last Enter or Space, when it is recent
    // enough (a link the browser follows itself after a press on text inside it, or a focused
    // link activated from the keyboard). True once per press.
    bool TakeRecentPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UserPressWatch(QWebEngineView* view);
    void Watch(QObject* object);

    QWebEngineView* m_view;
    QElapsedTimer m_pressed; // invalid while no press waits
    QElapsedTimer m_keyPressed; // the same for Enter and Space
    QPointF m_point; // the press in view coordinates
};

} // namespace kx
