#pragma once
// How the workspace grids lay out their cells: one fixed header row, a first column 47 pixels
// wide with the row number, rows 40 pixels high, and a title column whose long titles wrap in
// a taller row. Each grid names its title column, the byte length beyond which a title wraps,
// the row height it then takes and how its other body cells sit.

#include "grid/cell_kind.h"
#include "grid/string_grid.h"

#include <cstddef>
#include <initializer_list>

namespace kx {

struct WorkspaceGridLook {
    int titleCol = 2;
    std::size_t wrapBytes = 50; // titles longer than this many GB2312 bytes wrap
    int wrappedHeight = 40; // row height of a wrapped title
    bool bodyTopAligned = false; // other body cells at the top instead of vertically centred
    bool tickColumn = true; // column 1 holds the tick boxes
    int wrapCol = -1; // a last column whose text wraps in the width the view leaves

    constexpr TitleWrap Wrap() const { return {titleCol, wrapBytes, wrappedHeight}; }
};

inline constexpr int kWorkspaceRowHeight = 40;
inline constexpr int kNumberColumnWidth = 47;

inline constexpr WorkspaceGridLook kStockGridLook {2, 50, 40, false, true}; // sgZxg
inline constexpr WorkspaceGridLook kStockInfoGridLook {1, 27, 50, true, false}; // Adsg
inline constexpr WorkspaceGridLook kNoticeGridLook {2, 50, 40, false, true, 5}; // sgMyNoticeList
inline constexpr WorkspaceGridLook kCollectGridLook {2, 30, 40, false, true}; // sgSCJList
inline constexpr WorkspaceGridLook kTodoGridLook {2, 60, 40, true, true}; // sgDbsx
inline constexpr WorkspaceGridLook kDoneGridLook {2, 50, 40, false, true}; // sgYbsx

// Header (the header row, bold and centred), Number (column 0), Tick, Wrapped (a long title)
// or Plain (one line, left-aligned, at the top or vertically centred by the grid's look).
CellKind WorkspaceCellKind(const StringGrid& grid, const WorkspaceGridLook& look, int col, int row);

// True when the title of an item row is long enough to wrap.
bool TitleWraps(const StringGrid& grid, const WorkspaceGridLook& look, int row);

// The shared settings: row heights 40, the column widths given (the first one 47).
void PrepareWorkspaceGrid(StringGrid& grid, std::initializer_list<int> widths);

// Gives every item row the default height, or the look's wrapped height when its title wraps.
// Run after every fill.
void ApplyTitleWrap(StringGrid& grid, const WorkspaceGridLook& look);

} // namespace kx
