#include "platform/font_warmup.h"

#include <system_error>

#ifdef KX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kx {

FontWarmup::FontWarmup()
{
#ifdef KX_HAVE_FONTCONFIG
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration when it first needs it.
    }
#endif
}

FontWarmup::~FontWarmup() { Wait(); }

void FontWarmup::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace kx
