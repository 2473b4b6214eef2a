#pragma once
// The self-selected stocks and the information list of one stock.
//
// getinfo_userstock: one tagged record per stock, each followed by "|":
//   <id>ID</id><stockcode>TEXT</stockcode><info>TEXT</info>|
// with spaces and line breaks escaped ("kong", "huiche"). Every piece between the "|" (the
// empty one after the last included) is an entry; the grid shows one row per piece, at least
// one, so the closing empty piece never shows.
//
// getinfo_search for a stock: records "type^id^title^time" followed by "|", then one more
// "|"; the last element after the split is never a result.

#include "core/client_state.h"

#include <functional>
#include <string_view>
#include <vector>

namespace kx {

class StringGrid;

// The columns of the stock grid and of the stock information grid.
enum class StockColumn { Number, Tick, Code };
enum class StockInfoColumn { Number, Title, Category, Time };

// Reads a stock list reply. Tags are found without regard to letter case and their text is
// trimmed; a piece without the tags gives an entry with id 0 and empty texts. Throws
// ReplyFormatError when an id is given but is not a number.
std::vector<TUserStock> ReadUserStocks(std::string_view reply);

// "序号", "提醒", "自选股".
void InitStockGridTitle(StringGrid& grid);
// Empties the grid and lays the list in: as many rows as entries (at least the header and one
// item row), entry i in row i + 1 with its number and stock code; the tick column empty. Each
// entry's row holds it, sent as a stock (type 5).
void FillStockGrid(StringGrid& grid, const std::vector<TUserStock>& list);

struct StockInfoRead {
    std::vector<TCollect> list; // one entry per element; unread ones stay empty
    int elements = 0; // elements after the split, the header row included in the grid
    int parsed = 0; // results read before an element shorter than 8 bytes
};

// Reads the information list of a stock. A reply of at most one character gives no elements.
// Throws ReplyFormatError when a record lacks one of its four fields or its type or id is not
// a number.
StockInfoRead ReadStockInfo(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate);

// "序号", "信息主题", "信息类别", "发生时间".
void InitStockInfoGridTitle(StringGrid& grid);
// Empties the information grid down to its header and one empty row.
void ClearStockInfoGrid(StringGrid& grid);
// `rows` rows (the elements of the reply, header included); the first `parsed` results of the
// list in rows 1.. with number, title, category and time. Each row holds its entry, which opens
// the page of its category's channel when the row shows it.
void FillStockInfoGrid(StringGrid& grid, const std::vector<TCollect>& list, int rows, int parsed,
    const DateFormat& format);

} // namespace kx
