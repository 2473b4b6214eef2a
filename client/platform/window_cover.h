#pragma once
// Whether other windows cover a top-level window in full. Qt does not say: on X11 a covered
// window stays "exposed". The X server reports it (VisibilityNotify) when no compositing manager
// draws the windows off screen; under a compositor, on Wayland and on other platforms a window
// never counts as covered.

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <map>

namespace kx {

class WindowCover final : public QObject {
    Q_OBJECT

public:
    static WindowCover& Instance();

    // Follows `window`, a top-level whose native window exists; call again once that native
    // window has been made anew (its id changes).
    void Follow(QWindow* window);
    bool IsCovered(const QWindow* window) const;

signals:
    void coverChanged(QWindow* window, bool covered);

private:
    WindowCover();
    class Filter;
    void Report(quintptr id, bool covered);

    struct Followed {
        QPointer<QWindow> window;
        bool covered = false;
    };
    std::map<quintptr, Followed> m_windows; // by native window id
    Filter* m_filter = nullptr;
};

} // namespace kx
