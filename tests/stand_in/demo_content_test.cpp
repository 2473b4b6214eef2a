// The demo content: the same date always gives the same items, ids lead back to their items, every
// text fits GB2312, and feeds are documents the client's reader accepts.

#include "demo_content.h"
#include "feed_writer.h"
#include "gb_text.h"
#include "page_writer.h"
#include "replies.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <set>

using namespace kx::standin;

namespace {

// Strict GB2312 (EUC-CN), as the feeds declare; GBK-only characters fail.
bool FitsGb2312(const std::string& utf8)
{
    // The converter stops at the first character it cannot map and returns (size_t)-1, so only
    // that return value decides the result; how much input was consumed is not looked at.
    iconv_t cd = iconv_open("GB2312", "UTF-8");
    std::string in = utf8;
    // ASCII keeps one byte and a three-byte UTF-8 Chinese character becomes two GB2312 bytes, so
    // twice the input size plus slack always has room, and a failure comes from an unmappable
    // character rather than a full buffer.
    std::string out(in.size() * 2 + 8, '\0');
    char* src = in.data();
    char* dst = out.data();
    std::size_t srcLeft = in.size(), dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok;
}

// Because the loop steps five days at a time, exactly one sampled day falls on the 1st to 5th of
// each month, so each month's MonthItems are added once and the duplicate-id check below does not
// trip on repeats.
std::vector<DemoItem> SampleItems(const DemoContent& content)
{
    std::vector<DemoItem> items = content.JchgItems();
    // DaysFromCivil turns a date into a day count so that stepping is plain integer addition;
    // CivilFromDays gives the date back for the calls that need one.
    for (std::int64_t day = DaysFromCivil({2024, 1, 1}); day <= DaysFromCivil({2026, 12, 31});
         day += 5) {
        CivilDate d = CivilFromDays(day);
        for (Channel c : {Channel::Tzrl, Channel::Ckzx})
            for (auto& item : content.DayItems(c, d))
                items.push_back(item);
        if (d.day <= 5)
            for (auto& item : content.MonthItems(d.year, d.month))
                items.push_back(item);
    }
    return items;
}

} // namespace

TEST(DemoContent, SameDateSameItemsAndIdsFindThemBack)
{
    DemoContent content;
    std::set<std::int32_t> ids;
    for (const auto& item : SampleItems(content)) {
        ASSERT_FALSE(item.title.empty());
        // A failed insert means two sampled items share an id, which would make FindItem
        // ambiguous.
        ASSERT_TRUE(ids.insert(item.id).second) << "duplicate id " << item.id;
        // Each id has to lead back to an item with the same title and channel, not merely to some
        // item.
        auto found = content.FindItem(item.id);
        ASSERT_TRUE(found.has_value()) << item.id;
        EXPECT_EQ(found->title, item.title);
        EXPECT_EQ(found->channel, item.channel);
    }
    // The same date is asked for twice and compared title by title, so the items must follow from
    // the date alone, with no state or randomness between calls.
    auto a = content.DayItems(Channel::Ckzx, {2026, 3, 2});
    auto b = content.DayItems(Channel::Ckzx, {2026, 3, 2});
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 5u); // a Monday
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].title, b[i].title);
    EXPECT_LE(content.DayItems(Channel::Tzrl, {2026, 3, 1}).size(), 2u); // a Sunday
    EXPECT_GE(content.MonthItems(2026, 3).size(), 6u);
    EXPECT_EQ(content.JchgItems().size(), 12u);
}

TEST(DemoContent, RefusesIdsThatNameNoItem)
{
    DemoContent content;
    auto day = content.DayItems(Channel::Tzrl, {2026, 3, 2});
    // Each of these ids must find nothing: zero, a negative, one, the id just past the last Tzrl
    // item of 2026-03-02, and larger constructed values up to 4000000000, which does not fit a
    // 32-bit signed id.
    for (std::int64_t id : {0LL, -5LL, 1LL, static_cast<long long>(day.back().id) + 1,
             2080049LL + 40, 900000000LL + 2026LL * 12 * 100 + 99, 950000012LL, 4000000000LL})
        EXPECT_FALSE(content.FindItem(id).has_value()) << id;
    // A date in 1999 and the Qzxx channel both give an empty list rather than an error.
    EXPECT_TRUE(content.DayItems(Channel::Tzrl, {1999, 12, 31}).empty());
    EXPECT_TRUE(content.DayItems(Channel::Qzxx, {2026, 3, 2}).empty());
}

TEST(DemoContent, EveryTextFitsGb2312)
{
    DemoContent content;
    for (const auto& item : SampleItems(content)) {
        ASSERT_TRUE(FitsGb2312(item.title)) << item.title;
        ASSERT_TRUE(FitsGb2312(item.stockName)) << item.stockName;
        for (const auto& p : content.PageParagraphs(item))
            ASSERT_TRUE(FitsGb2312(p)) << p;
    }
}

TEST(DemoContent, FeedsHoldOneElementPerItemWithEightAttributesInOrder)
{
    DemoContent content;
    for (auto items : {content.DayItems(Channel::Tzrl, {2026, 3, 2}),
             content.DayItems(Channel::Ckzx, {2026, 3, 3}), content.MonthItems(2026, 3),
             content.JchgItems()}) {
        const std::string xml = WriteFeed(items);
        xmlDocPtr doc
            = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "feed.xml", nullptr, 0);
        ASSERT_NE(doc, nullptr);
        xmlNodePtr root = xmlDocGetRootElement(doc);
        std::size_t n = 0;
        // Every child must be an element, so whitespace or newlines between item elements would
        // fail this test; n counts them to match against the items.
        for (xmlNodePtr child = root->children; child; child = child->next, ++n) {
            ASSERT_EQ(child->type, XML_ELEMENT_NODE) << "only elements among the items";
            std::vector<std::string> values;
            // Attributes are collected in document order, so an index into values is a position in
            // the element.
            for (xmlAttrPtr a = child->properties; a; a = a->next) {
                xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                values.emplace_back(v ? reinterpret_cast<char*>(v) : "");
                xmlFree(v);
            }
            ASSERT_EQ(values.size(), 8u);
            for (int pos : {0, 3, 5, 7}) {
                std::size_t used = 0;
                // stoll throws on an empty or non-numeric value and otherwise stops at the first
                // non-digit, so requiring used to cover the whole string rejects values such as
                // "12a".
                std::stoll(values[pos], &used);
                EXPECT_EQ(used, values[pos].size()) << "position " << pos;
            }
            // The n-th element must carry the n-th item's id, so the feed keeps the order of its
            // items.
            EXPECT_EQ(values[0], std::to_string(items[n].id));
            EXPECT_EQ(values[2], items[n].title); // libxml2 hands back UTF-8
        }
        EXPECT_EQ(n, items.size());
        xmlFreeDoc(doc);
    }
}

TEST(PageWriter, EscapesWhatComesFromRequests)
{
    PageWriter pages("http://127.0.0.2:10021");
    const std::string page = pages.ForgotPasswordPage("<script>alert(1)</script>");
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("charset=gb2312"), std::string::npos);
}

TEST(MarkupEscaping, FeedsPagesAndRemindersWriteTheSameBytes)
{
    using kx::Utf8ToGb;
    // The string holds all five markup-special characters plus one non-ASCII character, so both
    // escaping and the GB2312 conversion are exercised.
    const std::string tricky = "a&b<c>d\"e'f 中";
    DemoItem item;
    item.id = 7;
    item.channel = Channel::Ckzx;
    item.date = {2026, 3, 2};
    item.time = MakeWallTime({2026, 3, 2}, 9, 30);
    item.title = tricky;
    item.stockName = tricky;
    item.stockCode = "600000";
    // Feed attributes keep the apostrophe; pages and reminder messages write it as &#39;.
    const std::string feed = WriteFeed({item});
    // Expected text goes through Utf8ToGb because the writers output GB2312 bytes; a UTF-8 literal
    // would never match the 中.
    EXPECT_NE(feed.find(Utf8ToGb(" title=\"a&amp;b&lt;c&gt;d&quot;e'f 中\" ")), std::string::npos)
        << feed;
    EXPECT_NE(feed.find(Utf8ToGb(" stock=\"a&amp;b&lt;c&gt;d&quot;e'f 中\" ")), std::string::npos)
        << feed;

    const std::string escaped = "a&amp;b&lt;c&gt;d&quot;e&#39;f 中";
    const std::string page = PageWriter("http://127.0.0.2:10021").ContentPage(item, {tricky});
    for (const std::string& piece : {"<title>" + escaped + "</title>", "<h1>" + escaped + "</h1>",
             "　" + escaped + "（600000）", "<p>" + escaped + "</p>"})
        EXPECT_NE(page.find(Utf8ToGb(piece)), std::string::npos) << piece;
    // The page gets GB2312 bytes, as a request would carry them, while ContentPage takes the UTF-8
    // item text.
    const std::string asked
        = PageWriter("http://127.0.0.2:10021").ForgotPasswordPage(Utf8ToGb(tricky));
    EXPECT_NE(asked.find(Utf8ToGb("<b>" + escaped + "</b>")), std::string::npos);

    const std::string inCall = "a&amp;b&lt;c&gt;d&quot;e&#39;fkong中";
    // The reminder is compared whole, so any change to its fixed wording or to how item.time
    // prints (2026-03-02, 09:30) must be made here too.
    EXPECT_EQ(CallHtml(tricky, tricky, item.time, ""),
        Utf8ToGb("您设置的提醒时间已到：huiche【" + inCall + "】<b>" + inCall
            + "</b>huiche提醒时间：2026-03-02kong09:30"));
}
