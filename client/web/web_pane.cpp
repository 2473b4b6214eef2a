#include "web/web_pane.h"

#include "core/offline_cache.h"
#include "web/content_page.h"
#include "web/link_click_filter.h"
#include "web/offline_page.h"
#include "web/web_pages.h"
#include "widgets/offline_bar.h"

#include <QBuffer>
#include <QLabel>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <utility>

namespace kx {
namespace {

// Longest the picture stays over a browser whose page came back but draws nothing new: the page
// was drawn before its load ended, and the picture shows the same.
constexpr int kLongestCoverMs = 1500;

// Whether a picture shows anything: not null, and not of one colour (a browser not drawn yet).
bool ShowsSomething(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first)
                return true;
        }
    }
    return false;
}

} // namespace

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
    // The caller is about to give the hidden browser a page of its own.
    if (m_view && m_view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded) {
        m_view->page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        m_reviving = false;
        m_place = QPointF();
    }
    if (!m_view) {
        m_view = new QWebEngineView(this);
        PrepareWebView(m_view);
        LinkClickFilter(m_view);
        m_layout->addWidget(m_view, 1);
        connect(m_view, &QWebEngineView::loadStarted, this, [this] {
            m_loading = true;
            if (!m_showingCopy && !m_reviving)
                m_offline->ShowFetched(QString());
        });
        connect(m_view, &QWebEngineView::loadFinished, this, &WebPane::LoadFinished);
        // Shown again, the browser makes its discarded page active itself, and loads it again.
        connect(m_view->page(), &QWebEnginePage::lifecycleStateChanged, this,
            [this](QWebEnginePage::LifecycleState state) {
                m_reviving = state == QWebEnginePage::LifecycleState::Active
                    && m_lastState == QWebEnginePage::LifecycleState::Discarded;
                m_lastState = state;
            });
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
    m_reviving = false;
    m_place = QPointF();
    View()->setUrl(address);
}

void WebPane::LoadFinished(bool ok)
{
    m_loading = false;
    // The page under the picture is there once this load has not started another (the copy).
    const auto uncover = qScopeGuard([this] {
        if (Covered() && !m_showingCopy && !m_loading)
            ReturnToPlace();
    });
    if (m_reviving) {
        m_reviving = false;
        if (ok)
            return; // the page it showed before, and already kept
    }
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

void WebPane::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Not while a load is under way (its end decides what the page shows), nor while the whole
    // window is hidden (in the tray): the page then shown appears again without a reload.
    if (!m_view || m_loading || Covered() || !window()->isVisible()
        || m_view->page()->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    // The browser's own drawing surface (the view around it is composed from it, and its own
    // picture comes out empty when drawn through OpenGL) still holds the page as last shown.
    if (QWidget* surface = m_view->focusProxy())
        m_hiddenShot = surface->grab().toImage();
    // Once the hiding is over: the browser itself, and its page, are hidden by then.
    QTimer::singleShot(0, this, &WebPane::DiscardIfHidden);
}

void WebPane::DiscardIfHidden()
{
    const QImage shot = std::exchange(m_hiddenShot, QImage());
    if (!m_view || isVisible() || m_loading || !window()->isVisible() || !ShowsSomething(shot))
        return;
    QWebEnginePage* page = m_view->page();
    if (page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        return;
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    // Fast over small: a page of text comes to some dozens of KiB even so.
    if (!shot.save(&buffer, "PNG", 80))
        return;
    m_picture = std::move(picture);
    m_place = page->scrollPosition();
    page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}

void WebPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The browser, shown before this pane, may have made its page active already.
    const QByteArray picture = std::exchange(m_picture, QByteArray());
    if (picture.isEmpty() || !m_view
        || (!m_reviving
            && m_view->page()->lifecycleState() != QWebEnginePage::LifecycleState::Discarded))
        return;
    QPixmap shot;
    if (!shot.loadFromData(picture, "PNG"))
        return;
    if (!m_cover) {
        m_cover = new QLabel(this);
        m_cover->setScaledContents(true);
    }
    m_cover->setPixmap(shot);
    m_cover->setGeometry(m_view->geometry());
    m_cover->raise();
    m_cover->show();
}

void WebPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Covered())
        m_cover->setGeometry(m_view->geometry());
}

bool WebPane::Covered() const { return m_cover && !m_cover->isHidden(); }

void WebPane::ReturnToPlace()
{
    // The page loaded again starts at its top: scrolled back to where it was left (by the
    // client's own script world; the page's own script is off), the picture goes after the
    // browser has drawn it there.
    const QPointF place = std::exchange(m_place, QPointF());
    QWebEnginePage* page = m_view->page();
    if (place.isNull() || page->scrollPosition() == place) {
        UncoverAfterNextDrawing();
        return;
    }
    disconnect(m_drawingWatch);
    m_drawingWatch = connect(page, &QWebEnginePage::scrollPositionChanged, this,
        &WebPane::UncoverAfterNextDrawing, Qt::QueuedConnection);
    page->runJavaScript(QStringLiteral("window.scrollTo(%1, %2)").arg(place.x()).arg(place.y()),
        QWebEngineScript::ApplicationWorld);
    UncoverAtTheLatest();
}

void WebPane::UncoverAtTheLatest()
{
    QTimer::singleShot(kLongestCoverMs, this, [this] {
        if (Covered() && !m_loading)
            Uncover();
    });
}

void WebPane::UncoverAfterNextDrawing()
{
    // The browser draws its page through a Qt Quick scene of its own; the picture goes once the
    // scene has been drawn after the load, and so shows the page.
    const auto* scene = m_view ? qobject_cast<QQuickWidget*>(m_view->focusProxy()) : nullptr;
    if (!scene || !scene->quickWindow()) {
        Uncover();
        return;
    }
    disconnect(m_drawingWatch);
    m_drawingWatch = connect(scene->quickWindow(), &QQuickWindow::afterRendering, this,
        &WebPane::Uncover, Qt::QueuedConnection);
    UncoverAtTheLatest();
}

void WebPane::Uncover()
{
    disconnect(m_drawingWatch);
    if (!m_cover)
        return;
    m_cover->hide();
    m_cover->setPixmap(QPixmap());
}

QString WebPane::Address() const { return m_view ? m_view->url().toString() : QString(); }

} // namespace kx
