/*
 * Turns an item type number into its entry in categoryNames as a QString, or an empty string for
 * any number outside 0 to kItemTypeCount - 1.
 */
#include "grid/item_type.h"

#include "core/client_state.h"

namespace kx {

QString CategoryName(int itemType)
{
    if (itemType < 0 || itemType >= kItemTypeCount)
        return {};
    return QString::fromUtf8(categoryNames[static_cast<std::size_t>(itemType)]);
}

} // namespace kx
