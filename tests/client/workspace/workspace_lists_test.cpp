// The workspace list readers against hand-made replies (tag case, trailing separators, short
// records, numbers that are not numbers), the grids they fill and the plan texts.
#include "core/configuration.h"
#include "grid/string_grid.h"
#include "items/search_reply.h"
#include "service/date_text.h"
#include "service/reply_text.h"
#include "workspace/collect_list.h"
#include "workspace/note_post.h"
#include "workspace/notice_list.h"
#include "workspace/stock_list.h"
#include "workspace/work_log_list.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kx {
namespace {

// Month, day and hour without leading zeros, so the expected grid and plan texts below read
// "2026-12-13 9:36:00" rather than a zero-padded form.
const DateFormat kDashes {"yyyy-M-d", "H:mm:ss"};

// The readers take the date parser as a callback; this one calls ParseReplyDate directly, so these
// tests need no loaded configuration.
DateTime ReadDate(std::string_view field) { return ParseReplyDate(field, 0); }

// The literals are UTF-8 source text while the readers and grids work on GbString, so expected
// values go in through Gb and come back out through Utf8 for comparison.
GbString Gb(const char* utf8) { return Utf8ToGb(utf8); }
std::string Utf8(const GbString& gb) { return GbToUtf8(gb); }

TEST(StockList, TagsPiecesAndRows)
{
    // One reply with the entries ReadUserStocks should return, in order, and the row count the
    // grid should have after filling, header row included.
    struct Case {
        const char* reply; // UTF-8
        std::vector<int> ids;
        std::vector<const char*> codes;
        int gridRows;
    };
    const Case cases[] = {
        // two records each closed by "|": the empty piece after the last one is an entry too,
        // and the grid shows exactly the two
        {"<id>1</id><stockcode>贵州茅台</stockcode><info>长期kong关注</info>|"
         "<id>2</id><stockcode>600036</stockcode><info></info>|",
            {1, 2, 0}, {"贵州茅台", "600036", ""}, 3},
        // tags in any letter case, text trimmed
        {"<ID> 7 </ID><StockCode> 000001 </STOCKCODE>|", {7, 0}, {"000001", ""}, 2},
        // a piece without tags: id 0, empty texts
        {"junk|<id>3</id><stockcode>x</stockcode>", {0, 3}, {"", "x"}, 2},
        // a missing closing tag counts as no tag
        {"<id>4</id><stockcode>y", {4}, {""}, 2},
        // nothing: an empty list, one empty item row
        {"", {}, {}, 2},
    };
    // Across the cases the grid keeps one header row plus one row fewer than the entries, but at
    // least one item row: 3 entries give 3 rows, while 1 or 0 entries give 2.
    for (const Case& c : cases) {
        const std::vector<TUserStock> list = ReadUserStocks(Gb(c.reply));
        ASSERT_EQ(list.size(), c.ids.size()) << c.reply;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].id, c.ids[i]) << c.reply;
            EXPECT_EQ(Utf8(list[i].stockcode), c.codes[i]) << c.reply;
        }
        // The grid starts with nine rows and a tick in row 2, so the checks prove that filling
        // both shrinks the grid and clears ticks left by an earlier fill.
        StringGrid grid(3, 1);
        grid.SetRowCount(9);
        grid.SetCell(StockColumn::Tick, 2, Gb("是"));
        FillStockGrid(grid, list);
        EXPECT_EQ(grid.RowCount(), c.gridRows) << c.reply;
        // Row 0 is the header; it gets its fixed title whatever the list holds, even when the list
        // is empty.
        EXPECT_EQ(Utf8(grid.Cell(StockColumn::Code, 0)), "自选股");
        for (int row = 1; row < grid.RowCount(); ++row) {
            EXPECT_TRUE(grid.Cell(StockColumn::Tick, row).empty()) << "ticks are cleared";
            // Guarded because an empty list still leaves one item row, which has no expected code
            // to compare against.
            if (row - 1 < static_cast<int>(c.codes.size())) {
                EXPECT_EQ(Utf8(grid.Cell(StockColumn::Code, row)), c.codes[row - 1]);
            }
        }
    }
    // the remark loses its escapes, spaces included
    const std::vector<TUserStock> remark
        = ReadUserStocks(Gb("<id>1</id><info>a kongb huichec</info>"));
    // The markers are replaced where they stand, so the literal space before the first one gives
    // two spaces in a row, and the second becomes a line break.
    EXPECT_EQ(remark[0].info, "a  b \r\nc");
}

TEST(StockList, AnIdThatIsNotANumberStopsTheLoad)
{
    // A bad id anywhere throws for the whole reply rather than skipping that record; an empty id
    // between tags also throws, whereas a missing tag gives id 0.
    EXPECT_THROW(ReadUserStocks("<id>1</id>|<id>x2</id>|"), ReplyFormatError);
    EXPECT_THROW(ReadUserStocks("<id></id>"), ReplyFormatError);
}

TEST(StockInfo, ElementsRowsAndEarlyStop)
{
    // records, each followed by "|", then one more "|"
    const GbString reply = Gb("1^2080351^招商银行kong公告^2026-12-16kong08:23:00|"
                              "0^2080404^登记日^2026-12-17kong11:00:00||");
    // elements counts the two records plus the empty piece before the final "|"; parsed counts the
    // records read; the list holds three entries, the last one left default.
    const StockInfoRead read = ReadStockInfo(reply, ReadDate);
    EXPECT_EQ(read.elements, 3);
    EXPECT_EQ(read.parsed, 2);
    ASSERT_EQ(read.list.size(), 3u);
    EXPECT_EQ(read.list[0].type, 1);
    EXPECT_EQ(read.list[0].id, 2080351);
    EXPECT_EQ(Utf8(read.list[0].title), "招商银行 公告");
    EXPECT_EQ(read.list[1].time, EncodeDateTime(2026, 12, 17, 11, 0, 0));

    StringGrid grid(4, 1);
    // Three rows result: the header plus the two parsed records. The category text is picked by
    // each record's type, here 1 and then 0.
    FillStockInfoGrid(grid, read.list, read.elements, read.parsed, kDashes);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Utf8(grid.Cell(StockInfoColumn::Category, 1)), "参考资讯");
    EXPECT_EQ(Utf8(grid.Cell(StockInfoColumn::Category, 2)), "投资日历");
    EXPECT_EQ(grid.Cell(StockInfoColumn::Time, 2), "2026-12-17 11:00:00");

    // an element shorter than 8 bytes ends the reading; later ones stay unread
    const StockInfoRead shortOne
        = ReadStockInfo("1^22^abc^2026-1-1|1^2^x|1^33^def^2026-1-2||", ReadDate);
    EXPECT_EQ(shortOne.elements, 4);
    EXPECT_EQ(shortOne.parsed, 1);
    // one character or nothing: no elements
    EXPECT_EQ(ReadStockInfo("|", ReadDate).elements, 0);
    EXPECT_EQ(ReadStockInfo("", ReadDate).elements, 0);
    // a record without its four fields, or a type that is not a number, is an error
    EXPECT_THROW(ReadStockInfo("1^2080351^title||", ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadStockInfo("x^2080351^title^2026-1-1||", ReadDate), ReplyFormatError);
}

TEST(NoticeList, ReadsRecordsAndRefusesShortOnes)
{
    const GbString full = Gb("5^1^2026-12-13kong09:36:00^1^1^2026-12-13kong09:36:00^2026-12-20^4^2^"
                             "中国kong人寿^2026-12-13kong09:38:56|");
    // Fields run id, type, remind time, then begin time as the sixth, end time, per, pernum, title
    // and a last time; the date-only end time reads as midnight.
    NoticeRead read = ReadNotices(full, ReadDate);
    ASSERT_EQ(read.list.size(), 1u);
    const TNotice& n = read.list[0];
    EXPECT_EQ(n.id, 5);
    EXPECT_EQ(n.type, 1);
    EXPECT_EQ(n.remindTime, EncodeDateTime(2026, 12, 13, 9, 36, 0));
    EXPECT_EQ(n.endTime, EncodeDateTime(2026, 12, 20));
    EXPECT_EQ(n.per, 4);
    EXPECT_EQ(n.pernum, 2);
    EXPECT_EQ(Utf8(n.title), "中国 人寿");

    struct Case {
        const char* reply;
        std::size_t entries;
        bool malformed;
    };
    // A short record does not merely drop out: it empties the whole list and sets malformed, even
    // when a good record came before it.
    const Case cases[] = {
        {"1^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1|2^0^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^"
         "b^2026-1-1|",
            2, false},
        // a record of six fields is read, the missing ones empty
        {"1^1^2026-1-1^1^0^2026-1-1|", 1, false},
        // fewer than six fields in any record empties the whole list
        {"1^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1|2^0^2026-1-1^1^0|", 0, true},
        // reading stops at the first empty record
        {"1^1^2026-1-1^1^0^2026-1-1^2026-1-2^0^1^a^2026-1-1||2^0^2026-1-1^1^0^2026-1-1|", 1, false},
        // shorter than three characters: nothing
        {"0|", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        read = ReadNotices(c.reply, ReadDate);
        EXPECT_EQ(read.list.size(), c.entries) << c.reply;
        EXPECT_EQ(read.malformed, c.malformed) << c.reply;
    }
    // A six-field record with no closing "|" is still read; per comes out 0 and the title empty.
    const NoticeRead six = ReadNotices("9^3^2026-1-1kong08:00:00^1^0^2026-1-1", ReadDate);
    ASSERT_EQ(six.list.size(), 1u);
    EXPECT_EQ(six.list[0].per, 0);
    EXPECT_TRUE(six.list[0].title.empty());
    // A non-numeric id throws instead of setting malformed, unlike a record that is too short.
    EXPECT_THROW(ReadNotices("x^1^2026-1-1^1^0^2026-1-1|", ReadDate), ReplyFormatError);
}

TEST(NoticeList, PlanTexts)
{
    TNotice notice;
    notice.beginTime = EncodeDateTime(2026, 12, 13, 9, 36, 0);
    notice.endTime = EncodeDateTime(2026, 12, 20);
    struct Case {
        int per, pernum, popup, sms;
        const char* plan;
    };
    // per picks the unit word that follows pernum (4 and 2 give the two-day text); an unknown per
    // such as 9 leaves the number with no unit; per 0 gives the one-time text whatever pernum is;
    // popup and sms choose which ways are named. The end date shows alone because it falls at
    // midnight.
    const Case cases[] = {
        {0, 3, 1, 1, "提醒一次"},
        {4, 1, 1, 1, "2026-12-13 9:36:00至2026-12-20期间,每1天以弹出和短信方式进行提醒"},
        {4, 2, 1, 0, "2026-12-13 9:36:00至2026-12-20期间,每2天以弹出方式进行提醒"},
        {6, 30, 0, 1, "2026-12-13 9:36:00至2026-12-20期间,每30分钟以短信方式进行提醒"},
        {1, 1, 1, 0, "2026-12-13 9:36:00至2026-12-20期间,每1年以弹出方式进行提醒"},
        {5, 2, 1, 0, "2026-12-13 9:36:00至2026-12-20期间,每2小时以弹出方式进行提醒"},
        {9, 2, 1, 0, "2026-12-13 9:36:00至2026-12-20期间,每2以弹出方式进行提醒"},
    };
    for (const Case& c : cases) {
        notice.per = c.per;
        notice.pernum = c.pernum;
        notice.popup = c.popup;
        notice.sms = c.sms;
        EXPECT_EQ(Utf8(PlanText(notice, kDashes)), c.plan);
    }
}

TEST(NoticeList, GridRows)
{
    StringGrid grid(6, 1);
    // The row count becomes the given count plus the header: 4 gives 5 rows and 1 gives 2, so an
    // earlier, longer size does not linger.
    ResetNoticeGrid(grid, 4);
    EXPECT_EQ(grid.RowCount(), 5) << "a longer previous list keeps its rows while loading";
    ResetNoticeGrid(grid, 1);
    EXPECT_EQ(grid.RowCount(), 2);
    std::vector<TNotice> list(1);
    list[0].title = Gb("一条");
    list[0].type = 9;
    // Type 9 picks its category text, and the plan column shows the same one-time text that
    // PlanText gives for per 0.
    FillNoticeGrid(grid, list, kDashes);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Utf8(grid.Cell(NoticeColumn::Category, 1)), "前瞻信息");
    EXPECT_EQ(Utf8(grid.Cell(NoticeColumn::Plan, 1)), "提醒一次");
    list.resize(3);
    FillNoticeGrid(grid, list, kDashes);
    EXPECT_EQ(grid.RowCount(), 4);
    // An empty list still leaves one item row, and its title cell is cleared of the earlier entry.
    FillNoticeGrid(grid, {}, kDashes);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_TRUE(grid.Cell(NoticeColumn::Title, 1).empty());
}

TEST(CollectList, ReadsUntilTheFirstEmptyRecord)
{
    const GbString reply = Gb("2080051^1^中国人寿kong回购^2026-12-13kong08:23:00|"
                              "2080050^9^工商银行^2026-12-13kong07:30:00|");
    // Fields are id, type, title and time. Unlike the stock grid, this grid shows one row per
    // entry: two entries give three rows.
    std::vector<TCollect> list = ReadCollects(reply, ReadDate);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 2080051);
    EXPECT_EQ(Utf8(list[0].title), "中国人寿 回购");
    EXPECT_EQ(list[1].type, 9);
    StringGrid grid(5, 1);
    FillCollectGrid(grid, list, kDashes);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(Utf8(grid.Cell(CollectColumn::Category, 2)), "前瞻信息");
    EXPECT_EQ(grid.Cell(CollectColumn::Time, 1), "2026-12-13 8:23:00");

    // The empty record after "||" ends the reading, so the record after it is dropped; a reply
    // without any "^" yields nothing at all, while a record with three fields or a non-numeric
    // type throws.
    EXPECT_EQ(ReadCollects("1^1^a^2026-1-1||2^1^b^2026-1-1|", ReadDate).size(), 1u);
    EXPECT_TRUE(ReadCollects("1", ReadDate).empty());
    EXPECT_THROW(ReadCollects("1^1^a|", ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadCollects("1^x^a^2026-1-1|", ReadDate), ReplyFormatError);
    FillCollectGrid(grid, {}, kDashes);
    EXPECT_EQ(grid.RowCount(), 2);
}

TEST(WorkLog, RowsFollowTheElements)
{
    // records each followed by "|", then one more "|": the grid shows every record once
    const GbString reply
        = Gb("1^整理kong资讯^3^2026-12-13kong17:00:00^2026-12-13kong09:38:50|"
             "2^关注数据huiche发布^3^2026-12-15kong09:30:00^2026-12-13kong09:38:50||");
    // Fields are id, title, kind, due time and made time; the final double "|" makes elements one
    // more than the two records.
    WorkLogRead read = ReadWorkLog(reply, ReadDate);
    ASSERT_EQ(read.list.size(), 2u);
    EXPECT_EQ(read.elements, 3);
    EXPECT_EQ(Utf8(read.list[0].title), "整理 资讯");
    EXPECT_EQ(Utf8(read.list[1].title), "关注数据\r\n发布");
    EXPECT_EQ(read.list[0].kind, 3);
    EXPECT_EQ(read.list[1].dueTime, EncodeDateTime(2026, 12, 15, 9, 30, 0));
    EXPECT_EQ(read.list[1].madeTime, EncodeDateTime(2026, 12, 13, 9, 38, 50));

    StringGrid grid(5, 1);
    // The grid gets elements minus one item rows plus the header, which is why the made and due
    // columns of row 1 hold the first record's fifth and fourth fields.
    FillWorkLogGrid(grid, read.list, read.elements, ItemType::Daiban, kDashes, kTodoGridLook);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(WorkLogColumn::MadeTime, 1), "2026-12-13 9:38:50"); // made
    EXPECT_EQ(grid.Cell(WorkLogColumn::DueTime, 1), "2026-12-13 17:00:00"); // due
    EXPECT_EQ(Utf8(grid.Cell(WorkLogColumn::Title, 0)), "信息主题");

    // a single closing "|" loses the last record from view
    read = ReadWorkLog("1^a^3^2026-1-1^2026-1-1|2^b^3^2026-1-1^2026-1-1|", ReadDate);
    EXPECT_EQ(read.list.size(), 2u);
    FillWorkLogGrid(grid, read.list, read.elements, ItemType::Daiban, kDashes, kTodoGridLook);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(Utf8(grid.Cell(WorkLogColumn::Title, 1)), "a");
    EXPECT_EQ(grid.Item(1), (RowItem {1, ItemType::Daiban, std::nullopt}))
        << "the row holds its entry, sent as a to-do";

    // An empty reply gives no entries, yet the grid keeps one blank item row, and the entry it
    // held from the previous fill is cleared.
    read = ReadWorkLog("", ReadDate);
    EXPECT_TRUE(read.list.empty());
    FillWorkLogGrid(grid, read.list, read.elements, ItemType::Daiban, kDashes, kTodoGridLook);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_TRUE(grid.Cell(WorkLogColumn::Title, 1).empty());
    EXPECT_FALSE(grid.Item(1)) << "a row past the list holds no entry of an earlier one";
    // Four fields instead of five, or a non-numeric id, make the reader throw.
    EXPECT_THROW(ReadWorkLog("1^a^3^2026-1-1||", ReadDate), ReplyFormatError);
    EXPECT_THROW(ReadWorkLog("z^a^3^2026-1-1^2026-1-1||", ReadDate), ReplyFormatError);
}

TEST(WorkspaceGrids, LongTitlesWrapInTallerRows)
{
    // Rows are sized by title length: 27 bytes keeps 40 pixels and 28 bytes gets 50. The later
    // checks pass the column first and the row second.
    StringGrid grid(4, 1);
    StockInfoRead read;
    read.elements = 3;
    read.parsed = 2;
    read.list.resize(3);
    read.list[0].title = std::string(27, 'a');
    read.list[1].title = std::string(28, 'b');
    FillStockInfoGrid(grid, read.list, read.elements, read.parsed, kDashes);
    EXPECT_EQ(grid.RowHeight(1), 40);
    EXPECT_EQ(grid.RowHeight(2), 50) << "Adsg wraps titles over 27 bytes in 50-pixel rows";
    EXPECT_EQ(WorkspaceCellKind(grid, kStockInfoGridLook, 1, 2), CellKind::Wrapped);
    EXPECT_EQ(WorkspaceCellKind(grid, kStockInfoGridLook, 1, 1), CellKind::Plain);
    // On the same grid, column 0 draws as a number, column 1 of the stock look as a tick, and row
    // 0 as the header.
    EXPECT_EQ(WorkspaceCellKind(grid, kStockInfoGridLook, 0, 1), CellKind::Number);
    EXPECT_EQ(WorkspaceCellKind(grid, kStockGridLook, 1, 1), CellKind::Tick);
    EXPECT_EQ(WorkspaceCellKind(grid, kStockInfoGridLook, 1, 0), CellKind::Header);
}

TEST(WorkspaceDates, MidnightShowsTheDateAlone)
{
    // Exactly midnight prints only the date; one second later prints the time too, with its hour
    // unpadded as "0:00:01".
    EXPECT_EQ(StandardDateTimeText(EncodeDateTime(2026, 1, 2), kDashes), "2026-1-2");
    EXPECT_EQ(
        StandardDateTimeText(EncodeDateTime(2026, 1, 2, 0, 0, 1), kDashes), "2026-1-2 0:00:01");
}

// The same replies read under the date formats of several desktops: the service's dates are
// its own fixed form, and a note's time is built from the numbers typed.
TEST(WorkspaceDates, ServiceDatesReadTheSameUnderEveryDesktopLocale)
{
    const DateTime remind = EncodeDateTime(2026, 12, 3, 10, 30, 0);
    const DateTime endDay = EncodeDateTime(2026, 12, 10);
    const DateTime made = EncodeDateTime(2026, 11, 4, 8, 5, 9);
    for (const char* name : {"C", "zh_CN", "en_US", "en_GB", "de_DE", "ja_JP"}) {
        SCOPED_TRACE(name);
        // The paths point nowhere, so the loaded date format comes only from the locale passed in
        // through MachineFacts, and state.ReplyDate then parses every field in the loop.
        TDe state;
        state.appDir = "/nonexistent/";
        state.configPath = "/nonexistent/config/config.ini";
        LoadConfiguration(
            state, MachineFacts {DateFormatOf(QLocale(QString::fromLatin1(name))), {}});
        const auto read = [&state](std::string_view field) { return state.ReplyDate(field); };

        std::vector<TCollect> found;
        // Two records followed by "||" give three entries, as in the other readers; a date-only
        // field reads as midnight.
        ReadSearchReply("0^1021^a^2026-12-03kong10:30:00|1^1022^b^2026-12-10||", found, read);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0].time, remind);
        EXPECT_EQ(found[1].time, endDay);

        const StockInfoRead info = ReadStockInfo("0^1021^abc^2026-12-03kong10:30:00||", read);
        ASSERT_EQ(info.parsed, 1);
        EXPECT_EQ(info.list[0].time, remind);
        // shown the desktop's way, its own words (時, 分, 秒) included
        StringGrid grid(4, 1);
        FillStockInfoGrid(grid, info.list, info.elements, info.parsed, state.dateFormat);
        // Display follows the desktop's short date and long time, while reading, as the other
        // checks in this loop show, does not.
        EXPECT_EQ(Utf8(grid.Cell(StockInfoColumn::Time, 1)),
            FormatDateTime(remind, state.dateFormat.shortDate + " " + state.dateFormat.longTime));

        const std::vector<TCollect> favourites
            = ReadCollects("1021^0^abc^2026-11-04kong08:05:09|", read);
        ASSERT_EQ(favourites.size(), 1u);
        EXPECT_EQ(favourites[0].time, made);

        const NoticeRead notices = ReadNotices("5^1^2026-12-03kong10:30:00^1^0^2026-12-03kong10:30:"
                                               "00^2026-12-10^4^2^t^2026-11-04kong08:05:09|",
            read);
        ASSERT_EQ(notices.list.size(), 1u);
        EXPECT_EQ(notices.list[0].remindTime, remind);
        EXPECT_EQ(notices.list[0].beginTime, remind);
        EXPECT_EQ(notices.list[0].endTime, endDay);

        const WorkLogRead todo
            = ReadWorkLog("7^t^3^2026-12-03kong10:30:00^2026-11-04kong08:05:09||", read);
        ASSERT_EQ(todo.list.size(), 1u);
        EXPECT_EQ(todo.list[0].dueTime, remind);
        EXPECT_EQ(todo.list[0].madeTime, made);

        EXPECT_EQ(state.ReplyDate("2026-12-10"), endDay) << "an account date of the login reply";
        // NoteTime adds the typed hour and minute to the day, and ServiceDateTimeText writes the
        // service's zero-padded form whatever the locale.
        EXPECT_EQ(NoteTime(EncodeDateTime(2026, 12, 3), 10, 30), remind);
        EXPECT_EQ(ServiceDateTimeText(remind), "2026-12-03 10:30:00");
    }
}

} // namespace
} // namespace kx
