// Every reply read back the way the client reads it: each record shown exactly once, with its
// fields intact, whatever the text holds.

#include "client_reader.h"
#include "gb_text.h"
#include "replies.h"
#include "reply_writer.h"

#include <gtest/gtest.h>

using namespace kx::standin;
using kx::GbToUtf8;
using kx::Utf8ToGb;

namespace {

// Every row in these tests is stamped with this one fixed time, so the expected formatted times
// below can be constants that do not depend on the clock.
const WallTime kTime = MakeWallTime({2026, 5, 1}, 9, 30);

// Titles that would break a careless reply: separators, spaces, line breaks, a leading quote
// and a GBK character whose second byte is '|'.
std::vector<std::string> AwkwardTitles()
{
    // Rows take their title by index, so no loop below asks for more rows than the six titles
    // here.
    return {"贵州茅台 年报", "第一行\r\n第二行", "a^b|c", "\"引号开头", GbToUtf8("\x81\x7C") + "尾",
        "普通标题"};
}

// Replies carry GBK text, so UTF-8 literals are converted before they are compared with what a
// reader returns.
std::string Gb(const std::string& utf8) { return Utf8ToGb(utf8); }

// What the title looks like after the trip: separators become full-width forms.
std::string Expected(const std::string& utf8)
{
    // Only the three separators are mapped here; spaces and line breaks are expected back from the
    // readers just as they went in.
    std::string gb = Gb(utf8);
    gb = kx::ReplaceAll(gb, "^", "\xA3\xDE");
    gb = kx::ReplaceAll(gb, "|", "\xA3\xFC");
    gb = kx::ReplaceAll(gb, "\"", "\xA3\xA2");
    return gb;
}

} // namespace

// The expectations fix EscapeField's rules: spaces and tabs become the word kong; CRLF, a lone LF
// and a lone CR each become one huiche, so "a\r\nb\nc\rd" yields three; bytes below 0x20 and 0x7F
// are dropped; and the separators ^, | and " turn into two-byte forms.
TEST(ReplyWriter, EscapesFieldsForTheSplitter)
{
    EXPECT_EQ(ReplyWriter::EscapeField("a b\tc"), "akongbkongc");
    EXPECT_EQ(ReplyWriter::EscapeField("a\r\nb\nc\rd"), "ahuichebhuichechuiched");
    EXPECT_EQ(ReplyWriter::EscapeField("x^y|z\"w"), "x\xA3\xDEy\xA3\xFCz\xA3\xA2w");
    // The literal is split so that 'b' is not taken as another hex digit of "\x7F".
    EXPECT_EQ(ReplyWriter::EscapeField("a\x01\x1F\x7F"
                                       "b"),
        "ab");
    // After the lead byte 0x81, the '|' and '^' are second bytes of double-byte characters and
    // must not be replaced.
    EXPECT_EQ(ReplyWriter::EscapeField("\x81|\x81^"), "\x81|\x81^"); // second bytes stay
    // With the second argument set, '<' and '>' are also mapped to two-byte forms, as the stock
    // code holding a closing tag relies on below.
    EXPECT_EQ(ReplyWriter::EscapeField("<i>", true), "\xA3\xBCi\xA3\xBE");
}

// The counts 0, 1, 2 and 6 cover an empty reply, one hit, a pair and every awkward title, and each
// reply must parse the same way with both readers.
TEST(Replies, SearchShowsEveryHitOnce)
{
    for (std::size_t count : {0u, 1u, 2u, 6u}) {
        std::vector<ItemRow> hits;
        for (std::size_t i = 0; i < count; ++i)
            hits.push_back({static_cast<std::int64_t>(2000000 + i), i % 2 ? 1 : 9,
                AwkwardTitles()[i], kTime + 60 * static_cast<WallTime>(i)});
        const std::string reply = SearchReply(hits);
        // The search reader and the stock-info reader parse the same reply, and each must list
        // every hit once, in order.
        for (auto shown : {kx::test::ReadSearch(reply), kx::test::ReadStockInfo(reply)}) {
            ASSERT_EQ(shown.size(), count) << reply;
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(shown[i].id, hits[i].id);
                EXPECT_EQ(shown[i].type, hits[i].type);
                EXPECT_EQ(shown[i].title, Expected(hits[i].title));
                EXPECT_EQ(shown[i].time, FormatDateTime(hits[i].time));
            }
        }
    }
}

TEST(Replies, FavouritesShowEveryEntryOnceWithoutBlankRows)
{
    for (std::size_t count : {0u, 1u, 3u}) {
        std::vector<ItemRow> favourites;
        for (std::size_t i = 0; i < count; ++i)
            favourites.push_back({static_cast<std::int64_t>(70 + i), 1, AwkwardTitles()[i], kTime});
        // Comparing the size also rules out blank records, including a reply with no entries at
        // all.
        auto shown = kx::test::ReadFavourites(FavouritesReply(favourites));
        ASSERT_EQ(shown.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(shown[i].id, favourites[i].id);
            EXPECT_EQ(shown[i].title, Expected(favourites[i].title));
        }
    }
}

TEST(Replies, RemindersCarryElevenFields)
{
    std::vector<ReminderRow> rows(2);
    // The bools come back as 1 and 0. The date member comes back as an end time with no clock
    // part.
    rows[0] = {5, 1, kTime, true, false, kTime, {2026, 5, 8}, 4, 2, "贵州茅台 年报", kTime + 5};
    rows[1] = {6, 3, kTime + 3600, false, true, kTime, {2026, 6, 1}, 0, 1, "第一行\n第二行", kTime};
    auto shown = kx::test::ReadReminders(RemindersReply(rows));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 5);
    EXPECT_EQ(shown[0].type, 1);
    EXPECT_EQ(shown[0].remindTime, "2026-05-01 09:30:00");
    EXPECT_EQ(shown[0].popup, 1);
    EXPECT_EQ(shown[0].sms, 0);
    EXPECT_EQ(shown[0].endTime, "2026-05-08");
    EXPECT_EQ(shown[0].per, 4);
    EXPECT_EQ(shown[0].perNum, 2);
    EXPECT_EQ(shown[0].title, Gb("贵州茅台 年报"));
    // The stored title has a bare LF but comes back with CR LF.
    EXPECT_EQ(shown[1].title, Gb("第一行\r\n第二行"));
    // An empty list must read as no reminders, not as one blank reminder.
    EXPECT_TRUE(kx::test::ReadReminders(RemindersReply({})).empty());
}

TEST(Replies, WorkLogShowsEveryEntryOnce)
{
    for (std::size_t count : {0u, 1u, 2u, 5u}) {
        std::vector<WorklogRow> rows;
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back(
                {static_cast<std::int64_t>(i + 1), AwkwardTitles()[i], 3, kTime, kTime - 60});
        auto shown = kx::test::ReadWorklog(WorklogReply(rows));
        ASSERT_EQ(shown.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(shown[i].id, rows[i].id);
            EXPECT_EQ(shown[i].title, Expected(rows[i].title));
            EXPECT_EQ(shown[i].kind, 3);
            EXPECT_EQ(shown[i].due, "2026-05-01 09:30:00");
            EXPECT_EQ(shown[i].made, "2026-05-01 09:29:00");
        }
    }
}

TEST(Replies, StocksShowEveryEntryOnce)
{
    for (std::size_t count : {0u, 1u, 2u, 4u}) {
        std::vector<StockRow> rows;
        for (std::size_t i = 0; i < count; ++i)
            rows.push_back({static_cast<std::int64_t>(i + 10),
                i ? "600519" : "贵州 茅台</stockcode>", "备注 一huiche二"});
        auto shown = kx::test::ReadStocks(StocksReply(rows));
        ASSERT_EQ(shown.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(shown[i].id, rows[i].id);
            // Because of that, the literal huiche comes back as CR LF.
            EXPECT_EQ(shown[i].info, Gb("备注 一\r\n二"));
        }
        if (count > 1) {
            EXPECT_EQ(shown[1].code, "600519");
        }
        if (count > 0) {
            // The space is kept and the angle brackets come back as two-byte forms, so the value
            // carries no raw '<' or '>'.
            EXPECT_EQ(shown[0].code, Gb("贵州 茅台") + "\xA3\xBC/stockcode\xA3\xBE");
        }
    }
}

TEST(Replies, LoginReplyHasFifteenFields)
{
    AccountRecord a;
    a.uid = 10001;
    a.orgId = 7;
    // An empty mobile must come back as an empty field 3, not as a missing field.
    a.mobile = "";
    a.createdAt = kTime;
    a.loginCount = 3;
    a.lastLogin = kTime + 60;
    a.validUntil = {2027, 5, 1};
    a.region = "上海";
    a.accountCode = "KX010001";
    a.accountMark = "标准版";
    a.smsQuota = 100;
    a.smsBalance = 20;
    auto f = kx::test::ReadLoginFields(
        LoginReply(a, "http://127.0.0.2:10012/s/0123456789abcdef0123456789abcdef/cmd.php"));
    ASSERT_TRUE(f.has_value());
    ASSERT_GE(f->size(), 15u);
    EXPECT_EQ((*f)[1], "10001");
    EXPECT_EQ((*f)[2], "7");
    EXPECT_EQ((*f)[3], "");
    // Fields holding a time or an address are escaped in the reply, so they go through
    // UnescapeField before they are compared.
    EXPECT_EQ(kx::test::UnescapeField((*f)[4]), "2026-05-01 09:30:00");
    EXPECT_EQ((*f)[5], "3");
    EXPECT_EQ(kx::test::UnescapeField((*f)[6]), "2026-05-01 09:31:00");
    EXPECT_EQ((*f)[7], "2027-05-01");
    EXPECT_EQ((*f)[8], Gb("上海"));
    EXPECT_EQ((*f)[11], "100");
    EXPECT_EQ((*f)[12], "20");
    EXPECT_EQ(kx::test::UnescapeField((*f)[13]) + "?http=",
        "http://127.0.0.2:10012/s/0123456789abcdef0123456789abcdef/cmd.php?http=");
}

TEST(Replies, TypeListSizesItsTablesFromTheFirstRecord)
{
    // The reply is escaped first, then split into sections on '@', records on '|' and fields on
    // '^'.
    auto sections = kx::test::SplitDelimited(kx::test::EscapeReply(TypeListReply()), '@');
    ASSERT_GE(sections.size(), 3u);
    for (std::size_t s : {0u, 2u}) {
        auto records = kx::test::SplitDelimited(sections[s], '|');
        ASSERT_FALSE(records.empty());
        int size = -1;
        for (const auto& record : records) {
            auto f = kx::test::SplitDelimited(record, '^');
            ASSERT_GE(f.size(), s == 0 ? 2u : 4u) << record;
            int number = std::stoi(f[0]);
            if (size < 0)
                size = number + 1;
            EXPECT_LT(number, size) << "record outside the table sized by the first";
            if (s == 2)
                std::stoi(f[2]);
        }
    }
}

TEST(Replies, CallMessageCarriesItsLink)
{
    const std::string link = "http://127.0.0.2:10021/content/html/ckzx/2080051.html";
    auto call = kx::test::ReadCall(
        CallReply(6, "2080051", CallHtml("参考资讯", "A&B <公司> 公告", kTime, link)));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->kind, 6);
    EXPECT_EQ(call->target, "2080051");
    EXPECT_EQ(call->link, link);
    // "A&B <" must appear as "A&amp;Bkong&lt;", with entities for the markup and kong for the
    // space, so the HTML carries no plain space.
    EXPECT_NE(call->html.find("A&amp;Bkong&lt;"), std::string::npos) << call->html;
    EXPECT_EQ(call->html.find(' '), std::string::npos);

    // A call with kind 0, no target and no link still reads as a call. NothingDueReply must read
    // as no call at all.
    auto plain = kx::test::ReadCall(CallReply(0, "", CallHtml("待办事项", "写报告", kTime, "")));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->kind, 0);
    EXPECT_TRUE(plain->link.empty());
    EXPECT_FALSE(kx::test::ReadCall(NothingDueReply()).has_value());
}
