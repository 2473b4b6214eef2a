#include "web/web_pane.h"

#include "core/offline_cache.h"
#include "web/content_page.h"
#include "web/link_click_filter.h"
#include "web/web_pages.h"
#include "widgets/offline_bar.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace kx {

namespace {

// The page as it shows, with its style sheets written into it, so that its copy looks the
// same when the server that held the sheets cannot be reached.
constexpr char kSelfContainedPage[] = R"JS(
(function () {
  var css = '';
  for (var i = 0; i < document.styleSheets.length; ++i) {
    try {
      var rules = document.styleSheets[i].cssRules;
      for (var j = 0; j < rules.length; ++j) css += rules[j].cssText + '\n';
    } catch (e) {}
  }
  var root = document.documentElement.cloneNode(true);
  root.querySelectorAll('link[rel~="stylesheet"], script').forEach(function (n) { n.remove(); });
  var style = document.createElement('style');
  style.textContent = css;
  (root.querySelector('head') || root).appendChild(style);
  return '<!DOCTYPE html>' + root.outerHTML;
})()
)JS";

} // namespace

WebPane::WebPane(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_offline(new OfflineBar(this))
{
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
        QWebEnginePage* page = m_view->page();
        page->runJavaScript(QString::fromLatin1(kSelfContainedPage),
            QWebEngineScript::ApplicationWorld, [address](const QVariant& html) {
                if (html.typeId() == QMetaType::QString)
                    ContentCache().Store(address, html.toString().toStdString());
            });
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
