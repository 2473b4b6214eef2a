#include "web/web_pane.h"

#include "core/offline_cache.h"
#include "web/content_page.h"
#include "web/link_click_filter.h"
#include "web/offline_page.h"
#include "web/web_pages.h"
#include "widgets/offline_bar.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace kx {

WebPane::WebPane(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_offline(new OfflineBar(this))
{
    // Named apart from the line over a frame's list (lblOffline), which the frame holds too.
    m_offline->setObjectName(QStringLiteral("lblPageOffline"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_offline);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QWebEngineView* WebPane::View()
{
    if (!m_view) {
        m_view = new QWebEngineView(this);
        PrepareWebView(m_view);
        LinkClickFilter(m_view);
        m_layout->addWidget(m_view, 1);
        connect(m_view, &QWebEngineView::loadStarted, this, [this] {
            if (!m_showingCopy)
                m_offline->ShowFetched(QString());
        });
        connect(m_view, &QWebEngineView::loadFinished, this, &WebPane::LoadFinished);
        emit ViewCreated(m_view);
    }
    return m_view;
}

void WebPane::Navigate(const QString& url)
{
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    m_requested = url;
    m_showingCopy = false;
    View()->setUrl(address);
}

void WebPane::LoadFinished(bool ok)
{
    if (m_showingCopy) {
        m_showingCopy = false;
        return;
    }
    if (m_requested.isEmpty() || m_view->url() != QUrl(m_requested))
        return; // a page the client built itself, or a link followed inside the page
    const std::string address = m_requested.toStdString();
    if (ok) {
        KeepOfflineCopy(m_view->page(), address);
        return;
    }
    // A refused certificate is no outage: its page says so, instead of an older copy.
    if (const auto* page = qobject_cast<const ContentPage*>(m_view->page());
        page && !page->CertificateRefusal().isEmpty())
        return;
    const std::optional<OfflineCopy> copy = ContentCache().Find(address);
    if (!copy)
        return;
    m_showingCopy = true;
    m_offline->ShowFetched(copy->fetched);
    m_view->setHtml(QString::fromStdString(copy->body), QUrl(m_requested));
}

QString WebPane::Address() const { return m_view ? m_view->url().toString() : QString(); }

} // namespace kx
