#include "web/web_pane.h"

#include "web/link_click_filter.h"
#include "web/web_pages.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace kx {

WebPane::WebPane(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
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
        m_layout->addWidget(m_view);
        emit ViewCreated(m_view);
    }
    return m_view;
}

void WebPane::Navigate(const QString& url)
{
    const QUrl address(url);
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    View()->setUrl(address);
}

QString WebPane::Address() const
{
    return m_view ? m_view->url().toString() : QString();
}

} // namespace kx
