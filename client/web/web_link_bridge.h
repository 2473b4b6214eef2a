#pragma once
// The one bridge between the pages of an embedded browser and the client. A script injected
// into every page (in its own script world, invisible to the page's scripts) watches mouse
// presses before the page sees them:
//  - a left press on an element whose own tag is A is reported with the link's address and
//    the point of the press, and stopped, together with the click that follows it, so the
//    browser does not follow the link itself; a press on an element inside a link (bold
//    text, a picture) passes through;
//  - right-button presses, releases and the context menu are stopped: no context menus;
//  - events that did not come from the user (dispatched by a script) are stopped before the
//    page sees them, and never reported.
// Reports arrive through a QWebChannel object registered in that script world. A report
// becomes LinkPressed only when the user's own press lies at its point (UserPressWatch):
// whatever a page does, it cannot press a link for the user.

#include <QObject>

class QWebChannel;
class QWebEngineView;

namespace kx {

class WebLinkBridge : public QObject {
    Q_OBJECT

public:
    // Installs the bridge into `view` (once; later calls answer the installed one). The bridge
    // belongs to the view.
    static WebLinkBridge* Install(QWebEngineView* view);
    // The bridge of a view, or nullptr.
    static WebLinkBridge* Of(QWebEngineView* view);

    // Called by the injected script.
    Q_INVOKABLE void linkPressed(const QString& href, double x, double y);

signals:
    // A left press on a link element, with its address trimmed of spaces.
    void LinkPressed(const QString& href);

private:
    explicit WebLinkBridge(QWebEngineView* view);

    QWebEngineView* m_view;
    QWebChannel* m_channel;
};

} // namespace kx
