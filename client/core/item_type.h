#pragma once
// Item types: the number the service takes in "type=" parameters and that picks the
// category caption of a row and the channel of the item's content page.

#include "service/channel_kind.h"

#include <QString>

#include <optional>

namespace kx {

enum class ItemType : int {
    Tzrl = 0, // investment-calendar items of a day
    Ckzx = 1, // reference-information items of a day
    Jgxg = 2, // not used by any list of the client
    Daiban = 3, // to-do entries
    Yiban = 4, // done entries
    Stock = 5, // self-selected stocks
    Favourite = 6, // favourites
    Notice = 7, // a reminder itself, when an existing reminder is changed
    SearchHit = 8, // search results; actions send each result's own type
    Qzxx = 9, // monthly forward-looking items
};

inline constexpr int kItemTypeCount = 10;

// The category caption of a type (categoryNames); empty outside 0..9.
QString CategoryName(int itemType);

// The channel whose content page an item of this type opens, by its category: 投资日历 (0),
// 参考资讯 (1), 前瞻信息 (8 and 9); none for every other type. No type opens 精彩回顾.
std::optional<ChannelKind> PageChannelOf(int itemType);

} // namespace kx
