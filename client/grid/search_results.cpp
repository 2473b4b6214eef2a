/*
 * Reads a search reply into a TCollect list and shows it in a StringGrid under a five-column
 * caption row. It also maps a result's category text to the channel whose page it opens. The fill
 * trusts the counts that the read returns: elements sizes the grid, and parsed limits how many
 * rows are written.
 */
#include "grid/search_results.h"

#include "grid/item_type.h"
#include "grid/string_grid.h"
#include "service/gb_qstring.h"
#include "service/reply_text.h"

namespace kx {

SearchReadResult ReadSearchReply(std::string_view reply, std::vector<TCollect>& list,
    const std::function<DateTime(std::string_view)>& readDate)
{
    SearchReadResult result;
    // A reply under two bytes counts as no data; elements and parsed stay 0.
    if (reply.size() < 2) {
        result.noData = true;
        return result;
    }
    const ReplyRecords elements(reply);
    const int n = static_cast<int>(elements.Records().size());
    result.elements = n;
    // The list gets one default entry per record, so entries after the last parsed one stay
    // default.
    list.assign(static_cast<std::size_t>(n), TCollect {});
    FieldViews fields;
    // The last record is never read as a result, and the loop stops at the first record under two
    // bytes.
    for (int i = 0; i + 1 < n; ++i) {
        const std::string_view element = elements.Records()[static_cast<std::size_t>(i)];
        if (element.size() < 2)
            break;
        SplitDelimitedViews(element, '^', fields);
        // A result with fewer than four fields aborts the whole read; the entries already filled
        // stay in the list.
        if (fields.fields.size() < 4)
            throw ReplyFormatError("search result without its four fields");
        TCollect& entry = list[static_cast<std::size_t>(i)];
        entry.type = ReplyInt(fields.fields[0]);
        entry.id = ReplyInt(fields.fields[1]);
        entry.title = UnescapeField(fields.fields[2]);
        entry.time = readDate(UnescapeField(fields.fields[3]));
        entry.info.clear();
        entry.mark = false;
        // parsed counts the leading run of entries read, so the fill knows how many entries hold
        // data.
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

void FillSearchGrid(StringGrid& grid, const std::vector<TCollect>& list,
    const SearchReadResult& read, const DateFormat& format)
{
    grid.BeginUpdate();
    // The row count includes the caption row, so 3 records give the caption plus 2 result rows,
    // matching the at most 2 parsed results.
    grid.SetRowCount(read.elements);
    InitSearchGridTitle(grid);
    const std::string pattern = format.shortDate + " " + format.longTime;
    for (int i = 0; i < read.parsed && i < static_cast<int>(list.size()); ++i) {
        const TCollect& entry = list[static_cast<std::size_t>(i)];
        const int row = i + 1;
        grid.SetCell(0, row, std::to_string(i + 1));
        grid.SetCell(1, row, {});
        grid.SetCell(2, row, entry.title);
        // A type outside the known categories shows an empty cell.
        grid.SetCell(3, row, ToGb(CategoryName(entry.type)));
        grid.SetCell(4, row, Utf8ToGb(FormatDateTime(entry.time, pattern)));
    }
    grid.EndUpdate();
}

// Only these four category texts open a page; any other category, including an empty one, opens
// none.
std::optional<ChannelKind> SearchPageChannel(const QString& category)
{
    if (category == QStringLiteral("参考资讯"))
        return ChannelKind::ckzx;
    if (category == QStringLiteral("精彩回顾"))
        return ChannelKind::jchg;
    if (category == QStringLiteral("投资日历"))
        return ChannelKind::tzrl;
    if (category == QStringLiteral("前瞻信息"))
        return ChannelKind::qzxx;
    return std::nullopt;
}

} // namespace kx
