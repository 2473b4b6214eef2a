#pragma once
// The channel list feeds: a GB2312 XML document whose root element holds one element per item,
// with no text between the elements. Each item carries eight attributes in this order:
//   0 id     decimal item id
//   1 date   "YYYY-MM-DD"
//   2 title
//   3 kind   decimal event kind (1 to 9)
//   4 stock  company name (empty for market-wide items)
//   5 level  decimal importance, 1 to 5
//   6 code   six-digit stock code (empty for market-wide items)
//   7 hits   decimal read count

#include "demo_content.h"

#include <string>
#include <vector>

namespace kx::standin {

std::string WriteFeed(const std::vector<DemoItem>& items);

} // namespace kx::standin
