#pragma once
// How a cell of a channel grid or of the search grid is drawn, decided from the cell alone,
// and how long a title may be before it wraps in a taller row.

#include "channels/channel_grid.h"
#include "grid/cell_kind.h"
#include "grid/string_grid.h"

namespace kx {

// Titles longer than 46 GB2312 bytes (23 Chinese characters) in a channel grid and 36 bytes
// (18 characters) in the search grid wrap, in rows 40 pixels high.
inline constexpr TitleWrap kChannelTitleWrap {kTitleColumn, 46, 40};
inline constexpr TitleWrap kSearchTitleWrap {2, 36, 40};

CellKind ChannelCellStyle(const StringGrid& grid, int col, int row, int highlightRow);
CellKind SearchCellStyle(const StringGrid& grid, int col, int row);

} // namespace kx
