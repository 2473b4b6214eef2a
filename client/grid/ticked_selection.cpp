/*
 * Collects the ticked rows of a grid into one selection. Each row from TickedRows is turned into a
 * list index, then mapped to an item through the lookup, and rows with no item are skipped. The
 * ids are joined in row order, while type and lastIndex are taken from the last item found.
 */
#include "grid/ticked_selection.h"

#include "grid/check_column.h"
#include "grid/string_grid.h"
#include "service/service_commands.h"

namespace kx {

GbString TickedSelection::SelectionText() const
{
    if (Empty())
        return {};
    // Qualified so that it calls the namespace function and not this member.
    return kx::SelectionText(type, ids);
}

TickedSelection CollectTicked(const StringGrid& grid, const ItemLookup& lookup)
{
    TickedSelection selection;
    for (int row : TickedRows(grid)) {
        const int index = ItemIndexOfRow(row, grid.FixedRows());
        // An empty lookup maps nothing, so every row is skipped and the selection stays empty.
        const std::optional<ItemRef> item = lookup ? lookup(index) : std::nullopt;
        if (!item)
            continue;
        if (!selection.ids.empty())
            selection.ids += ',';
        selection.ids += std::to_string(item->id);
        selection.type = item->type;
        selection.lastIndex = index;
        ++selection.count;
    }
    return selection;
}

ItemLookup CollectListLookup(const std::vector<TCollect>& list, std::optional<int> type)
{
    return [&list, type](int index) -> std::optional<ItemRef> {
        if (index < 0 || index >= static_cast<int>(list.size()))
            return std::nullopt;
        const TCollect& entry = list[static_cast<std::size_t>(index)];
        // A fixed type overrides each entry's own, which is used only when no type was given.
        return ItemRef {entry.id, type.value_or(entry.type)};
    };
}

} // namespace kx
