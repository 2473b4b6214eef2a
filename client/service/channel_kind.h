#pragma once
// The four calendar channels, by the numbers the frames pass to the list and page workers.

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

// The channel of a worker's number; nothing outside 0..3.
std::optional<ChannelKind> ChannelKindOf(int value);

// The folder of the channel's feeds and pages on the content server: "tzrl", "ckzx", ...
std::string_view ChannelFolder(ChannelKind kind);

// The channel a reminder of this kind jumps to (5 jchg, 6 ckzx, 7 tzrl, 8 qzxx); nothing for
// any other kind.
std::optional<ChannelKind> ChannelOfCallKind(int callKind);

} // namespace kx
