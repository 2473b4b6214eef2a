/*
 * Turns the service's stock-list and stock-search replies into entry lists and lays them into
 * string grids. ReadUserStocks splits a reply on '|' and pulls tagged fields out of each piece;
 * ReadStockInfo reads '^'-separated records into a list sized to the reply's elements and counts
 * how many it read. Both Fill functions empty their grid inside a GridUpdate scope, write the
 * header row and fill item rows through FillItemRows. They apply the title wrap only after that
 * scope has closed. ReadStockInfo's elements and parsed counts are meant to be passed unchanged as
 * FillStockInfoGrid's rows and parsed.
 */
#include "workspace/stock_list.h"

#include "core/item_type.h"
#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "service/date_text.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"
#include "workspace/workspace_grid_look.h"

#include <algorithm>
#include <cctype>

namespace kx {

namespace {

// An element shorter than this ends the reading of results in ReadStockInfo, and the elements
// after it are left as empty entries.
constexpr std::size_t kShortestResult = 8;

// Only the bytes 'A' to 'Z' change, so the result is exactly as long as the input and any offset
// found in it is valid in the original text, which TagText relies on.
std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The trimmed text between <tag> and </tag>, found without regard to letter case (`lower` is
// `text` in lower case); nothing when either tag is missing.
std::optional<std::string_view> TagText(
    std::string_view text, std::string_view lower, std::string_view tag)
{
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    const std::size_t start = lower.find(open);
    if (start == std::string_view::npos)
        return std::nullopt;
    // Worked example: for text "<ID> 7 </ID>" the open tag is found at 0 in the lower copy, so
    // from is 4 and the close tag is at 7; the three bytes " 7 " are cut from the original text
    // and trimmed to "7".
    const std::size_t from = start + open.size();
    // The close tag is searched only after the open tag, so a stray close tag before it is
    // ignored.
    const std::size_t end = lower.find(close, from);
    if (end == std::string_view::npos)
        return std::nullopt;
    return TrimView(text.substr(from, end - from));
}

void SetCaptions(StringGrid& grid, std::initializer_list<const char*> captions)
{
    // Captions go into row 0, one per column from column 0, converted from UTF-8 to the grid's GB
    // text.
    int col = 0;
    for (const char* caption : captions)
        grid.SetCell(col++, 0, Utf8ToGb(caption));
}

} // namespace

std::vector<TUserStock> ReadUserStocks(std::string_view reply)
{
    std::vector<TUserStock> list;
    // An empty reply gives no entries; any other reply gives one entry per '|'-separated piece, so
    // "a|b|" yields three, the last from the empty piece after the final bar.
    if (reply.empty())
        return list;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = reply.find('|', start);
        const std::string_view piece = reply.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        const GbString text = UnescapeField(piece);
        // The lowered copy is made from the unescaped piece itself, so the offsets TagText finds
        // in it match that text.
        const std::string lower = AsciiLower(text);
        TUserStock entry;
        if (auto id = TagText(text, lower, "id"))
            entry.id = ReplyInt(*id);
        if (auto code = TagText(text, lower, "stockcode"))
            entry.stockcode = GbString(*code);
        if (auto info = TagText(text, lower, "info"))
            entry.info = UnescapeField(*info);
        list.push_back(std::move(entry));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return list;
}

void InitStockGridTitle(StringGrid& grid) { SetCaptions(grid, {"序号", "提醒", "自选股"}); }

void FillStockGrid(StringGrid& grid, const std::vector<TUserStock>& list)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        // The row count is the entry count itself, not one more: with the header in row 0, the
        // trailing empty entry from the reply gets no row, and the floor of 2 keeps one item row
        // under the header even for an empty list.
        grid.SetRowCount(std::max<int>(static_cast<int>(list.size()), 2));
        InitStockGridTitle(grid);
        FillItemRows(
            grid, list,
            [](const TUserStock& stock, bool) {
                // Stock rows carry no page, so they open nothing in the browser.
                return RowItem {.id = stock.id, .type = ItemType::Stock, .page = std::nullopt};
            },
            [&](int row, const TUserStock& stock) {
                grid.SetCell(StockColumn::Number, row, std::to_string(row));
                grid.SetCell(StockColumn::Code, row, stock.stockcode);
            });
    }
    // Runs once the GridUpdate scope above has ended.
    ApplyTitleWrap(grid, kStockGridLook);
}

StockInfoRead ReadStockInfo(
    std::string_view reply, const std::function<DateTime(std::string_view)>& readDate)
{
    StockInfoRead read;
    // A reply of zero or one byte leaves elements and parsed at 0 and the list empty.
    if (reply.size() <= 1)
        return read;
    const ReplyRecords elements(reply);
    const int n = static_cast<int>(elements.Records().size());
    read.elements = n;
    // Every element gets a default entry, so a list index stays its row number minus one even
    // where reading stopped early.
    read.list.assign(static_cast<std::size_t>(n), TCollect {});
    FieldViews fields;
    // The condition i + 1 < n skips the final element: with n = 4 only elements 0 to 2 are read.
    for (int i = 0; i + 1 < n; ++i) {
        const std::string_view element = elements.Records()[static_cast<std::size_t>(i)];
        if (element.size() < kShortestResult)
            break;
        SplitDelimitedViews(element, '^', fields);
        if (fields.fields.size() < 4)
            throw ReplyFormatError("'" + std::string(element) + "' is not a valid search result");
        TCollect& entry = read.list[static_cast<std::size_t>(i)];
        entry.type = ReplyInt(fields.fields[0]);
        entry.id = ReplyInt(fields.fields[1]);
        entry.title = UnescapeField(fields.fields[2]);
        entry.time = readDate(UnescapeField(fields.fields[3]));
        // Counts only the results read in sequence before the loop stopped, so it is the index of
        // the last read entry plus one.
        read.parsed = i + 1;
    }
    return read;
}

void InitStockInfoGridTitle(StringGrid& grid)
{
    SetCaptions(grid, {"序号", "信息主题", "信息类别", "发生时间"});
}

void ClearStockInfoGrid(StringGrid& grid)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(2);
        InitStockInfoGridTitle(grid);
    }
    ApplyTitleWrap(grid, kStockInfoGridLook);
}

void FillStockInfoGrid(StringGrid& grid, const std::vector<TCollect>& list, int rows, int parsed,
    const DateFormat& format)
{
    {
        GridUpdate update(grid);
        grid.ClearCells();
        grid.SetRowCount(rows);
        InitStockInfoGridTitle(grid);
        // The extra count limits FillItemRows to the first parsed entries; a negative value is
        // clamped to 0.
        FillItemRows(
            grid, list,
            [](const TCollect& entry, bool shown) {
                return CollectItem(entry, std::nullopt, shown);
            },
            [&](int row, const TCollect& entry) {
                grid.SetCell(StockInfoColumn::Number, row, std::to_string(row));
                grid.SetCell(StockInfoColumn::Title, row, entry.title);
                grid.SetCell(StockInfoColumn::Category, row, ToGb(CategoryName(entry.type)));
                grid.SetCell(StockInfoColumn::Time, row, StandardDateTimeText(entry.time, format));
            },
            static_cast<std::size_t>(std::max(parsed, 0)));
    }
    ApplyTitleWrap(grid, kStockInfoGridLook);
}

} // namespace kx
