#pragma once
// Turning the ticked rows of a grid into the selection text of the service commands.

#include "core/client_state.h"
#include "text/gb_text.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kx {

class StringGrid;

// The item a grid row shows, with the type an action sends for it.
struct ItemRef {
    std::int32_t id = 0;
    std::int32_t type = 0;
};

// The item of a list index, or nothing when the list has no such entry.
using ItemLookup = std::function<std::optional<ItemRef>(int itemIndex)>;

struct TickedSelection {
    GbString ids; // the ticked items' ids in row order, joined by ","
    int type = 0; // the type to send: that of the last ticked item
    int count = 0; // ticked rows that have an item
    int lastIndex = -1; // list index of the last ticked item

    bool Empty() const { return count == 0; }
    // "type=" + type + "%26infoid=" + ids, or empty when nothing is ticked.
    GbString SelectionText() const;
};

// Walks the item rows of `grid` top to bottom and collects every ticked row's item through
// the grid's row-to-item mapping. A ticked row that shows no item of the list (a row left
// over from an earlier, longer list, or a filler row) is skipped.
TickedSelection CollectTicked(const StringGrid& grid, const ItemLookup& lookup);

// Lookups over the record lists of the user record. A fixed `type` is sent for every item;
// without one each record goes with its own type (search results).
ItemLookup CollectListLookup(const std::vector<TCollect>& list, std::optional<int> type);

} // namespace kx
