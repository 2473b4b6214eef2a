#pragma once
// A main window for frame tests: records status panes, site-link use and restores, hosts the
// frames of a registry, and offers a progress bar and grid pictures.

#include "core/page_host.h"
#include "test_session.h"

#include <QMap>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace kx::test {

class FakePageHost : public PageHost {
public:
    FakePageHost();
    ~FakePageHost() override;

    QWidget* MainWindow() override { return &m_window; }
    ClientSession& Session() override { return TestSession(); }
    void ShowPage(PageId page) override;
    QWidget* Frame(PageId page) const override { return m_frames.value(page, nullptr); }
    void RestoreMainWindow() override { ++restores; }
    void SetStatusText(StatusPane pane, const QString& text) override { panes[pane] = text; }
    QString StatusText(StatusPane pane) const override { return panes.value(pane); }
    QProgressBar* ProgressStatus() override { return &m_progress; }
    QMenu* ChannelHelpMenu(PageId) override { return nullptr; }
    QPixmap GridPicture(int index) const override;
    void SetSiteLink(const QString& address) override { siteLink = address; }
    QString SiteLink() const override { return siteLink; }
    void OpenSiteLink() override { openedSiteLinks << siteLink; }
    QTimer* Timer2() override { return &m_timer; }
    void SetQuitRequested(bool) override { }

    PageRegistry registry;
    QMap<StatusPane, QString> panes;
    QString siteLink;
    QStringList openedSiteLinks;
    QList<PageId> shownPages;
    int restores = 0;

private:
    QWidget m_window;
    QProgressBar m_progress;
    QTimer m_timer;
    QMap<PageId, QWidget*> m_frames;
};

} // namespace kx::test
