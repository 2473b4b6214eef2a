#pragma once
// Reading a getinfo_search reply into the result list and filling the search grid.
//
// Reply: records "|" (one more "|" closes the list), fields "^": type, id, title, time. The
// last element after the split is never a result.

#include "core/client_state.h"
#include "grid/row_item.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kx {

class StringGrid;

// The columns of the search grid.
enum class SearchColumn { Number, Tick, Title, Category, Time };

struct SearchReadResult {
    bool noData = false; // the reply had fewer than 2 characters
    int elements = 0; // elements after the split (listCount)
    int parsed = 0; // results read before an early stop
};

// Reads the trimmed reply into `list` (resized to the number of elements); entries after an
// element shorter than 2 characters stay empty. Throws ReplyFormatError when a record's type
// or id is not a decimal integer or a record lacks one of its four fields.
SearchReadResult ReadSearchReply(std::string_view reply, std::vector<TCollect>& list,
    const std::function<DateTime(std::string_view)>& readDate);

// The header captions: "序号", "提醒", "信息主题", "信息类别", "发生时间".
void InitSearchGridTitle(StringGrid& grid);

// Lays the results into the grid: row count = elements (the header and elements - 1 result
// rows), row i + 1 = result i (number, empty tick, title, category, time). Rows of results
// never read stay empty. Every result row holds its result, sent with the result's own type;
// a read result opens the page of its category's channel (PageChannelOf).
// The item of a TCollect row (a search result, a favourite, a stock's information): sent as
// `sendAs`, or as the entry's own type without one; its content page is its category's when
// `opensPage` (a row that shows the entry), none otherwise.
RowItem CollectItem(const TCollect& entry, std::optional<ItemType> sendAs, bool opensPage);

void FillSearchGrid(StringGrid& grid, const std::vector<TCollect>& list,
    const SearchReadResult& read, const DateFormat& format);

} // namespace kx
