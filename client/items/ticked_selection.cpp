#include "items/ticked_selection.h"

#include "grid/check_column.h"
#include "grid/string_grid.h"
#include "service/service_commands.h"

namespace kx {

GbString TickedSelection::SelectionText() const
{
    if (Empty())
        return {};
    return kx::SelectionText(type, ids);
}

TickedSelection CollectTicked(const StringGrid& grid)
{
    TickedSelection selection;
    for (int row : TickedRows(grid)) {
        const std::optional<RowItem> item = grid.Item(row);
        if (!item || !item->type)
            continue;
        if (!selection.ids.empty())
            selection.ids += ',';
        selection.ids += std::to_string(item->id);
        selection.type = static_cast<int>(*item->type);
        selection.lastIndex = ItemIndexOfRow(row, grid.FixedRows());
        ++selection.count;
    }
    return selection;
}

} // namespace kx
