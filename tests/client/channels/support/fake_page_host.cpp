/*
 * Stands in for the window that hosts pages. ShowPage records every request, builds a page's frame
 * on first use through the registry's factory, keeps it in m_frames, makes only that frame visible
 * and then passes it a PageRequest. The request has created set only when the frame was just
 * built. The host owns the frames it built and deletes them when it is destroyed.
 */
#include "fake_page_host.h"

#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace kx::test {

FakePageHost::FakePageHost()
{
    new QVBoxLayout(&m_window);
    m_window.resize(1024, 700);
}

FakePageHost::~FakePageHost() { qDeleteAll(m_frames); }

void FakePageHost::ShowPage(PageId page)
{
    shownPages << page;
    PageRequest request;
    request.page = page;
    // Channel pages are reported as opened by their channel button, and every other page as opened
    // from the menu.
    request.trigger = IsChannelPage(page) ? PageTrigger::ChannelButton : PageTrigger::Menu;
    if (!m_frames.contains(page)) {
        const PageFactory* factory = registry.Find(page);
        // A page with no factory is recorded in shownPages, but no frame is shown or notified.
        if (!factory)
            return;
        QWidget* frame = (*factory)(*this, &m_window);
        m_window.layout()->addWidget(frame);
        m_frames[page] = frame;
        request.created = true;
    }
    for (QWidget* frame : m_frames)
        frame->setVisible(frame == m_frames[page]);
    // A frame that is not a PageFrame is made visible without being told about the request.
    if (auto* hosted = dynamic_cast<PageFrame*>(m_frames[page]))
        hosted->PageShown(request);
}

QPixmap FakePageHost::GridPicture(int index) const
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Index 4 gets a green disc and every other index an orange one, so pictures differ only by
    // that colour.
    painter.setBrush(index == 4 ? QColor(120, 160, 120) : QColor(220, 120, 60));
    painter.drawEllipse(8, 8, 16, 16);
    return picture;
}

} // namespace kx::test
