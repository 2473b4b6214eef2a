#include "web/content_page.h"

#include "service/error_text.h"
#include "service/service_tls.h"
#include "web/certificate_check.h"
#include "web/program_scheme.h"
#include "web/user_press_watch.h"
#include "widgets/address_box.h"

#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace kx {

namespace {

bool IsWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// No request of the page, of any kind, for a local file or a resource compiled into the
// program.
class LocalRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme().toLower();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc"))
            info.block(true);
    }
};

} // namespace

ContentPage::ContentPage(Links links, QObject* parent)
    : QWebEnginePage(parent)
    , m_links(links)
{
    ServeProgramScheme(profile());
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    setUrlRequestInterceptor(new LocalRequestGuard(this));
    // Before the view's own connections: the message is in place when they hear of the load.
    connect(this, &QWebEnginePage::certificateError, this,
        [this](const QWebEngineCertificateError& error) { OnCertificateError(error); });
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_refusal.clear(); });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) { OnLoadFinished(ok); });
}

void ContentPage::OnCertificateError(const QWebEngineCertificateError& error)
{
    QWebEngineCertificateError answer = error;
    const ServiceTls tls = CurrentServiceTls();
    std::optional<HttpErrorKind> refusal = HttpErrorKind::TlsUntrusted;
    if (!tls.caFile.empty() && error.isOverridable()) {
        std::vector<std::string> chain;
        for (const QSslCertificate& certificate : error.certificateChain())
            chain.push_back(certificate.toDer().toStdString());
        refusal = CheckServiceCertificate(chain, error.url().host().toStdString(), tls.caFile);
    }
    if (!refusal) {
        answer.acceptCertificate();
        return;
    }
    // The browser's own reading of dates and names is as good as ours.
    if (error.type() == QWebEngineCertificateError::CertificateDateInvalid)
        refusal = HttpErrorKind::TlsExpired;
    else if (error.type() == QWebEngineCertificateError::CertificateCommonNameInvalid)
        refusal = HttpErrorKind::TlsWrongName;
    answer.rejectCertificate();
    m_refusal = NetworkFailureText(*refusal);
}

void ContentPage::OnLoadFinished(bool ok)
{
    if (ok || m_refusal.isEmpty())
        return;
    setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                           "<body style=\"margin:24px;font-size:13px;color:#9c1c19\">")
            + m_refusal.toHtmlEscaped() + QStringLiteral("</body></html>"),
        QUrl(QStringLiteral("%1://program/").arg(QLatin1String(kProgramScheme))));
}

bool ContentPage::SchemeAllowed(const QUrl& url, NavigationType type)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return false;
    // The client's own loads: the pages it builds (their base is the program scheme, their
    // text goes in as data) and the addresses it navigates to; and the reload of what is
    // there, which is how a discarded page comes back (web/web_pane.h): a page runs no script,
    // so only the client reloads, and a data: document got there only as the client's own.
    if (type == NavigationTypeTyped || type == NavigationTypeReload)
        return IsWebScheme(scheme) || scheme == QLatin1String(kProgramScheme)
            || scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank");
    return IsWebScheme(scheme);
}

bool ContentPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool)
{
    if (!SchemeAllowed(url, type))
        return false;
    if (type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted)
        return true;
    // A link or form the browser follows itself: only after the user's own press on it.
    QWebEngineView* view = QWebEngineView::forPage(this);
    UserPressWatch* watch = UserPressWatch::Of(view);
    if (!watch || !watch->TakeRecentPress())
        return false;
    if (m_links == Links::OutsideBrowser) {
        ui::OpenWebAddress(view ? view->window() : nullptr, url.toString());
        return false;
    }
    return true;
}

} // namespace kx
