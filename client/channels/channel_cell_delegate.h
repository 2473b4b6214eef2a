#pragma once
// How the four channel grids paint their cells (CellDelegate): the title of the row last
// selected in any channel grid (highlightRow) in the selection colour on one line at
// (left + 2, top + 8); a long title word-wrapped from the top; the tick pictures; the row
// number centred on the grid background; the read mark as the grid picture of the cell;
// anything else on one line, vertically centred, from the left edge.

#include "grid/cell_delegate.h"

#include <functional>

namespace kx {

class ChannelCellDelegate final : public CellDelegate {
    Q_OBJECT

public:
    using Pictures = std::function<QPixmap(int index)>;

    explicit ChannelCellDelegate(Pictures pictures, QObject* parent = nullptr);

protected:
    CellKind Kind(const StringGrid& grid, int col, int row) const override;
    QPixmap CellPicture(const StringGrid& grid, int col, int row) const override;

private:
    Pictures m_pictures;
};

} // namespace kx
