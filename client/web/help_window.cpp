/*
 * Builds and reuses the help window. Show looks for a HelpWindow that is a direct child of the
 * owner, makes one only when none exists, then loads the page and brings the window forward. The
 * constructor gives the view an OutsideLinksPage that keeps local files, turns script off, lets
 * Esc close the window and passes the view's loadFinished on as pageFinished.
 */
#include "web/help_window.h"

#include "web/outside_links_page.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kx {

HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("使用帮助"));
    // Closing only hides the window, so the next Show finds the same child and reuses it instead
    // of making a second one.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 560);
    m_view->setPage(new OutsideLinksPage(true, m_view));
    // The help is the program's own, and needs no script.
    m_view->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    connect(m_view, &QWebEngineView::loadFinished, this, &HelpWindow::pageFinished);
}

void HelpWindow::Navigate(const QUrl& page) { m_view->load(page); }

QUrl HelpWindow::Url() const { return m_view->url(); }

HelpWindow* HelpWindow::Show(QWidget* owner, const QUrl& page)
{
    auto* window
        = owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(owner);
        // Only a newly made window is centred on a visible owner; a reused window keeps the place
        // it had.
        if (owner && owner->isVisible())
            window->move(owner->frameGeometry().center() - window->rect().center());
    }
    window->Navigate(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace kx
