/*
 * Maps item-type numbers to their category captions, taken from categoryNames, and to the channel
 * whose content page an item opens.
 */
#include "core/item_type.h"

#include "core/client_state.h"

namespace kx {

QString CategoryName(int itemType)
{
    // Guards the array index: -1 or 10 yields an empty QString instead of reading outside the
    // table.
    if (itemType < 0 || itemType >= kItemTypeCount)
        return {};
    return QString::fromUtf8(categoryNames[static_cast<std::size_t>(itemType)]);
}

std::optional<ChannelKind> PageChannelOf(int itemType)
{
    switch (itemType) {
    case static_cast<int>(ItemType::Tzrl):
        return ChannelKind::tzrl;
    case static_cast<int>(ItemType::Ckzx):
        return ChannelKind::ckzx;
    case static_cast<int>(ItemType::SearchHit): // captioned 前瞻信息 like Qzxx
    case static_cast<int>(ItemType::Qzxx):
        return ChannelKind::qzxx;
    default:
        return std::nullopt;
    }
}

} // namespace kx
