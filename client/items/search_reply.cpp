/*
 * Reads a search reply into TCollect entries and shows them in the five-column search grid.
 * ReadSearchReply splits the reply into records and each record into '^' fields (type, id, title,
 * time), counting both the records and the entries it parsed. FillSearchGrid sizes the grid from
 * the record count, writes the captions on row 0 and fills one row for each parsed entry through
 * FillItemRows. The RowItem behind each row comes from CollectItem.
 */
#include "items/search_reply.h"

#include "core/item_type.h"
#include "grid/grid_update.h"
#include "grid/item_rows.h"
#include "grid/string_grid.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"

#include <algorithm>

namespace kx {

SearchReadResult ReadSearchReply(std::string_view reply, std::vector<TCollect>& list,
    const std::function<DateTime(std::string_view)>& readDate)
{
    SearchReadResult result;
    // A reply shorter than two characters counts as no data, and list is left untouched.
    if (reply.size() < 2) {
        result.noData = true;
        return result;
    }
    const ReplyRecords elements(reply);
    const int n = static_cast<int>(elements.Records().size());
    result.elements = n;
    // list gets one default entry per record, so an entry that is not parsed keeps its defaults.
    list.assign(static_cast<std::size_t>(n), TCollect {});
    FieldViews fields;
    // The loop stops before the last record and at the first record shorter than two characters;
    // parsed counts the entries filled so far, so a short record ends reading without an error.
    for (int i = 0; i + 1 < n; ++i) {
        const std::string_view element = elements.Records()[static_cast<std::size_t>(i)];
        if (element.size() < 2)
            break;
        SplitDelimitedViews(element, '^', fields);
        // Fewer than four fields throws, and the entries read before it stay filled in list.
        if (fields.fields.size() < 4)
            throw ReplyFormatError("search result without its four fields");
        TCollect& entry = list[static_cast<std::size_t>(i)];
        entry.type = ReplyInt(fields.fields[0]);
        entry.id = ReplyInt(fields.fields[1]);
        entry.title = UnescapeField(fields.fields[2]);
        // The caller's readDate parses the unescaped time text, so the caller chooses the date
        // format.
        entry.time = readDate(UnescapeField(fields.fields[3]));
        entry.info.clear();
        entry.mark = false;
        result.parsed = i + 1;
    }
    return result;
}

void InitSearchGridTitle(StringGrid& grid)
{
    static const char* const kCaptions[] = {"序号", "提醒", "信息主题", "信息类别", "发生时间"};
    for (int col = 0; col < 5; ++col)
        grid.SetCell(col, 0, Utf8ToGb(kCaptions[col]));
}

RowItem CollectItem(const TCollect& entry, std::optional<ItemType> sendAs, bool opensPage)
{
    // sendAs, when given, replaces the stored type; a page channel is set only when opensPage is
    // true.
    return RowItem {.id = entry.id,
        .type = sendAs.value_or(static_cast<ItemType>(entry.type)),
        .page = opensPage ? PageChannelOf(entry.type) : std::nullopt};
}

void FillSearchGrid(StringGrid& grid, const std::vector<TCollect>& list,
    const SearchReadResult& read, const DateFormat& format)
{
    GridUpdate update(grid);
    // The grid gets one row per record, with row 0 holding the captions.
    grid.SetRowCount(read.elements);
    InitSearchGridTitle(grid);
    const std::string pattern = format.shortDate + " " + format.longTime;
    FillItemRows(
        grid, list,
        [](const TCollect& entry, bool shown) { return CollectItem(entry, std::nullopt, shown); },
        [&](int row, const TCollect& entry) {
            grid.SetCell(SearchColumn::Number, row, std::to_string(row));
            grid.SetCell(SearchColumn::Tick, row, {});
            grid.SetCell(SearchColumn::Title, row, entry.title);
            grid.SetCell(SearchColumn::Category, row, ToGb(CategoryName(entry.type)));
            grid.SetCell(SearchColumn::Time, row, Utf8ToGb(FormatDateTime(entry.time, pattern)));
        },
        static_cast<std::size_t>(std::max(read.parsed, 0)));
}

} // namespace kx
