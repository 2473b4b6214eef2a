// The channel list feeds.
//
// Properties:
//  - a feed written from a list of items (titles with markup characters and Chinese text, in
//    UTF-8 or declared GB2312) reads back as exactly that list, for every channel;
//  - any bytes either read as a list within the item cap or leave the caller's list as it was;
//  - the integer positions agree with a plain decimal reading within 32 bits.

#include "channels/channel_feed.h"
#include "check.h"
#include "markup.h"
#include "text/gb_text.h"

#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// Pieces a title is made of (UTF-8): letters, the characters markup must escape, Chinese.
constexpr const char* kPieces[] = {"a", "Z", "0", " ", "&", "<", ">", "\"", "'", "-", "央行",
    "碳酸锂", "价格", "企稳", "；", "（", "）", "：", "百分点", "9"};

void RoundTrip(FuzzedDataProvider& provider)
{
    const auto kind = static_cast<kx::ChannelKind>(provider.ConsumeIntegralInRange(0, 3));
    std::vector<kx::InfoItem> written;
    std::string xml = "<list>\n";
    for (int n = provider.ConsumeIntegralInRange(0, 20); n > 0; --n) {
        const std::int32_t id = provider.ConsumeIntegral<std::int32_t>();
        std::string title;
        for (int p = provider.ConsumeIntegralInRange(0, 12); p > 0; --p)
            title += provider.PickValueInArray(kPieces);
        const int number = provider.ConsumeIntegral<std::int32_t>();
        xml += "  <item id=\"" + std::to_string(id) + "\" a=\"x\" title=\""
            + kx::standin::MarkupEscaped(title, false) + "\" b=\"" + std::to_string(number)
            + "\" c=\"\" d=\"+" + std::to_string(number & 0xFFFF) + "\" e=\"y\" f=\"-0\"/>\n";
        written.push_back({id, kx::Utf8ToGb(title)});
    }
    xml += "</list>";
    const bool gb = provider.ConsumeBool();
    const std::string document = gb
        ? "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + kx::Utf8ToGb(xml)
        : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
    std::vector<kx::InfoItem> read {{7, "before"}};
    Check(kx::ParseChannelFeed(document, kind, read));
    Check(read == written);
}

void AnyBytes(FuzzedDataProvider& provider)
{
    const auto kind = static_cast<kx::ChannelKind>(provider.ConsumeIntegralInRange(0, 3));
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const std::vector<kx::InfoItem> before {{7, "before"}};
    std::vector<kx::InfoItem> items = before;
    if (kx::ParseChannelFeed(bytes, kind, items))
        Check(items.size() <= kx::kMaxFeedItems);
    else
        Check(items == before);
}

void Decimal(const std::string& text)
{
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    bool valid = !digits.empty();
    long long value = 0;
    for (char c : digits) {
        valid = valid && c >= '0' && c <= '9';
        if (valid && value <= (1LL << 32))
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    valid = valid && value >= INT32_MIN && value <= INT32_MAX;
    const std::optional<std::int32_t> read = kx::StrictDecimal(text);
    Check(read.has_value() == valid);
    if (valid)
        Check(*read == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    switch (provider.ConsumeIntegralInRange(0, 2)) {
    case 0:
        RoundTrip(provider);
        break;
    case 1:
        Decimal(provider.ConsumeRemainingBytesAsString());
        break;
    default:
        AnyBytes(provider);
        break;
    }
    return 0;
}
