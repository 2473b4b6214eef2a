#pragma once
// How the workspace grids paint their body cells (workspace_grid_look.h): the row number
// centred, the tick pictures, a long title word-wrapped from the top, everything else on one
// line. The header row is the view's header, in bold. Text cut off by its cell shows whole in
// the cell's tool tip.

#include "grid/workspace_grid_look.h"

#include <QStyledItemDelegate>

namespace kx {

class ItemGridView;
class StringGrid;

class WorkspaceCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    WorkspaceCellDelegate(const WorkspaceGridLook& look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A cell whose text does not fit shows the whole text as its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    WorkspaceGridLook m_look;
};

// A view of a workspace grid with its look: the delegate, row heights and column widths.
ItemGridView* MakeWorkspaceGridView(StringGrid* grid, const WorkspaceGridLook& look,
                                    std::initializer_list<int> widths, QWidget* parent);

} // namespace kx
