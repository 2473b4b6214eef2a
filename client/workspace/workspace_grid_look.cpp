#include "workspace/workspace_grid_look.h"

#include "grid/string_grid.h"

namespace kx {

bool TitleWraps(const StringGrid& grid, const WorkspaceGridLook& look, int row)
{
    return grid.TitleWraps(look.Wrap(), row);
}

CellKind WorkspaceCellKind(const StringGrid& grid, const WorkspaceGridLook& look, int col, int row)
{
    if (row < grid.FixedRows())
        return CellKind::Header;
    if (col == 0)
        return CellKind::Number;
    if (look.tickColumn && col == 1)
        return CellKind::Tick;
    if ((col == look.titleCol && TitleWraps(grid, look, row)) || col == look.wrapCol)
        return CellKind::Wrapped;
    return CellKind::Plain;
}

void PrepareWorkspaceGrid(StringGrid& grid, std::initializer_list<int> widths)
{
    grid.SetDefaultRowHeight(kWorkspaceRowHeight);
    grid.SetColWidths(widths);
}

void ApplyTitleWrap(StringGrid& grid, const WorkspaceGridLook& look)
{
    grid.ApplyTitleWrap(look.Wrap());
}

} // namespace kx
