#include "channels/search_cell_delegate.h"

#include "channels/cell_styles.h"

namespace kx {

SearchCellDelegate::SearchCellDelegate(QObject* parent)
    : CellDelegate(Look {}, parent)
{
}

CellKind SearchCellDelegate::Kind(const StringGrid& grid, int col, int row) const
{
    return SearchCellStyle(grid, col, row);
}

} // namespace kx
