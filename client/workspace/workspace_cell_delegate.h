#pragma once
// How the workspace grids paint their body cells (CellDelegate, workspace_grid_look.h): the
// row number centred, the tick pictures, a long title word-wrapped from the top, everything
// else on one line. The header row is the view's header, in bold.

#include "grid/cell_delegate.h"
#include "workspace/workspace_grid_look.h"

namespace kx {

class ItemGridView;
class StringGrid;

class WorkspaceCellDelegate final : public CellDelegate {
    Q_OBJECT

public:
    explicit WorkspaceCellDelegate(const WorkspaceGridLook& look, QObject* parent = nullptr);

protected:
    CellKind Kind(const StringGrid& grid, int col, int row) const override;

private:
    WorkspaceGridLook m_look;
};

// A view of a workspace grid with its look: the delegate, row heights and column widths.
ItemGridView* MakeWorkspaceGridView(StringGrid* grid, const WorkspaceGridLook& look,
    std::initializer_list<int> widths, QWidget* parent);

} // namespace kx
