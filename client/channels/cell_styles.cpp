#include "channels/cell_styles.h"

#include "channels/channel_lists.h"
#include "grid/check_column.h"
#include "grid/string_grid.h"

namespace kx {

CellStyle ChannelCellStyle(const StringGrid& grid, int col, int row, int highlightRow)
{
    if (row == highlightRow && col == kTitleColumn)
        return CellStyle::Highlighted;
    if (col == kTitleColumn && grid.Cell(col, row).size() > kChannelTitleWrapBytes)
        return CellStyle::Wrapped;
    if (col == kCheckColumn && row >= 0)
        return CellStyle::Tick;
    if (col == kNumberColumn)
        return CellStyle::Number;
    if (col == kReadMarkColumn)
        return CellStyle::Picture;
    return CellStyle::Plain;
}

CellStyle SearchCellStyle(const StringGrid& grid, int col, int row)
{
    if (col == 2 && grid.Cell(col, row).size() > kSearchTitleWrapBytes)
        return CellStyle::Wrapped;
    if (col == kCheckColumn && row > 0)
        return CellStyle::Tick;
    if (col == 0)
        return CellStyle::Number;
    return CellStyle::Plain;
}

} // namespace kx
