#include "web_pages.h"

#include "client_state.h"
#include "page_builders.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kx {

void PrepareWebView(QWebEngineView* view)
{
    if (!view)
        return;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings* settings = view->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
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
