#pragma once
// WorkArea: the main window's page control "PgcWorkArea", one page per PageId (TabFrameWelcome
// ... TabFrameSCJ, page_host.h). A page shows a placeholder until its frame is made: the first
// time the page is opened, the factory registered for it makes the frame, which then fills
// the page until the program ends. It also knows the caption suffix of every page.

#include "core/page_host.h"

#include <QStackedWidget>

namespace kx {

class WorkArea final : public QStackedWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkArea)

public:
    // `host` is handed to the frame factories of `pages`.
    WorkArea(PageRegistry& pages, PageHost& host, QWidget* parent = nullptr);

    // Makes `page` current, making its frame first if it has none; `created` tells whether
    // the frame was made now. The frame, or nullptr when the page has none (no factory, or
    // the factory made none).
    QWidget* Open(PageId page, bool& created);
    // The frame of a page, nullptr before its first use.
    QWidget* Frame(PageId page) const;
    PageId CurrentPage() const;

    // What the window caption adds for a page: "--参考资讯", ...; empty for the welcome page.
    static QString CaptionSuffix(PageId page);

private:
    QWidget* EnsureFrame(PageId page, bool& created);

    PageRegistry& m_pages;
    PageHost& m_host;
    QWidget* m_pages_[kPageCount] = {}; // the pages, TabFrameWelcome ... TabFrameSCJ
    QWidget* m_frames[kPageCount] = {}; // their frames once made
};

} // namespace kx
