/*
 * Lays out workspace grids from a WorkspaceGridLook description rather than from the grid's own
 * title-wrap rule. These functions decide a cell's kind, set a grid's default height and column
 * widths, and size rows to their titles once.
 */
#include "grid/workspace_grid_look.h"

#include "grid/string_grid.h"

namespace kx {

bool TitleWraps(const StringGrid& grid, const WorkspaceGridLook& look, int row)
{
    return row >= grid.FixedRows() && grid.Cell(look.titleCol, row).size() > look.wrapBytes;
}

WorkspaceCell WorkspaceCellKind(const StringGrid& grid, const WorkspaceGridLook& look, int col,
                                int row)
{
    // The order decides overlaps: header rows first, then column 0, then the tick column (1), then
    // wrapped titles.
    if (row < grid.FixedRows())
        return WorkspaceCell::Header;
    if (col == 0)
        return WorkspaceCell::Number;
    if (look.tickColumn && col == 1)
        return WorkspaceCell::Tick;
    if (col == look.titleCol && TitleWraps(grid, look, row))
        return WorkspaceCell::Wrapped;
    return WorkspaceCell::Plain;
}

void PrepareWorkspaceGrid(StringGrid& grid, std::initializer_list<int> widths)
{
    grid.SetDefaultRowHeight(kWorkspaceRowHeight);
    grid.SetColWidths(widths);
}

// Heights are set only once; a later SetDefaultRowHeight or title change does not reapply this
// look.
void ApplyTitleWrap(StringGrid& grid, const WorkspaceGridLook& look)
{
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        grid.SetRowHeight(row, TitleWraps(grid, look, row) ? look.wrappedHeight
                                                           : grid.DefaultRowHeight());
}

} // namespace kx
