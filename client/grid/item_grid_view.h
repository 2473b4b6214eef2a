#pragma once
// The view of an item grid (StringGrid): fixed column widths and row heights from the model,
// the fixed header row as the header, no editing, one current cell. It reports a cell being
// selected (press or keyboard) and a cell being clicked, in grid rows and columns. The grid's
// notice (StringGrid::Notice) shows as a line over the top of the list.

#include <QTableView>

class QLabel;

namespace kx {

class StringGrid;

class ItemGridView : public QTableView {
    Q_OBJECT

public:
    explicit ItemGridView(StringGrid* grid, QWidget* parent = nullptr);

    StringGrid* Grid() const { return m_grid; }

    // The grid row and column at a point of the viewport; -1 when there is no cell.
    int GridRowAt(const QPoint& point) const;

signals:
    // A cell became the current one (sgDBSelectCell).
    void SelectCell(int col, int row);
    // A cell was clicked (sgDBClickCell).
    void ClickCell(int col, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyColumnWidths();
    void ApplyRowHeights();
    void OnPressed(const QModelIndex& index);

    void ShowNotice();

    StringGrid* m_grid;
    // The grid's notice, over the top of the list.
    QLabel* m_notice;
};

} // namespace kx
