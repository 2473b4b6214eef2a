#include "channels/cell_styles.h"

#include "grid/check_column.h"

namespace kx {

CellKind ChannelCellStyle(const StringGrid& grid, int col, int row, int highlightRow)
{
    if (row == highlightRow && col == kTitleColumn)
        return CellKind::Highlighted;
    if (col == kTitleColumn && grid.TitleWraps(kChannelTitleWrap, row))
        return CellKind::Wrapped;
    if (col == kCheckColumn && row >= 0)
        return CellKind::Tick;
    if (col == kNumberColumn)
        return CellKind::Number;
    if (col == kReadMarkColumn)
        return CellKind::Picture;
    return CellKind::Plain;
}

CellKind SearchCellStyle(const StringGrid& grid, int col, int row)
{
    if (col == kSearchTitleWrap.col && grid.TitleWraps(kSearchTitleWrap, row))
        return CellKind::Wrapped;
    if (col == kCheckColumn && row > 0)
        return CellKind::Tick;
    if (col == 0)
        return CellKind::Number;
    return CellKind::Plain;
}

} // namespace kx
