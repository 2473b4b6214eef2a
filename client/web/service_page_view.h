#pragma once
// The small service page `wbkf` in the main window's top band: a web view without scroll bars,
// border or context menu. Links the user clicks in it open in the default browser (http and
// https only) instead of inside the tiny view; the page itself runs no script and opens
// nothing on its own (web/content_page.h). Each page it shows is kept as an offline copy; when
// the service cannot be reached, the copy, or without one a short line, is shown instead.

#include "core/page_host.h"

#include <QUrl>
#include <QWidget>

class QWebEngineView;

namespace kx {

class ServicePageView final : public QWidget, public ServicePage {
    Q_OBJECT

public:
    explicit ServicePageView(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    void Navigate(const QUrl& url) override;
    QUrl Url() const override;
    // The view, for tests.
    QWebEngineView* View() const { return m_view; }

signals:
    // The page finished loading (ok: it loaded without error).
    void pageFinished(bool ok);

private:
    void ShowStandIn();

    QWebEngineView* m_view;
    QUrl m_requested; // the address last navigated to
    bool m_showingStandIn = false; // the view loads the copy or the line in place of it
};

} // namespace kx
