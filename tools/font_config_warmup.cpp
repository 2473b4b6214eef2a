#include "font_config_warmup.h"

#include <fontconfig/fontconfig.h>

namespace kx {

FontConfigWarmup::FontConfigWarmup()
    : m_thread([] { FcInit(); })
{
}

FontConfigWarmup::~FontConfigWarmup() { Wait(); }

void FontConfigWarmup::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace kx
