#include "web/web_pages.h"

#include "core/client_state.h"
#include "web/page_builders.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace kx {

namespace {

// Built pages live in the program folder (their base address) and show its pictures; nothing
// else on the disk is reachable from a page: every request for a local file outside the
// program folder is refused.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile())
            return;
        const QString path = QDir::cleanPath(url.toLocalFile());
        const QString appDir = QDir::cleanPath(QString::fromStdString(ClientState().appDir));
        if (appDir.isEmpty() || !(path == appDir || path.startsWith(appDir + QLatin1Char('/'))))
            info.block(true);
    }
};

} // namespace

void PrepareWebView(QWebEngineView* view)
{
    if (!view)
        return;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->page()->setUrlRequestInterceptor(new LocalFileGuard(view->page()));
}

void LoadBuiltPage(QWebEngineView* view, const GbString& page)
{
    if (!view)
        return;
    const QByteArray bytes(page.data(), static_cast<qsizetype>(page.size()));
    view->setContent(bytes, QStringLiteral("text/html;charset=GB2312"),
        QUrl::fromLocalFile(QString::fromStdString(ClientState().appDir)));
}

void ShowInfoPage(const GbString& title, const GbString& body, QWebEngineView* view)
{
    LoadBuiltPage(view, BuildInfoPage(title, body, ClientState().appDir));
}

void ShowNotePage(const GbString& title, const GbString& body, QWebEngineView* view)
{
    LoadBuiltPage(view, BuildNotePage(title, body));
}

void FinishPage(QWebEngineView* view, int borderFlag)
{
    if (!view)
        return;
    const QString border = borderFlag == 0 ? QStringLiteral("none") : QString();
    view->page()->runJavaScript(
        QStringLiteral("(function(){var b=document.body;if(!b)return;b.scroll='no';"
                       "b.style.overflow='hidden';b.style.borderStyle='%1';})();")
            .arg(border));
}

} // namespace kx
