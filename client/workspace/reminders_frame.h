#pragma once
// TframeMyNotice, "我的提醒": the user's reminders with their plans; the one ticked reminder can
// be changed through the reminder dialog, ticked reminders deleted. Every use of the page
// shows the list, fetching it again when an action elsewhere marked it stale.

#include "core/page_host.h"

#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;

namespace kx {

class OfflineBar;

class ItemGridView;
class StringGrid;

class TframeMyNotice : public QWidget, public PageFrame {
    Q_OBJECT

public:
    explicit TframeMyNotice(PageHost& host, QWidget* parent = nullptr);
    ~TframeMyNotice() override;

    void PageShown(const PageRequest& request) override;

    // Fetches the list when it is stale and shows it.
    void NoticeList();
    // Changes the one ticked reminder (设置提醒).
    void NoticeAUpdate();

    void sgMyNoticeListClickCell(int col, int row);
    void btnSetNoticeClick();
    void btnDeleteClick();
    // "导出到日历": asks for a file and writes every reminder into it.
    void btnExportCalendarClick();
    // Writes the reminders to `path` as a calendar file; false (with a message) when it could
    // not be written.
    bool ExportReminders(const QString& path);

    StringGrid* Grid() const { return m_grid; }

private:
    // Controls, by their form names.
    QToolBar* m_bsSkinToolBar1 = nullptr; // tool bar over the grid
    QToolButton* m_btnSetNotice = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QToolButton* m_btnExportCalendar = nullptr;
    QLabel* m_lblHint = nullptr;
    OfflineBar* m_lblOffline = nullptr; // shown while the list is an offline copy
    ItemGridView* m_sgMyNoticeList = nullptr;

    PageHost& m_host;
    StringGrid* m_grid;
};

} // namespace kx
