#pragma once
// What the rows of an item grid stand for: the item behind each row, and the list the grid
// shows as a whole.

#include "core/item_type.h"
#include "service/channel_kind.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kx {

// The item a grid row shows. The row keeps it from the fill on, so that a click, a tick or a
// page finds its item without going back to the list it came from.
struct RowItem {
    std::int32_t id = 0;
    // The type the tick actions send for it (the list's own, or for search results the
    // result's own); none: its list has no tick actions.
    std::optional<ItemType> type;
    // The channel whose content page it opens; none: it opens no content page.
    std::optional<ChannelKind> page;

    friend bool operator==(const RowItem&, const RowItem&) = default;
};

// The list a grid shows.
struct ListSource {
    static constexpr int kNoList = -1;
    // The day (yyyymmdd) or month (yyyymm) of a dated list, 0 for the one undated list;
    // kNoList: the grid shows no list (its load failed, or it was never filled).
    int key = kNoList;
    // When the offline copy the list was read from was fetched; empty for a list the service
    // sent.
    QString offlineSince;

    friend bool operator==(const ListSource&, const ListSource&) = default;
};

} // namespace kx
