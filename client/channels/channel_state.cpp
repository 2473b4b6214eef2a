#include "channels/channel_state.h"

namespace kx {

ChannelState& SharedChannelState()
{
    static ChannelState state;
    return state;
}

} // namespace kx
