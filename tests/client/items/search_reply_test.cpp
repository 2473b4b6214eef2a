// Reading search replies and laying them into the search grid.
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "service/reply_text.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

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
    const SearchReadResult read = ReadSearchReply(reply, list, ReadDate);
    EXPECT_FALSE(read.noData);
    EXPECT_EQ(read.elements, 3);
    EXPECT_EQ(read.parsed, 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].type, 1);
    EXPECT_EQ(list[0].id, 1021);
    EXPECT_EQ(GbToUtf8(list[0].title), "央行 降准");
    EXPECT_EQ(list[0].time, EncodeDateTime(2012, 3, 5, 9, 30, 0));
    EXPECT_EQ(list[1].type, 9);
    EXPECT_EQ(list[2].id, 0);

    StringGrid grid(5, 1);
    FillSearchGrid(grid, list, read, DateFormat {"yyyy/M/d", "H:mm:ss"});
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Title, 0)), "信息主题");
    EXPECT_EQ(grid.Cell(SearchColumn::Number, 1), "1");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Title, 1)), "央行 降准");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Category, 1)), "参考资讯");
    EXPECT_EQ(grid.Cell(SearchColumn::Time, 1), "2012/3/5 9:30:00");
    EXPECT_EQ(GbToUtf8(grid.Cell(SearchColumn::Category, 2)), "前瞻信息");
    // each result row holds its result, sent with its own type and opening its category's page
    EXPECT_EQ(grid.Item(1), (RowItem {1021, ItemType::Ckzx, ChannelKind::ckzx}));
    EXPECT_EQ(grid.Item(2)->page, ChannelKind::qzxx);
    EXPECT_FALSE(grid.Item(0)) << "the header row holds no item";
}

TEST(SearchReply, ShortRepliesAndEarlyStops)
{
    std::vector<TCollect> list;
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
    EXPECT_TRUE(grid.Cell(SearchColumn::Title, 3).empty());
    // a result never read still has its row, but opens no page
    ASSERT_TRUE(grid.Item(3));
    EXPECT_EQ(grid.Item(3)->id, 0);
    EXPECT_FALSE(grid.Item(3)->page);
    EXPECT_TRUE(grid.Item(1)->page);
}

TEST(SearchReply, NonNumericTypeOrIdEndsTheSearch)
{
    std::vector<TCollect> list;
    EXPECT_THROW(ReadSearchReply("x^5^a^2012-01-01|zz", list, ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadSearchReply("1^five^a^2012-01-01|zz", list, ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadSearchReply("1^5|zz", list, ReadDate), ReplyFormatError);
}

TEST(SearchReply, CategoryPages)
{
    // The page of a type is the channel its category caption names.
    const struct {
        int type;
        std::optional<ChannelKind> page;
    } cases[] = {
        {0, ChannelKind::tzrl}, // 投资日历
        {1, ChannelKind::ckzx}, // 参考资讯
        {2, std::nullopt}, // 机构选股
        {5, std::nullopt}, // 自选股
        {7, std::nullopt}, // 我的查询
        {8, ChannelKind::qzxx}, // 前瞻信息
        {9, ChannelKind::qzxx}, // 前瞻信息
        {-1, std::nullopt},
        {10, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageChannelOf(c.type), c.page) << c.type;
}

} // namespace
} // namespace kx
