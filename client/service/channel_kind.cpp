/*
 * Maps each channel kind to its folder name on the content server, and each reminder call kind to
 * the channel it opens.
 */
#include "service/channel_kind.h"

namespace kx {

std::string_view ChannelFolder(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::tzrl:
        return "tzrl";
    case ChannelKind::ckzx:
        return "ckzx";
    case ChannelKind::qzxx:
        return "qzxx";
    case ChannelKind::jchg:
        return "jchg";
    }
    // A value outside the four channels gives an empty view.
    return {};
}

std::optional<ChannelKind> ChannelOfCallKind(CallKind callKind)
{
    switch (callKind) {
    case CallKind::Jchg:
        return ChannelKind::jchg;
    case CallKind::Ckzx:
        return ChannelKind::ckzx;
    case CallKind::Tzrl:
        return ChannelKind::tzrl;
    case CallKind::Qzxx:
        return ChannelKind::qzxx;
    // None, OutsidePage and any unknown number give no channel.
    default:
        return std::nullopt;
    }
}

} // namespace kx
