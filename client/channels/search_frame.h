#pragma once
// TframeSearch: free-text search over all published items. One command lists the matching
// items with their category and time; a click opens the row's content page; the two tool bar
// actions (reminder, favourites) take exactly one ticked result.

#include "core/page_host.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;

namespace kx {

class ItemGridView;
class StringGrid;
class WebPane;

class TframeSearch : public QWidget, public PageFrame {
    Q_OBJECT

public:
    explicit TframeSearch(PageHost& host, QWidget* parent = nullptr);

    // Every use writes the grid's header; the main window's search button also searches for
    // the text of its own search box.
    void PageShown(const PageRequest& request) override;

    void InitGridTitle();
    void SearchByInput(const QString& text);
    void Load_SearchHtml(int row);

    void AdGridClickCell(int col, int row);
    void bsSkinSpeedButton1Click(); // 设置提醒
    void bsSkinSpeedButton2Click(); // 加入收藏
    void btnSearchClick();

    StringGrid* Grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The one-ticked-result rule of the tool bar actions; answers whether it holds.
    bool OneTickedResult();
    void NoticeAddSearch();

    // Controls, by their form names.
    QToolBar* m_bsSkinToolBar1 = nullptr; // tool bar with the search box
    QToolButton* m_bsSkinSpeedButton1 = nullptr; // "设置提醒"
    QToolButton* m_bsSkinSpeedButton2 = nullptr; // "加入收藏"
    QLineEdit* m_EdtSearchKey = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QSplitter* m_pnlSplit = nullptr; // results | browser
    QWidget* m_pnlNotes = nullptr; // the results side
    ItemGridView* m_AdGrid = nullptr; // the results grid
    QWidget* m_RzPanel2 = nullptr; // the browser side
    WebPane* m_Swb2 = nullptr; // browser showing the chosen result's page

    PageHost& m_host;
    StringGrid* m_grid;
};

} // namespace kx
