#pragma once
// TframeSCJ, "我的收藏": the items the user collected from the channel and search grids. A
// double click opens an item's content page beside the list; ticked favourites can be given a
// reminder or deleted.

#include "core/page_host.h"
#include "text/gb_text.h"

#include <QWidget>

#include <optional>

class QSplitter;
class QToolBar;
class QToolButton;

namespace kx {

class OfflineBar;

class ItemGridView;
class StringGrid;
class WebPane;

class TframeSCJ : public QWidget, public PageFrame {
    Q_OBJECT

public:
    explicit TframeSCJ(PageHost& host, QWidget* parent = nullptr);
    ~TframeSCJ() override;

    void PageShown(const PageRequest& request) override;

    // Shows the favourites: those of `reply` when given; otherwise the list held, fetched first
    // when it is stale.
    void CollectList(const std::optional<GbString>& reply = std::nullopt);

    void sgSCJListClickCell(int col, int row);
    void sgSCJListDblClick(int row);
    void btnSetNoticeClick(); // 设置提醒
    void btnDeleteClick(); // 删除

    StringGrid* Grid() const { return m_grid; }

private:
    // Controls, by their form names.
    QSplitter* m_pnlSplit = nullptr;
    QWidget* m_pnlLeft = nullptr;
    QToolBar* m_bsSkinToolBar1 = nullptr; // tool bar over the grid
    OfflineBar* m_lblOffline = nullptr; // shown while the list is an offline copy
    QToolButton* m_btnSetNotice = nullptr;
    QToolButton* m_btnDelete = nullptr;
    ItemGridView* m_sgSCJList = nullptr;
    WebPane* m_Swb3 = nullptr; // browser showing the chosen favourite's page

    PageHost& m_host;
    StringGrid* m_grid;
};

} // namespace kx
