// Reading channel feeds: positions, the strict integer rule, non-element children, encodings.
#include "channels/channel_feed.h"
#include "feed_server.h"
#include "service/channel_addresses.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::FeedServer;

// One case gives the fixture file, the channel kind whose attribute layout is applied, whether the
// read must succeed, and the expected ids and UTF-8 titles in feed order.
struct FeedCase {
    const char* fixture;
    ChannelKind kind;
    bool ok;
    std::vector<std::int32_t> ids;
    std::vector<const char*> titles; // UTF-8
};

class FeedCases : public ::testing::TestWithParam<FeedCase> { };

TEST_P(FeedCases, ReadsOrFailsAsAWhole)
{
    const FeedCase& c = GetParam();
    // The buffer is seeded with a sentinel item. A failed read must leave it untouched, and a good
    // read must replace it rather than append to it.
    const InfoItem before {-7, "before"};
    std::vector<InfoItem> items {before};
    const bool ok = ParseChannelFeed(FeedServer::ReadFixture(c.fixture), c.kind, items);
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
        // a failed read leaves the buffer as it was
        ASSERT_EQ(items, std::vector<InfoItem> {before});
        return;
    }
    // The sentinel is gone after a good read, so the size equals exactly the number of expected
    // ids.
    ASSERT_EQ(items.size(), c.ids.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, c.ids[i]);
        // Titles are held GB-encoded, so they are converted to UTF-8 before comparing with the
        // table.
        EXPECT_EQ(GbToUtf8(items[i].title), c.titles[i]);
    }
}

// The ckzx_gap case keeps its empty third title in place rather than dropping it. The UTF-8 and
// GBK fixtures read to the same UTF-8 titles. One bad id, a comment or text child, or an item with
// seven attributes fails the whole feed.
INSTANTIATE_TEST_SUITE_P(Feeds, FeedCases,
    ::testing::Values(
        FeedCase {"day_three.xml", ChannelKind::tzrl, true, {101, 102, 103},
            {"央行下调存款准备金率0.5个百分点", "沪深两市成交额连续三日突破三千亿元，券商板块领涨",
                "碳酸锂价格企稳"}},
        FeedCase {"ckzx_gap.xml", ChannelKind::ckzx, true, {301, 302, 303, 304, 305},
            {"第一条资讯", "第二条资讯", "", "第四条资讯", "第五条资讯"}},
        FeedCase {"utf8_named_freely.xml", ChannelKind::qzxx, true, {1001}, {"统一编码的标题"}},
        FeedCase {"gbk_in_gb2312.xml", ChannelKind::ckzx, true, {1201}, {"堃字在GBK里"}},
        FeedCase {"bad_id.xml", ChannelKind::ckzx, false, {}, {}},
        FeedCase {"comment_child.xml", ChannelKind::jchg, false, {}, {}},
        FeedCase {"text_child.xml", ChannelKind::ckzx, false, {}, {}},
        FeedCase {"seven_attributes.xml", ChannelKind::ckzx, false, {}, {}},
        // position 3 is read by the tzrl and qzxx feeds only
        FeedCase {"kind_not_number.xml", ChannelKind::tzrl, false, {}, {}},
        FeedCase {"kind_not_number.xml", ChannelKind::qzxx, false, {}, {}},
        FeedCase {"kind_not_number.xml", ChannelKind::ckzx, true, {901}, {"第三个属性不是数字"}},
        FeedCase {"kind_not_number.xml", ChannelKind::jchg, true, {901}, {"第三个属性不是数字"}}));

TEST(ChannelFeed, MalformedAndEmptyDocuments)
{
    // Empty, truncated and non-XML input all fail.
    std::vector<InfoItem> items;
    EXPECT_FALSE(ParseChannelFeed("", ChannelKind::ckzx, items));
    EXPECT_FALSE(ParseChannelFeed("<list><item", ChannelKind::ckzx, items));
    EXPECT_FALSE(ParseChannelFeed("not xml at all", ChannelKind::ckzx, items));
    // a container without children is a valid, empty list
    items = {{1, "x"}};
    EXPECT_TRUE(ParseChannelFeed("<?xml version=\"1.0\"?><list/>", ChannelKind::ckzx, items));
    EXPECT_TRUE(items.empty());
}

TEST(ChannelFeed, StrictDecimal)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Only an optional single sign followed by ASCII digits is accepted, and leading zeros are
    // allowed. Whitespace, fractions, hex, trailing junk, doubled signs and full-width digits are
    // rejected. The int32 range is exact: 2147483647 and -2147483648 read, while one past either
    // end does not. The minimum is written as -2147483647 - 1 because the literal 2147483648 does
    // not fit an int.
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-17", -17}, {"+5", 5}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1.0", std::nullopt}, {"0x10", std::nullopt}, {"$10", std::nullopt},
        {"-", std::nullopt}, {"12a", std::nullopt}, {"-2147483648", -2147483647 - 1},
        {"-2147483649", std::nullopt}, {"007", 7}, {"-0", 0}, {"+", std::nullopt},
        {"+-5", std::nullopt}, {"-+5", std::nullopt}, {"--5", std::nullopt}, {"++5", std::nullopt},
        {"5-", std::nullopt}, {"1+1", std::nullopt}, {"+ 5", std::nullopt},
        {"\xEF\xBC\x95", std::nullopt}, // a full-width digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrictDecimal(c.text), c.value) << c.text;
}

// A feed is read up to kMaxFeedItems items; one more fails it as a whole.
TEST(ChannelFeed, ItemCountIsCapped)
{
    // Builds a ckzx-shaped feed of count items, each with eight attributes, its index as the id
    // and "t" as the title.
    auto feed = [](std::size_t count) {
        std::string xml = "<?xml version=\"1.0\"?><list>";
        for (std::size_t i = 0; i < count; ++i)
            xml += "<i a=\"" + std::to_string(i)
                + "\" b=\"\" c=\"t\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"0\"/>";
        return xml + "</list>";
    };
    std::vector<InfoItem> items;
    // A feed of exactly kMaxFeedItems items reads in full.
    ASSERT_TRUE(ParseChannelFeed(feed(kMaxFeedItems), ChannelKind::ckzx, items));
    EXPECT_EQ(items.size(), kMaxFeedItems);
    // One item over the cap fails the feed and leaves the buffer holding the previous read.
    EXPECT_FALSE(ParseChannelFeed(feed(kMaxFeedItems + 1), ChannelKind::ckzx, items));
    EXPECT_EQ(items.size(), kMaxFeedItems); // the buffer keeps what it held
}

std::string Repeat(std::string_view piece, std::size_t count)
{
    std::string text;
    // Reserves the final size up front, so appending does not reallocate.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// " pN=\"\"" for N in [0, count); with `xmlns`, namespace declarations " xmlns:pN=\"u\"".
std::string Attributes(int count, bool xmlns = false)
{
    std::string text;
    // Each name carries its own index, so no two attributes repeat. A repeated attribute would
    // fail for being malformed and hide the cap being tested.
    for (int i = 0; i < count; ++i)
        text += (xmlns ? " xmlns:p" : " p") + std::to_string(i) + (xmlns ? "=\"u\"" : "=\"\"");
    return text;
}

// A sound item (id 1, eight attributes), with `more` attributes and `content` inside.
std::string Item(const std::string& more = "", const std::string& content = "")
{
    // The base item has exactly eight attributes. This is why the cap cases add
    // kMaxElementAttributes - 8 extras to reach the cap and - 7 to go one over.
    const std::string open
        = "<i a=\"1\" b=\"\" c=\"t\" d=\"2\" e=\"\" f=\"3\" g=\"\" h=\"4\"" + more;
    // With no content the item is self-closing; otherwise the content sits between the tags.
    return content.empty() ? open + "/>" : open + ">" + content + "</i>";
}

std::string ListOf(const std::string& items, const std::string& rootAttributes = "")
{
    // Root attributes go on the list element, so declarations placed there stay in force for every
    // item.
    return "<?xml version=\"1.0\"?><list" + rootAttributes + ">" + items + "</list>";
}

// Feeds are read as a stream within caps: what a feed holds inside its items is let go unread
// however much there is, and the shapes that would make the reader spend without bound (more
// bytes, deeper nesting, more attributes than the caps; entity and default-attribute
// declarations) fail the feed as a whole.
TEST(ChannelFeed, CapsBoundWhatAFeedMayHold)
{
    // This is the number of spaces that, added after the base item, makes the whole document
    // exactly kMaxFeedBytes long.
    const std::size_t padding = kMaxFeedBytes - ListOf(Item()).size();
    struct Case {
        const char* name;
        std::string xml;
        bool reads;
    };
    // In the declaration cases, the root carries kMaxElementAttributes / 2 declarations and the
    // item adds as many again, so the declarations in force reach the cap. One more on the item
    // goes over, even though the item itself holds fewer attributes than the cap. Text after a NUL
    // that follows the list is ignored, while a NUL inside the list fails the feed.
    const Case cases[] = {
        {"a million nodes inside the item", ListOf(Item("", Repeat("<a/>", 1000000))), true},
        {"nested to the depth cap",
            ListOf(Item("", Repeat("<a>", kMaxFeedDepth - 1) + Repeat("</a>", kMaxFeedDepth - 1))),
            true},
        {"a level deeper",
            ListOf(Item("", Repeat("<a>", kMaxFeedDepth) + Repeat("</a>", kMaxFeedDepth))), false},
        {"a million levels deep", ListOf(Item("", Repeat("<a>", 1000000))), false},
        {"attributes up to the cap", ListOf(Item(Attributes(kMaxElementAttributes - 8))), true},
        {"one attribute over", ListOf(Item(Attributes(kMaxElementAttributes - 7))), false},
        {"a start tag of a megabyte", ListOf("<i" + Attributes(100000) + "/>"), false},
        {"namespace declarations count as attributes",
            ListOf(Item(Attributes(kMaxElementAttributes - 7, true))), false},
        {"declarations in force up to the cap",
            ListOf(Item(Attributes(kMaxElementAttributes / 2, true)),
                Attributes(kMaxElementAttributes / 2, true)),
            true},
        {"one declaration in force over",
            ListOf(Item(Attributes(kMaxElementAttributes / 2 + 1, true)),
                Attributes(kMaxElementAttributes / 2, true)),
            false},
        {"a document type without declarations",
            "<?xml version=\"1.0\"?><!DOCTYPE list SYSTEM \"list.dtd\"><list>" + Item() + "</list>",
            true},
        {"an internal subset",
            "<?xml version=\"1.0\"?><!DOCTYPE list [<!ENTITY t \"x\">]><list>" + Item() + "</list>",
            false},
        // as the whole-document reader always took it
        {"a NUL after the list ends the feed", ListOf(Item()) + std::string("\0<x", 3), true},
        {"a NUL inside the list", ListOf(Item() + std::string("\0", 1)), false},
        {"at the byte cap", ListOf(Item() + std::string(padding, ' ')), true},
        {"a byte over", ListOf(Item() + std::string(padding + 1, ' ')), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoItem before {-7, "before"};
        std::vector<InfoItem> items {before};
        // Every case reads as ckzx. A successful read yields exactly {1, "t"}, the id from a and
        // the title from c, so whatever sat inside the item was skipped.
        ASSERT_EQ(ParseChannelFeed(c.xml, ChannelKind::ckzx, items), c.reads);
        if (c.reads)
            EXPECT_EQ(items, (std::vector<InfoItem> {{1, "t"}}));
        else
            EXPECT_EQ(items, std::vector<InfoItem> {before});
    }
}

TEST(ChannelFeed, DeclaredEncoding)
{
    // Only the XML declaration is read. A UTF-8 byte order mark before it is skipped, and either
    // quote style is accepted. An encoding attribute on an element is not taken, and no
    // declaration gives an empty string.
    EXPECT_EQ(DeclaredEncoding("<?xml version=\"1.0\" encoding=\"GB2312\"?><a/>"), "GB2312");
    EXPECT_EQ(DeclaredEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>"), "utf-8");
    EXPECT_EQ(DeclaredEncoding("<?xml version=\"1.0\"?><a encoding=\"x\"/>"), "");
    EXPECT_EQ(DeclaredEncoding("<a/>"), "");
}

TEST(ChannelAddresses, FeedAndPageAddresses)
{
    // tzrl and ckzx feeds are per-day files named yyyymmdd, with month and day zero-padded. qzxx
    // is one file per month, yyyymm, whatever the day. jchg is one fixed file whatever the date.
    // Every address uses port 10021.
    EXPECT_EQ(FeedUrl("h", ChannelKind::tzrl, 2012, 3, 5),
        "http://h:10021/content/xml/tzrl/20120305.xml");
    EXPECT_EQ(FeedUrl("h", ChannelKind::ckzx, 2031, 12, 31),
        "http://h:10021/content/xml/ckzx/20311231.xml");
    EXPECT_EQ(
        FeedUrl("h", ChannelKind::qzxx, 2012, 3, 17), "http://h:10021/content/xml/qzxx/201203.xml");
    EXPECT_EQ(
        FeedUrl("h", ChannelKind::qzxx, 2012, 11, 1), "http://h:10021/content/xml/qzxx/201211.xml");
    EXPECT_EQ(
        FeedUrl("h", ChannelKind::jchg, 2012, 3, 5), "http://h:10021/content/xml/jchg/jchg.xml");
    // Content pages are addressed by channel and item id under content/html.
    EXPECT_EQ(
        ContentPageUrl("h", ChannelKind::qzxx, 77), "http://h:10021/content/html/qzxx/77.html");
    EXPECT_EQ(ContentPageUrl("h", ChannelKind::jchg, 5), "http://h:10021/content/html/jchg/5.html");
}

} // namespace
} // namespace kx
