// Reading search replies and laying them into the search grid.
#include "grid/search_results.h"
#include "grid/string_grid.h"
#include "service/reply_text.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Date reader handed to ReadSearchReply: it turns "kong" into a space, parses with a fixed format,
// and returns -1 when parsing fails.
DateTime ReadDate(std::string_view field)
{
    DateTime value = 0;
    if (!TryReadDateTime(
            ReplaceAll(field, "kong", " "), DateFormat {"yyyy-MM-dd", "HH:mm:ss"}, 0, value))
        return -1;
    return value;
}

TEST(SearchReply, ReadsRecordsAndNeverTheLastElement)
{
    // as the service writes it: every record ends in "|", one more "|" closes the list
    const GbString reply = Utf8ToGb("1^1021^央行kong降准^2012-03-05kong09:30:00|"
                                    "9^2044^前瞻^2012-04-01kong00:00:00||");
    std::vector<TCollect> list;
    // The closing "||" leaves an empty third element, which is never read. So elements is 3,
    // parsed is 2, and list[2] stays default, with id 0.
    const SearchReadResult read = ReadSearchReply(reply, list, ReadDate);
    EXPECT_FALSE(read.noData);
    EXPECT_EQ(read.elements, 3);
    EXPECT_EQ(read.parsed, 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].type, 1);
    EXPECT_EQ(list[0].id, 1021);
    // "kong" inside a title is also turned back into a space.
    EXPECT_EQ(GbToUtf8(list[0].title), "央行 降准");
    EXPECT_EQ(list[0].time, EncodeDateTime(2012, 3, 5, 9, 30, 0));
    EXPECT_EQ(list[1].type, 9);
    EXPECT_EQ(list[2].id, 0);

    StringGrid grid(5, 1);
    // The grid grows from 1 row to the 3 elements with the header kept in row 0. Times follow the
    // format passed in, so 9:30 on 2012-03-05 shows as "2012/3/5 9:30:00".
    FillSearchGrid(grid, list, read, DateFormat {"yyyy/M/d", "H:mm:ss"});
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(GbToUtf8(grid.Cell(2, 0)), "信息主题");
    EXPECT_EQ(grid.Cell(0, 1), "1");
    EXPECT_EQ(GbToUtf8(grid.Cell(2, 1)), "央行 降准");
    EXPECT_EQ(GbToUtf8(grid.Cell(3, 1)), "参考资讯");
    EXPECT_EQ(grid.Cell(4, 1), "2012/3/5 9:30:00");
    EXPECT_EQ(GbToUtf8(grid.Cell(3, 2)), "前瞻信息");
}

TEST(SearchReply, ShortRepliesAndEarlyStops)
{
    std::vector<TCollect> list;
    // Replies this short are reported as no data, not as format errors.
    EXPECT_TRUE(ReadSearchReply("", list, ReadDate).noData);
    EXPECT_TRUE(ReadSearchReply("x", list, ReadDate).noData);

    // an element shorter than 2 characters stops the reading; later entries stay empty
    const SearchReadResult read
        = ReadSearchReply("1^5^a^2012-01-01|x|0^6^b^2012-01-02||", list, ReadDate);
    EXPECT_EQ(read.elements, 4);
    EXPECT_EQ(read.parsed, 1);
    EXPECT_EQ(list[2].id, 0);

    StringGrid grid(5, 1);
    FillSearchGrid(grid, list, read, DateFormat {});
    EXPECT_EQ(grid.RowCount(), 4);
    // Row 3, which shows entry 2, is laid out with an empty title.
    EXPECT_TRUE(grid.Cell(2, 3).empty());
}

TEST(SearchReply, NonNumericTypeOrIdEndsTheSearch)
{
    std::vector<TCollect> list;
    // A non-numeric type or id, or a record with fewer than four fields, throws ReplyFormatError
    // instead of returning.
    EXPECT_THROW(ReadSearchReply("x^5^a^2012-01-01|zz", list, ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadSearchReply("1^five^a^2012-01-01|zz", list, ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadSearchReply("1^5|zz", list, ReadDate), ReplyFormatError);
}

TEST(SearchReply, CategoryPages)
{
    // Only the four channel categories map to a channel. Any other text, including an empty one,
    // gives nullopt.
    EXPECT_EQ(SearchPageChannel(QStringLiteral("参考资讯")), ChannelKind::ckzx);
    EXPECT_EQ(SearchPageChannel(QStringLiteral("精彩回顾")), ChannelKind::jchg);
    EXPECT_EQ(SearchPageChannel(QStringLiteral("投资日历")), ChannelKind::tzrl);
    EXPECT_EQ(SearchPageChannel(QStringLiteral("前瞻信息")), ChannelKind::qzxx);
    EXPECT_EQ(SearchPageChannel(QStringLiteral("自选股")), std::nullopt);
    EXPECT_EQ(SearchPageChannel(QString()), std::nullopt);
}

} // namespace
} // namespace kx
