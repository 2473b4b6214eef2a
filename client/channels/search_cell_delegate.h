#pragma once
// AdGridDrawCell: how the search grid paints its result cells (CellDelegate): a long title
// word-wrapped from the top, the tick pictures, other cells on one line, vertically centred,
// the row number centred.

#include "grid/cell_delegate.h"

namespace kx {

class SearchCellDelegate final : public CellDelegate {
    Q_OBJECT

public:
    explicit SearchCellDelegate(QObject* parent = nullptr);

protected:
    CellKind Kind(const StringGrid& grid, int col, int row) const override;
};

} // namespace kx
