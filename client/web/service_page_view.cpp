#include "web/service_page_view.h"

#include "platform/desktop_actions.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace kx {
namespace {

class LinksOutsidePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeLinkClicked) {
            desktop::OpenWebAddress(url.toString());
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// Hides the scroll bars and the border once the page is complete.
constexpr char kFinishPage[] =
    "(function(){var b=document.body;if(!b)return;"
    "document.documentElement.style.overflow='hidden';b.style.overflow='hidden';"
    "b.style.border='0';b.style.margin='0';})();";

} // namespace

ServicePageView::ServicePageView(QWidget* parent) : QWidget(parent), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("wbkf"));
    m_view->setPage(new LinksOutsidePage(m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            m_view->page()->runJavaScript(QString::fromLatin1(kFinishPage));
        emit pageFinished(ok);
    });
}

void ServicePageView::Navigate(const QUrl& url) { m_view->load(url); }

QUrl ServicePageView::Url() const { return m_view->url(); }

} // namespace kx
