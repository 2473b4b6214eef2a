/*
 * Checks IsSoftwareRenderer against GL_RENDERER strings of software renderers and of hardware or
 * virtual ones.
 */
#include "platform/opengl_renderer.h"

#include <gtest/gtest.h>

using namespace kx;

// Renderer names as drivers report them (GL_RENDERER).
TEST(OpenGLRendererTest, OnlyRenderersOnTheProcessorCountAsSoftware)
{
    // Mentioning LLVM is not enough: the AMD and SVGA3D strings carry it yet must not count as
    // software. An empty name counts as not software.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"SVGA3D; build: RELEASE; LLVM;", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics 620 (KBL GT2))", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
}
