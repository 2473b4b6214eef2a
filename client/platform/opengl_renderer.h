#pragma once
// What kind of OpenGL the desktop offers, told from the renderer's name (GL_RENDERER).

#include <string_view>

namespace kx {

// True when the renderer draws on the processor: Mesa's llvmpipe and softpipe and its older
// "Software Rasterizer" (swrast), as on a virtual display, in a remote session or on a machine
// without a graphics driver. Drivers of real graphics chips (whose names may well mention LLVM,
// as AMD's and VMware's do) are not.
bool IsSoftwareRenderer(std::string_view renderer);

} // namespace kx
