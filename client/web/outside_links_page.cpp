/*
 * Sends clicked links to ui::OpenWebAddress, with the view's window as parent, and lets every
 * other navigation through to the base class.
 */
#include "web/outside_links_page.h"

#include "widgets/address_box.h"

#include <QWebEngineView>

namespace kx {

OutsideLinksPage::OutsideLinksPage(bool keepLocalFiles, QObject* parent)
    : QWebEnginePage(parent)
    , m_keepLocalFiles(keepLocalFiles)
{
}

bool OutsideLinksPage::acceptNavigationRequest(
    const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (type == NavigationTypeLinkClicked && !(m_keepLocalFiles && url.isLocalFile())) {
        QWebEngineView* view = QWebEngineView::forPage(this);
        ui::OpenWebAddress(view ? view->window() : nullptr, url.toString());
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

} // namespace kx
