#pragma once
// TframeGZRZ, "工作日志": the user's to-do entries above and done entries below. Entries are
// added through the note editor, moved between the two lists, deleted, and to-do entries can
// be given a reminder.

#include "core/page_host.h"

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;

namespace kx {

class OfflineBar;

class ItemGridView;
class StringGrid;

class TframeGZRZ : public QWidget, public PageFrame {
    Q_OBJECT

public:
    explicit TframeGZRZ(PageHost& host, QWidget* parent = nullptr);
    ~TframeGZRZ() override;

    // At creation both grids get their captions and both lists load; later uses only show
    // the page, fetching again a list whose last load failed.
    void PageShown(const PageRequest& request) override;

    void InitGridTitle(StringGrid& grid);
    // Fetch the list when it is stale and show it.
    void DaiBanList();
    void YiBanList();

    void sgDbsxClickCell(int col, int row);
    void sgYbsxClickCell(int col, int row);
    // To-do tool bar.
    void btnDbSetNoticeClick(); // 设置提醒
    void btnDbAddClick(); // 增加信息
    void btnDbDoneClick(); // 标记完成
    void btnDbDeleteClick(); // 删除
    // Done tool bar.
    void btnYbAddClick(); // 增加信息
    void btnYbUndoneClick(); // 标记未完成
    void btnYbDeleteClick(); // 删除

    StringGrid* TodoGrid() const { return m_todo; }
    StringGrid* DoneGrid() const { return m_done; }

private:
    // Ticked rows of `grid` (unticked at once) moved to the other list with `toDone`; then both
    // lists reload, `grid`'s own first.
    void MoveTicked(StringGrid& grid, bool toDone);
    void DeleteTickedEntries(bool done);
    void LoadList(bool done);

    // Controls, by their form names.
    QGroupBox* m_gbDbsx = nullptr; // 待办事项
    OfflineBar* m_lblOffline = nullptr; // shown while the list is an offline copy
    QToolBar* m_tbDbsx = nullptr;
    QToolButton* m_btnDbSetNotice = nullptr;
    QToolButton* m_btnDbAdd = nullptr;
    QToolButton* m_btnDbDone = nullptr;
    QToolButton* m_btnDbDelete = nullptr;
    ItemGridView* m_sgDbsx = nullptr;
    QGroupBox* m_gbYbsx = nullptr; // 已办事项
    QToolBar* m_tbYbsx = nullptr;
    QToolButton* m_btnYbAdd = nullptr;
    QToolButton* m_btnYbUndone = nullptr;
    QToolButton* m_btnYbDelete = nullptr;
    ItemGridView* m_sgYbsx = nullptr;

    PageHost& m_host;
    StringGrid* m_todo;
    StringGrid* m_done;
    QString m_todoOffline; // the shown lists are offline copies fetched then (empty: fresh)
    QString m_doneOffline;
};

} // namespace kx
