#pragma once
// TframeZXG, "自选股": the user's own list of stocks kept on the service and, for the stock
// clicked, every information item the service's search finds for it (kept by the frame
// itself); a click on an item opens its content page beside the lists.

#include "core/client_state.h"
#include "core/page_host.h"

#include <QWidget>

#include <vector>

class QSplitter;
class QToolBar;
class QToolButton;

namespace kx {

class OfflineBar;

class ItemGridView;
class StringGrid;
class WebPane;

class TframeZXG : public QWidget, public PageFrame {
    Q_OBJECT

public:
    explicit TframeZXG(PageHost& host, QWidget* parent = nullptr);
    ~TframeZXG() override;

    // The stock list is fetched when the frame is made; later uses only show the page, unless
    // the last fetch failed (stocksLoaded clear): then it is fetched again.
    void PageShown(const PageRequest& request) override;

    // Fetches and shows the stock list.
    void UserStockList();
    // Fetches and shows the information items of the stock in sgZxg's current row.
    void loadZXG();
    // Opens the content page of the item in that row of Adsg.
    void openZXGWeb(int row);

    void sgZxgClickCell(int col, int row);
    void AdsgClickCell(int col, int row);
    void btnSetNoticeClick(); // 设置提醒
    void btnAddClick(); // 增加
    void btnDeleteClick(); // 删除

    StringGrid* StockGrid() const { return m_stocks; }
    StringGrid* InfoGrid() const { return m_info; }
    // The information items Adsg shows, row r showing item r - 1.
    const std::vector<TCollect>& StockItems() const { return m_stockItems; }

private:
    // Shows the remark of the stock in grid row `row` in the page, when it has one.
    void ShowStockRemark(int row);

    // Controls, by their form names.
    QSplitter* m_pnlSplit = nullptr;
    QWidget* m_pnlLeft = nullptr;
    QToolBar* m_bsSkinToolBar1 = nullptr; // tool bar over the stock grid
    OfflineBar* m_lblOffline = nullptr; // shown while the list is an offline copy
    QToolButton* m_btnSetNotice = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnDelete = nullptr;
    ItemGridView* m_sgZxg = nullptr; // the self-selected stocks (zxg: 自选股)
    ItemGridView* m_Adsg = nullptr; // information about the chosen stock
    WebPane* m_Swb3 = nullptr; // browser showing the chosen information's page

    PageHost& m_host;
    StringGrid* m_stocks;
    StringGrid* m_info;
    // The frame's own list: the search frame's results (TUser::searchList) are another list,
    // so a row of either grid always means the item it shows.
    std::vector<TCollect> m_stockItems;
};

} // namespace kx
