#include "demo_content.h"

#include "demo_catalog.h"

#include <algorithm>
#include <cstdio>

namespace kx::standin {
namespace {

constexpr std::int64_t kDayIdFactor = 100;
constexpr int kCkzxOffset = 50;
constexpr std::int64_t kQzxxBase = 900'000'000;
constexpr std::int64_t kJchgBase = 950'000'000;
constexpr int kJchgCount = 12;

// SplitMix64: small, fast and good enough to pick demo values deterministically.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    std::uint64_t m_state;
};

std::uint64_t Seed(int channel, std::int64_t number, int salt = 0)
{
    return (static_cast<std::uint64_t>(number) << 8) ^ (static_cast<std::uint64_t>(channel) << 4)
        ^ static_cast<std::uint64_t>(salt) ^ 0x4B45535452495855ULL;
}

std::string PeriodName(int year, int month)
{
    if (month <= 4)
        return std::to_string(year - 1) + "年年度";
    if (month <= 6)
        return std::to_string(year) + "年第一季度";
    if (month <= 9)
        return std::to_string(year) + "年半年度";
    return std::to_string(year) + "年第三季度";
}

std::string Decimal2(int hundredths)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", hundredths / 100, hundredths % 100);
    return buf;
}

void Replace(std::string& text, std::string_view token, std::string_view value)
{
    for (std::size_t p = text.find(token); p != std::string::npos;
         p = text.find(token, p + value.size()))
        text.replace(p, token.size(), value);
}

// Fills a title template for a company (or none) with values drawn from `rng`.
std::string Fill(
    std::string_view tmpl, const Company* company, int year, int month, int day, Random& rng)
{
    std::string text(tmpl);
    if (company) {
        Replace(text, "{name}", company->name);
        Replace(text, "{code}", company->code);
        Replace(text, "{ind}", company->industry);
        Replace(text, "{biz}", company->business);
    } else {
        auto companies = DemoCompanies();
        Replace(text, "{ind}", companies[rng.Below(static_cast<int>(companies.size()))].industry);
    }
    int yi = rng.Between(2, 60);
    Replace(text, "{year}", std::to_string(year));
    Replace(text, "{m}", std::to_string(month));
    Replace(text, "{d}", std::to_string(day));
    Replace(text, "{n}", std::to_string(rng.Between(1, 3)));
    Replace(text, "{shares}", std::to_string(rng.Between(12, 980) * 100));
    Replace(text, "{yi2}", std::to_string(yi * 2));
    Replace(text, "{yi}", std::to_string(yi));
    Replace(text, "{cash}", Decimal2(rng.Between(5, 300) * 5));
    Replace(text, "{pct}", std::to_string(rng.Between(5, 85)));
    Replace(text, "{price}", Decimal2(rng.Between(800, 250000)));
    Replace(text, "{inst}", std::to_string(rng.Between(12, 96)));
    Replace(text, "{days}", std::to_string(rng.Between(3, 12)));
    Replace(text, "{period}", PeriodName(year, month));
    Replace(text, "{rr}", std::to_string(rng.Between(2, 90) * 10));
    return text;
}

DemoItem MakeItem(std::int64_t id, Channel channel, const CivilDate& date, WallTime time,
    const TitleTemplate& tmpl, const Company* company, Random& rng)
{
    DemoItem item;
    item.id = static_cast<std::int32_t>(id);
    item.channel = channel;
    item.date = date;
    item.time = time;
    item.title = Fill(tmpl.text, company, date.year, date.month, date.day, rng);
    item.kind = tmpl.kind;
    if (company) {
        item.stockName = std::string(company->name);
        item.stockCode = std::string(company->code);
        item.industry = std::string(company->industry);
        item.business = std::string(company->business);
    }
    item.level = rng.Between(1, 5);
    item.hits = rng.Between(120, 9800);
    return item;
}

// Picks `count` different companies.
std::vector<const Company*> PickCompanies(Random& rng, int count)
{
    auto companies = DemoCompanies();
    std::vector<const Company*> picked;
    while (static_cast<int>(picked.size()) < count) {
        const Company* c = &companies[rng.Below(static_cast<int>(companies.size()))];
        if (std::find(picked.begin(), picked.end(), c) == picked.end())
            picked.push_back(c);
    }
    return picked;
}

} // namespace

bool DemoContent::InRange(const CivilDate& date)
{
    return IsValidDate(date.year, date.month, date.day) && date.year >= kFirstYear
        && date.year <= kLastYear;
}

std::vector<DemoItem> DemoContent::DayItems(Channel channel, const CivilDate& date) const
{
    std::vector<DemoItem> items;
    if (!InRange(date) || (channel != Channel::Tzrl && channel != Channel::Ckzx))
        return items;
    const std::int64_t day = DaysFromCivil(date);
    const bool weekend = Weekday(day) == 0 || Weekday(day) == 6;
    Random rng(Seed(static_cast<int>(channel), day));
    const bool tzrl = channel == Channel::Tzrl;
    int count = tzrl ? (weekend ? rng.Between(1, 2) : rng.Between(4, 7))
                     : (weekend ? rng.Between(2, 3) : rng.Between(5, 8));
    auto companies = PickCompanies(rng, count);
    auto templates = tzrl ? TzrlTemplates() : CkzxTemplates();
    for (int n = 0; n < count; ++n) {
        const std::int64_t id = day * kDayIdFactor + (tzrl ? 0 : kCkzxOffset) + n;
        Random itemRng(Seed(static_cast<int>(channel), id, 1));
        WallTime time
            = tzrl ? MakeWallTime(date, 9, 0) + n * 1800 : MakeWallTime(date, 7, 30) + n * 53 * 60;
        const bool market = !tzrl && n == 0 && !weekend && itemRng.Below(2) == 0;
        if (market) {
            auto m = CkzxMarketTemplates();
            items.push_back(MakeItem(id, channel, date, time,
                m[itemRng.Below(static_cast<int>(m.size()))], nullptr, itemRng));
        } else {
            const auto& tmpl = templates[itemRng.Below(static_cast<int>(templates.size()))];
            items.push_back(MakeItem(id, channel, date, time, tmpl, companies[n], itemRng));
        }
    }
    return items;
}

std::vector<DemoItem> DemoContent::MonthItems(int year, int month) const
{
    std::vector<DemoItem> items;
    if (!InRange({year, month, 1}))
        return items;
    const std::int64_t monthIndex = static_cast<std::int64_t>(year) * 12 + month - 1;
    Random rng(Seed(static_cast<int>(Channel::Qzxx), monthIndex));
    const int count = rng.Between(6, 9);
    auto companies = PickCompanies(rng, count);
    std::vector<int> days;
    for (int n = 0; n < count; ++n)
        days.push_back(rng.Between(1, DaysInMonth(year, month)));
    std::sort(days.begin(), days.end());
    auto templates = QzxxTemplates();
    for (int n = 0; n < count; ++n) {
        const std::int64_t id = kQzxxBase + monthIndex * 100 + n;
        Random itemRng(Seed(static_cast<int>(Channel::Qzxx), id, 1));
        CivilDate date {year, month, days[n]};
        const auto& tmpl = templates[itemRng.Below(static_cast<int>(templates.size()))];
        items.push_back(MakeItem(
            id, Channel::Qzxx, date, MakeWallTime(date, 9, 0), tmpl, companies[n], itemRng));
    }
    return items;
}

std::vector<DemoItem> DemoContent::JchgItems() const
{
    std::vector<DemoItem> items;
    Random rng(Seed(static_cast<int>(Channel::Jchg), 0));
    auto companies = PickCompanies(rng, kJchgCount);
    auto templates = JchgTemplates();
    for (int n = 0; n < kJchgCount; ++n) {
        const std::int64_t id = kJchgBase + n;
        Random itemRng(Seed(static_cast<int>(Channel::Jchg), id, 1));
        // One review per half year, newest first: 2024-11, 2024-05, 2023-11, ...
        CivilDate date {2024 - n / 2, n % 2 == 0 ? 11 : 5, itemRng.Between(3, 26)};
        const auto& tmpl = templates[n % templates.size()];
        items.push_back(MakeItem(
            id, Channel::Jchg, date, MakeWallTime(date, 15, 30), tmpl, companies[n], itemRng));
    }
    return items;
}

std::optional<DemoItem> DemoContent::FindItem(std::int64_t id) const
{
    std::vector<DemoItem> list;
    std::int64_t n = 0;
    if (id >= kJchgBase) {
        n = id - kJchgBase;
        list = JchgItems();
    } else if (id >= kQzxxBase) {
        std::int64_t monthIndex = (id - kQzxxBase) / 100;
        n = (id - kQzxxBase) % 100;
        list = MonthItems(static_cast<int>(monthIndex / 12), static_cast<int>(monthIndex % 12) + 1);
    } else if (id > 0) {
        std::int64_t day = id / kDayIdFactor;
        n = id % kDayIdFactor;
        Channel channel = n < kCkzxOffset ? Channel::Tzrl : Channel::Ckzx;
        if (channel == Channel::Ckzx)
            n -= kCkzxOffset;
        if (day < DaysFromCivil({kFirstYear, 1, 1}) || day > DaysFromCivil({kLastYear, 12, 31}))
            return std::nullopt;
        list = DayItems(channel, CivilFromDays(day));
    }
    if (n < 0 || n >= static_cast<std::int64_t>(list.size()) || list[n].id != id)
        return std::nullopt;
    return list[n];
}

std::vector<std::string> DemoContent::PageParagraphs(const DemoItem& item) const
{
    Random rng(Seed(7, item.id, 2));
    std::vector<std::string> paragraphs;
    const std::string date = std::to_string(item.date.year) + "年" + std::to_string(item.date.month)
        + "月" + std::to_string(item.date.day) + "日";
    paragraphs.push_back(date + "消息，" + item.title + "。");
    if (!item.stockName.empty()) {
        paragraphs.push_back(item.stockName + "（股票代码：" + item.stockCode + "）是"
            + item.industry + "行业的代表性上市公司，主要从事" + item.business
            + "相关业务。数据显示，公司最近一个季度营业收入约"
            + std::to_string(rng.Between(20, 900)) + "亿元，同比变动"
            + std::to_string(rng.Between(-15, 45)) + "%。");
    }
    auto trends = IndustryTrends();
    const std::string trend(trends[rng.Below(static_cast<int>(trends.size()))]);
    switch (item.channel) {
    case Channel::Tzrl:
        paragraphs.push_back(
            "该事项属于公司例行的资本市场安排。投资者可关注事项前后公司股价与成交量的变化，"
            "结合公司基本面和行业景气度综合判断，提前做好布局。");
        break;
    case Channel::Ckzx:
        paragraphs.push_back("分析人士指出，"
            + (item.industry.empty() ? std::string("相关") : item.industry) + "行业景气度" + trend
            + "，龙头公司在技术、渠道和成本方面具有较强的竞争优势，后续表现值得关注。");
        break;
    case Channel::Qzxx:
        paragraphs.push_back(
            "该事项预计将在本月对相关个股产生一定影响。建议投资者提前了解事项安排，合理控制仓位，"
            "把握事件前后的交易机会。");
        break;
    case Channel::Jchg:
        paragraphs.push_back("回顾当时的提示，我们在事件发生前即提醒投资者关注相关机会，事后的市场"
                             "走势验证了此前的判断。");
        break;
    }
    paragraphs.push_back(
        "风险提示：本页内容由资讯演示服务自动生成，仅用于软件功能演示，不构成任何投资建议。"
        "股市有风险，投资需谨慎。");
    return paragraphs;
}

const char* DemoContent::Folder(Channel channel)
{
    switch (channel) {
    case Channel::Tzrl:
        return "tzrl";
    case Channel::Ckzx:
        return "ckzx";
    case Channel::Qzxx:
        return "qzxx";
    case Channel::Jchg:
        return "jchg";
    }
    return "";
}

std::optional<Channel> DemoContent::ChannelFromFolder(std::string_view folder)
{
    for (Channel c : {Channel::Tzrl, Channel::Ckzx, Channel::Qzxx, Channel::Jchg})
        if (folder == Folder(c))
            return c;
    return std::nullopt;
}

int DemoContent::ItemTypeOf(Channel channel)
{
    switch (channel) {
    case Channel::Tzrl:
        return 0;
    case Channel::Ckzx:
        return 1;
    case Channel::Qzxx:
        return 9;
    case Channel::Jchg:
        return -1;
    }
    return -1;
}

const char* DemoContent::CategoryOf(Channel channel)
{
    switch (channel) {
    case Channel::Tzrl:
        return "投资日历";
    case Channel::Ckzx:
        return "参考资讯";
    case Channel::Qzxx:
        return "前瞻信息";
    case Channel::Jchg:
        return "精彩回顾";
    }
    return "";
}

int DemoContent::CallKindOf(Channel channel)
{
    switch (channel) {
    case Channel::Jchg:
        return 5;
    case Channel::Ckzx:
        return 6;
    case Channel::Tzrl:
        return 7;
    case Channel::Qzxx:
        return 8;
    }
    return 0;
}

} // namespace kx::standin
