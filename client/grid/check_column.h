#pragma once
// The tick column every item grid shares: column 1, ticked when the cell holds exactly "是".
// Lists are filled with the cell empty; a click on an item row's tick cell switches it
// between "是" and "否"; the header row, where a grid has one, is never ticked.

#include "text/gb_text.h"

#include <vector>

namespace kx {

class StringGrid;

inline constexpr int kCheckColumn = 1;
inline constexpr char kTickedText[] = "\xCA\xC7"; // "是" in GB2312
inline constexpr char kUntickedText[] = "\xB7\xF1"; // "否" in GB2312

// True when `row` is an item row (below the fixed rows) whose tick cell holds "是".
bool IsTicked(const StringGrid& grid, int row);

// The click rule: only a click in the tick column on an item row changes the cell.
void ToggleCheck(int col, int row, StringGrid& grid);

// The ticked item rows, top to bottom.
std::vector<int> TickedRows(const StringGrid& grid);

// Index in the frame's list of the item that grid row `row` shows: grids with a header row
// show entry row - 1 in row `row`, the channel grids entry `row`.
inline int ItemIndexOfRow(int row, int fixedRows) { return row - fixedRows; }

} // namespace kx
