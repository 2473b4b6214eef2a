#pragma once
// The view of an item grid (StringGrid): fixed column widths and row heights from the model,
// the fixed header row as the header, no editing, one current cell. It reports a cell being
// selected (press or keyboard) and a cell being clicked, in grid rows and columns. The grid's
// notice (StringGrid::Notice) shows as a line over the top of the list.

#include "grid/string_grid.h"

#include <QTableView>

#include <initializer_list>
#include <vector>
class QLabel;

namespace kx {

class ItemGridView : public QTableView {
    Q_OBJECT

public:
    explicit ItemGridView(StringGrid* grid, QWidget* parent = nullptr);

    StringGrid* Grid() const { return m_grid; }

    // The grid row and column at a point of the viewport; -1 when there is no cell.
    int GridRowAt(const QPoint& point) const;

    // Columns that grow to hold their longest text, header included, never narrower than the
    // grid's width for them (dates and times, whose length the desktop's formats decide).
    // `keepInView`: the view asks for room for all its columns, so that none hides beyond a
    // splitter.
    void FitColumnsToText(std::initializer_list<int> cols, bool keepInView = false);
    // The same by the list's named columns.
    template <typename Column>
    requires std::is_enum_v<Column>
    void FitColumnsToText(std::initializer_list<Column> cols, bool keepInView = false)
    {
        std::vector<int> numbers;
        for (const Column col : cols)
            numbers.push_back(ColumnOf(col));
        FitColumnNumbers(std::move(numbers), keepInView);
    }
    // The width a cell of the column needs to show `text` on one line.
    int TextWidthNeeded(const QString& text) const;
    // Rows whose title wraps by `wrap` grow beyond the height the grid gives them until every
    // line of the title shows in its column (the text `padding` pixels inside the cell).
    void GrowRowsToWrappedTitles(const TitleWrap& wrap, int padding);

signals:
    // A cell became the current one (sgDBSelectCell).
    void SelectCell(int col, int row);
    // A cell was clicked, or Enter or Space pressed on the current cell (sgDBClickCell).
    void ClickCell(int col, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyColumnWidths();
    void ApplyRowHeights();
    // The height row `row` of the grid shows with.
    int ShownRowHeight(int row) const;
    void SetShownRowHeight(int row);
    void OnPressed(const QModelIndex& index);
    void FitColumnNumbers(std::vector<int> cols, bool keepInView);
    void FitColumns(int firstRow, int lastRow);

    void ShowNotice();

    StringGrid* m_grid;
    // The current cell while the view is hidden (the view itself then has none).
    QPersistentModelIndex m_hiddenCurrent;
    bool m_restoringCurrent = false;
    std::vector<int> m_fitted;
    bool m_keepInView = false;
    TitleWrap m_growWrap; // no rule: rows show the grid's heights
    int m_growPadding = 0;
    // The grid's notice, over the top of the list.
    QLabel* m_notice;
};

} // namespace kx
