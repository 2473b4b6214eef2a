#pragma once
// The favourites (getinfo_collect, and the reply of their delete): one record per favourite,
// each followed by "|", fields "^": item id, type, title, time.

#include "core/client_state.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kx {

class StringGrid;

// The columns of the favourites grid.
enum class CollectColumn { Number, Tick, Title, Category, Time };

// Reads a favourites reply. A reply shorter than 2 characters is an empty list; reading stops
// at the first empty record. Throws ReplyFormatError when a record lacks one of its four
// fields or its id or type is not a number.
std::vector<TCollect> ReadCollects(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate);

// "序号", "设置", "信息主题", "类型", "发布时间".
void InitCollectGridTitle(StringGrid& grid);
// Empties the grid to its captions and two rows.
void ResetCollectGrid(StringGrid& grid);
// Entry i in row i + 1: number, title, category, time; at least one item row. Every entry's
// row holds it, sent as a favourite (type 6), opening the page of its category's channel.
void FillCollectGrid(StringGrid& grid, const std::vector<TCollect>& list, const DateFormat& format);

} // namespace kx
