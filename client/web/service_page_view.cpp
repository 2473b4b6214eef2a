#include "web/service_page_view.h"

#include "core/offline_cache.h"
#include "web/content_page.h"
#include "web/offline_page.h"
#include "web/program_scheme.h"
#include "web/user_press_watch.h"

#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <optional>
#include <utility>

namespace kx {
namespace {

// Hides the scroll bars and the border once the page is complete.
constexpr char kFinishPage[]
    = "(function(){var b=document.body;if(!b)return;"
      "document.documentElement.style.overflow='hidden';b.style.overflow='hidden';"
      "b.style.border='0';b.style.margin='0';})();";

// What the panel shows when the service cannot be reached and no copy of its page is kept.
constexpr char kNoServiceLine[]
    = "<!DOCTYPE html><html><body style=\"margin:0;overflow:hidden;background:#fff;"
      "color:#555;font:12px sans-serif;height:100vh;display:flex;align-items:center;"
      "justify-content:center\">服务暂时无法连接</body></html>";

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
    // Never Chromium's error page: the panel shows the page's offline copy or a line of ours.
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const bool stand = std::exchange(m_showingStandIn, false);
        if (ok)
            m_view->page()->runJavaScript(
                QString::fromLatin1(kFinishPage), QWebEngineScript::ApplicationWorld);
        if (stand) {
            emit pageFinished(false);
            return;
        }
        if (ok && m_view->url() == m_requested)
            KeepOfflineCopy(m_view->page(), m_requested.toString().toStdString());
        else if (!ok)
            ShowStandIn();
        emit pageFinished(ok);
    });
}

void ServicePageView::ShowStandIn()
{
    const std::optional<OfflineCopy> copy
        = ContentCache().Find(m_requested.toString().toStdString());
    m_showingStandIn = true;
    m_view->setHtml(
        copy ? QString::fromStdString(copy->body) : QString::fromUtf8(kNoServiceLine), m_requested);
}

void ServicePageView::Navigate(const QUrl& url)
{
    m_requested = url;
    m_showingStandIn = false;
    m_view->load(url);
}

QUrl ServicePageView::Url() const { return m_view->url(); }

} // namespace kx
