#include "service/channel_kind.h"

namespace kx {

std::optional<ChannelKind> ChannelKindOf(int value)
{
    if (value < 0 || value >= kChannelCount)
        return std::nullopt;
    return static_cast<ChannelKind>(value);
}

std::string_view ChannelFolder(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::tzrl: return "tzrl";
    case ChannelKind::ckzx: return "ckzx";
    case ChannelKind::qzxx: return "qzxx";
    case ChannelKind::jchg: return "jchg";
    }
    return {};
}

std::optional<ChannelKind> ChannelOfCallKind(int callKind)
{
    switch (callKind) {
    case 5: return ChannelKind::jchg;
    case 6: return ChannelKind::ckzx;
    case 7: return ChannelKind::tzrl;
    case 8: return ChannelKind::qzxx;
    default: return std::nullopt;
    }
}

} // namespace kx
