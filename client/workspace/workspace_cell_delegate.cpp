#include "workspace/workspace_cell_delegate.h"

#include "grid/item_grid_view.h"
#include "grid/string_grid.h"

#include <QHeaderView>

namespace kx {

namespace {
constexpr int kTextPadding = 2;
}

WorkspaceCellDelegate::WorkspaceCellDelegate(const WorkspaceGridLook& look, QObject* parent)
    : CellDelegate(
        Look {.textPadding = kTextPadding, .plainTopAligned = look.bodyTopAligned}, parent)
    , m_look(look)
{
}

CellKind WorkspaceCellDelegate::Kind(const StringGrid& grid, int col, int row) const
{
    return WorkspaceCellKind(grid, m_look, col, row);
}

ItemGridView* MakeWorkspaceGridView(StringGrid* grid, const WorkspaceGridLook& look,
    std::initializer_list<int> widths, QWidget* parent)
{
    PrepareWorkspaceGrid(*grid, widths);
    auto* view = new ItemGridView(grid, parent);
    view->setItemDelegate(new WorkspaceCellDelegate(look, view));
    view->GrowRowsToWrappedTitles(look.Wrap(), kTextPadding);
    if (look.wrapCol >= 0)
        view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace kx
