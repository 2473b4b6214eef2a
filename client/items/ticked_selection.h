#pragma once
// Turning the ticked rows of a grid into the selection text of the service commands.

#include "text/gb_text.h"

namespace kx {

class StringGrid;

struct TickedSelection {
    GbString ids; // the ticked items' ids in row order, joined by ","
    int type = 0; // the type to send: that of the last ticked item
    int count = 0; // ticked rows that have an item
    int lastIndex = -1; // list index of the last ticked item

    bool Empty() const { return count == 0; }
    // "type=" + type + "%26infoid=" + ids, or empty when nothing is ticked.
    GbString SelectionText() const;
};

// Walks the item rows of `grid` top to bottom and collects the item of every ticked row. A
// ticked row that shows no item (a row left over from an earlier, longer list, or a filler
// row), or whose item has no type to send, is skipped.
TickedSelection CollectTicked(const StringGrid& grid);

} // namespace kx
