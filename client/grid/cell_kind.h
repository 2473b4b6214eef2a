#pragma once
// The kinds of cells the item grids paint (cell_delegate.h); each grid decides from the cell
// alone which kind a cell is.

namespace kx {

enum class CellKind {
    Header, // a header-row cell: one line, centred
    Number, // the row number: one line, centred
    Tick, // the tick picture, centred on the grid background
    Wrapped, // a long title: word-wrapped from the top
    Highlighted, // the channel grids' highlighted title: selection colour, one line at (2, 8)
    Picture, // the cell's picture (the read mark), centred on the grid background
    Plain, // one line, left-aligned
};

} // namespace kx
