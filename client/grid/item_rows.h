#pragma once
// Laying a list into the item rows of a grid, the loop every list fill shares.

#include "grid/row_item.h"
#include "grid/string_grid.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace kx {

// Entry i of `entries` belongs to item row i (grid row FixedRows() + i), as far as the grid
// has rows; call it after the row count is set. Every item row gets its item:
// `itemOf(entry, shown)` for a row with an entry, none for a row without one. The first
// `shown` entries are shown: `fill(row, entry)` writes their cells. Rows past them keep their
// cells (an entry the list read but does not show still has its row and its item).
template <typename Entry, typename ItemOf, typename Fill>
void FillItemRows(StringGrid& grid, const std::vector<Entry>& entries, ItemOf itemOf, Fill fill,
    std::size_t shown = std::numeric_limits<std::size_t>::max())
{
    const int first = grid.FixedRows();
    for (int row = first; row < grid.RowCount(); ++row) {
        const auto i = static_cast<std::size_t>(row - first);
        if (i >= entries.size()) {
            grid.SetItem(row, std::nullopt);
            continue;
        }
        const bool isShown = i < shown;
        grid.SetItem(row, itemOf(entries[i], isShown));
        if (isShown)
            fill(row, entries[i]);
    }
}

} // namespace kx
