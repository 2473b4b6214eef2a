/*
 * Sets up embedded browsers for service content and loads client-built GB2312 pages into them.
 * PrepareWebView must run before the view's page is first used. Both Show functions load through
 * LoadBuiltPage, whose base address is kProgramBase, so relative addresses in built pages resolve
 * there. FinishPage adjusts the document afterwards.
 */
#include "web/web_pages.h"

#include "web/content_page.h"
#include "web/page_builders.h"
#include "web/program_scheme.h"
#include "web/user_press_watch.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <string>

namespace kx {

void PrepareWebView(QWebEngineView* view)
{
    if (!view)
        return;
    RegisterProgramScheme();
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // Looking for a ContentPage among the view's direct children makes repeated calls keep the
    // page already set instead of replacing it.
    if (!view->findChild<ContentPage*>(QString(), Qt::FindDirectChildrenOnly))
        view->setPage(new ContentPage(ContentPage::Links::InView, view));
    UserPressWatch::Of(view);
}

void LoadBuiltPage(QWebEngineView* view, const GbString& page)
{
    if (!view)
        return;
    // The bytes are handed over undecoded; the charset in the MIME type tells the engine to read
    // them as GB2312.
    const QByteArray bytes(page.data(), static_cast<qsizetype>(page.size()));
    view->setContent(
        bytes, QStringLiteral("text/html;charset=GB2312"), QUrl(QString::fromLatin1(kProgramBase)));
}

void ShowInfoPage(const GbString& title, const GbString& body, QWebEngineView* view)
{
    LoadBuiltPage(view, BuildInfoPage(title, body, std::string(kProgramBase) + "images/"));
}

void ShowNotePage(const GbString& title, const GbString& body, QWebEngineView* view)
{
    LoadBuiltPage(view, BuildNotePage(title, body));
}

void FinishPage(QWebEngineView* view, int borderFlag)
{
    if (!view)
        return;
    // Flag 0 gives "none"; any other value gives the empty string, which clears the inline border
    // style.
    const QString border = borderFlag == 0 ? QStringLiteral("none") : QString();
    // This runs in the application's script world, apart from the page's own scripts, and no
    // result is awaited.
    view->page()->runJavaScript(
        QStringLiteral("(function(){var b=document.body;if(!b)return;b.scroll='no';"
                       "b.style.overflow='hidden';b.style.borderStyle='%1';})();")
            .arg(border),
        QWebEngineScript::ApplicationWorld);
}

} // namespace kx
