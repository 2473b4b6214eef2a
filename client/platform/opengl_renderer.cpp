#include "platform/opengl_renderer.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kx {

bool IsSoftwareRenderer(std::string_view renderer)
{
    std::string name(renderer);
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (name.find(software) != std::string::npos)
            return true;
    return false;
}

} // namespace kx
