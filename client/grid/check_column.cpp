/*
 * Keeps the tick state in the grid's own cell text in column kCheckColumn. ToggleCheck and
 * TickedRows both go through IsTicked, whose bounds check keeps fixed rows and out-of-range rows
 * from ever counting as ticked.
 */
#include "grid/check_column.h"

#include "grid/string_grid.h"

namespace kx {

bool IsTicked(const StringGrid& grid, int row)
{
    return row >= grid.FixedRows() && row < grid.RowCount()
        && grid.Cell(kCheckColumn, row) == kTickedText;
}

void ToggleCheck(int col, int row, StringGrid& grid)
{
    if (col != kCheckColumn || row < grid.FixedRows() || row >= grid.RowCount())
        return;
    grid.SetCell(kCheckColumn, row, IsTicked(grid, row) ? kUntickedText : kTickedText);
}

std::vector<int> TickedRows(const StringGrid& grid)
{
    std::vector<int> rows;
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        if (IsTicked(grid, row))
            rows.push_back(row);
    }
    return rows;
}

} // namespace kx
