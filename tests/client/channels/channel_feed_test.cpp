// Reading channel feeds: positions, the strict integer rule, non-element children, encodings.
#include "channels/channel_feed.h"
#include "feed_server.h"
#include "service/channel_addresses.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::FeedServer;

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
    const InfoItem before {-7, "before"};
    std::vector<InfoItem> items {before};
    const bool ok = ParseChannelFeed(FeedServer::ReadFixture(c.fixture), c.kind, items);
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
        // a failed read leaves the buffer as it was
        ASSERT_EQ(items, std::vector<InfoItem> {before});
        return;
    }
    ASSERT_EQ(items.size(), c.ids.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, c.ids[i]);
        EXPECT_EQ(GbToUtf8(items[i].title), c.titles[i]);
    }
}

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
    auto feed = [](std::size_t count) {
        std::string xml = "<?xml version=\"1.0\"?><list>";
        for (std::size_t i = 0; i < count; ++i)
            xml += "<i a=\"" + std::to_string(i)
                + "\" b=\"\" c=\"t\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"0\"/>";
        return xml + "</list>";
    };
    std::vector<InfoItem> items;
    ASSERT_TRUE(ParseChannelFeed(feed(kMaxFeedItems), ChannelKind::ckzx, items));
    EXPECT_EQ(items.size(), kMaxFeedItems);
    EXPECT_FALSE(ParseChannelFeed(feed(kMaxFeedItems + 1), ChannelKind::ckzx, items));
    EXPECT_EQ(items.size(), kMaxFeedItems); // the buffer keeps what it held
}

TEST(ChannelFeed, DeclaredEncoding)
{
    EXPECT_EQ(DeclaredEncoding("<?xml version=\"1.0\" encoding=\"GB2312\"?><a/>"), "GB2312");
    EXPECT_EQ(DeclaredEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?>"), "utf-8");
    EXPECT_EQ(DeclaredEncoding("<?xml version=\"1.0\"?><a encoding=\"x\"/>"), "");
    EXPECT_EQ(DeclaredEncoding("<a/>"), "");
}

TEST(ChannelAddresses, FeedAndPageAddresses)
{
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
    EXPECT_EQ(
        ContentPageUrl("h", ChannelKind::qzxx, 77), "http://h:10021/content/html/qzxx/77.html");
    EXPECT_EQ(ContentPageUrl("h", ChannelKind::jchg, 5), "http://h:10021/content/html/jchg/5.html");
}

} // namespace
} // namespace kx
