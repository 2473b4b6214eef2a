#pragma once
// The four calendar channels; the numbers are the channels' own in the service's tables.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

enum class ChannelKind : int {
    tzrl = 0, // 投资日历, a list per day
    ckzx = 1, // 参考资讯, a list per day, fetched once per expiry period
    qzxx = 2, // 每月前瞻信息, a list per month
    jchg = 3, // 精彩回顾, one list
};

inline constexpr int kChannelCount = 4;

// The folder of the channel's feeds and pages on the content server: "tzrl", "ckzx", ...
std::string_view ChannelFolder(ChannelKind kind);

// What a due reminder from the service opens (the first field of its reply), by the numbers
// the service sends; any other number opens nothing.
enum class CallKind : std::int32_t {
    None = 0, // no reminder shown yet (or one that opens nothing)
    Jchg = 5, // an item of 精彩回顾
    Ckzx = 6, // an item of 参考资讯
    Tzrl = 7, // an item of 投资日历
    Qzxx = 8, // an item of 前瞻信息
    OutsidePage = 9, // an address outside the service, opened in the browser
};

// The channel a reminder of this kind jumps to; nothing for any other kind.
std::optional<ChannelKind> ChannelOfCallKind(CallKind callKind);

} // namespace kx
