#include "font_config_warmup.h"

#include <system_error>

#ifdef KX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kx {

FontConfigWarmup::FontConfigWarmup()
{
#ifdef KX_HAVE_FONTCONFIG
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself when it needs it.
    }
#endif
}

FontConfigWarmup::~FontConfigWarmup() { Wait(); }

void FontConfigWarmup::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace kx
