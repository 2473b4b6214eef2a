#pragma once
// How a cell of a channel grid or of the search grid is drawn, decided from the cell alone.

#include <cstddef>

namespace kx {

class StringGrid;

// Titles longer than these many GB2312 bytes wrap (23 and 18 Chinese characters).
inline constexpr std::size_t kChannelTitleWrapBytes = 46;
inline constexpr std::size_t kSearchTitleWrapBytes = 36;

enum class CellStyle {
    Highlighted, // the title of the highlighted row: selection colour, one line at (2, 8)
    Wrapped,     // a long title: word-wrapped from the top, row 40 pixels high
    Tick,        // the tick picture, centred
    Number,      // the row number, centred
    Picture,     // the cell's picture (the read mark)
    Plain,       // one line, vertically centred
};

CellStyle ChannelCellStyle(const StringGrid& grid, int col, int row, int highlightRow);
CellStyle SearchCellStyle(const StringGrid& grid, int col, int row);

} // namespace kx
