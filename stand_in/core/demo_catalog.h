#pragma once
// The fixed material the demo content is made from: listed companies (code, name, industry,
// main business) and title and paragraph templates per channel. Texts are UTF-8 and use only
// characters of GB2312.

#include <span>
#include <string_view>

namespace kx::standin {

struct Company {
    std::string_view code;
    std::string_view name;
    std::string_view industry;
    std::string_view business;
};

struct TitleTemplate {
    std::string_view text; // placeholders: {name} {code} {ind} {biz} {year} {m} {d} {n} {shares}
                           // {yi} {yi2} {cash} {pct} {price} {inst} {days} {period} {rr}
    int kind; // what the feed's "kind" attribute carries
};

std::span<const Company> DemoCompanies();
std::span<const TitleTemplate> TzrlTemplates();
std::span<const TitleTemplate> CkzxTemplates();
std::span<const TitleTemplate> CkzxMarketTemplates(); // news without a company
std::span<const TitleTemplate> QzxxTemplates();
std::span<const TitleTemplate> JchgTemplates();
std::span<const std::string_view> IndustryTrends();

} // namespace kx::standin
