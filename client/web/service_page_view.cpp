#include "web/service_page_view.h"

#include "web/content_page.h"
#include "web/program_scheme.h"
#include "web/user_press_watch.h"

#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace kx {
namespace {

// Hides the scroll bars and the border once the page is complete.
constexpr char kFinishPage[]
    = "(function(){var b=document.body;if(!b)return;"
      "document.documentElement.style.overflow='hidden';b.style.overflow='hidden';"
      "b.style.border='0';b.style.margin='0';})();";

} // namespace

ServicePageView::ServicePageView(QWidget* parent)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("wbkf"));
    RegisterProgramScheme();
    m_view->setPage(new ContentPage(ContentPage::Links::OutsideBrowser, m_view));
    UserPressWatch::Of(m_view);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (ok)
            m_view->page()->runJavaScript(
                QString::fromLatin1(kFinishPage), QWebEngineScript::ApplicationWorld);
        emit pageFinished(ok);
    });
}

void ServicePageView::Navigate(const QUrl& url) { m_view->load(url); }

QUrl ServicePageView::Url() const { return m_view->url(); }

} // namespace kx
