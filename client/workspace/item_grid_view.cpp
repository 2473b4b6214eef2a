#include "item_grid_view.h"

#include "grid_look.h"
#include "string_grid.h"

#include <QHeaderView>

namespace kx {

ItemGridView::ItemGridView(StringGrid* grid, QWidget* parent)
    : QTableView(parent)
    , m_grid(grid)
{
    setModel(grid);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(true);
    setFont(GridFont());
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setFont(GridFont(true));
    horizontalHeader()->setVisible(grid->FixedRows() > 0);
    setStyleSheet(QStringLiteral("QTableView { background: %1; gridline-color: %2; }")
                      .arg(kGridBackground.name(), kGridLines.name()));

    connect(grid, &StringGrid::ColumnWidthsChanged, this, &ItemGridView::ApplyColumnWidths);
    connect(grid, &StringGrid::modelReset, this, [this] {
        ApplyColumnWidths();
        ApplyRowHeights();
    });
    connect(grid, &StringGrid::RowHeightChanged, this, [this](int row, int height) {
        if (row >= m_grid->FixedRows())
            setRowHeight(row - m_grid->FixedRows(), height);
        else
            horizontalHeader()->setFixedHeight(height);
    });
    connect(this, &QTableView::pressed, this, &ItemGridView::OnPressed);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        emit ClickCell(m_grid->GridRow(index), index.column());
    });
    ApplyColumnWidths();
    ApplyRowHeights();
}

int ItemGridView::GridRowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? m_grid->GridRow(index) : -1;
}

void ItemGridView::ApplyColumnWidths()
{
    for (int col = 0; col < m_grid->ColCount(); ++col) {
        const int width = m_grid->ColWidth(col);
        setColumnHidden(col, width == 0);
        if (width > 0)
            setColumnWidth(col, width);
    }
}

void ItemGridView::ApplyRowHeights()
{
    if (m_grid->FixedRows() > 0)
        horizontalHeader()->setFixedHeight(m_grid->RowHeight(0));
    verticalHeader()->setDefaultSectionSize(m_grid->DefaultRowHeight());
    for (int row = m_grid->FixedRows(); row < m_grid->RowCount(); ++row) {
        const int height = m_grid->RowHeight(row);
        if (height != m_grid->DefaultRowHeight())
            setRowHeight(row - m_grid->FixedRows(), height);
    }
}

void ItemGridView::OnPressed(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = m_grid->GridRow(index);
    m_grid->SetCurrentRow(row);
    emit SelectCell(index.column(), row);
}

void ItemGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    const int row = m_grid->GridRow(current);
    m_grid->SetCurrentRow(row);
    emit SelectCell(current.column(), row);
}

} // namespace kx
