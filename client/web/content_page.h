#pragma once
// The page of every embedded browser that shows what the service sends: content pages, the
// pages the client builds around service text (information and note pages, the reminder
// tip) and the small service page. What the service sends is untrusted: anyone on the path
// to it can change it. So such a page
//  - runs no script of its own (the client's own script world still runs: the link bridge,
//    the page finisher, the offline copy);
//  - reaches no local file: no file:// base or origin, no file:// or qrc: request, local
//    content reaches neither files nor remote addresses; the program's pictures come through
//    the client's own scheme (web/program_scheme.h);
//  - opens no window and no pop-up;
//  - goes nowhere but http and https on its own: navigations to file:, data:, javascript:
//    and any other scheme are refused, and a followed link needs the user's own press on the
//    browser (web/user_press_watch.h).
// Addresses the client itself loads (WebPane::Navigate, the built pages, offline copies) are
// not the page's navigations and pass.
//
// A certificate the browser cannot verify is accepted only when the client's own check against
// the settings' servicecafile passes (web/certificate_check.h); otherwise it is refused and the
// page shows the client's own message ("无法建立加密连接：..."), never the browser's error page.

#include <QWebEnginePage>

namespace kx {

class ContentPage final : public QWebEnginePage {
    Q_OBJECT

public:
    enum class Links {
        InView, // a followed link opens in the browser itself
        OutsideBrowser, // a followed link opens in the desktop's browser (http and https only)
    };

    ContentPage(Links links, QObject* parent);

    // Whether a page may go to `url` on its own, by `type` (the rule above, without the press).
    static bool SchemeAllowed(const QUrl& url, NavigationType type);

    // The message of the certificate refused in the load now ending (empty when none): the
    // page shows it in place of the address.
    const QString& CertificateRefusal() const { return m_refusal; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override
    {
    }

private:
    void OnCertificateError(const QWebEngineCertificateError& error);
    void OnLoadFinished(bool ok);

    Links m_links;
    QString m_refusal;
};

} // namespace kx
