// Which renderers draw on the CPU, from what SDL and the OpenGL driver say of themselves: the
// window times its own frames for those, and waits for the display's refresh with the others.
#include <gtest/gtest.h>

#include "platform/backends/sdl/cpu_drawing.h"

namespace {

using al::sdl::DrawsOnTheCpu;

TEST(CpuDrawing, TellsSoftwareRasterizersFromGraphicsCards) {
  struct Case {
    const char* gl;
    bool cpu;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI Software Rasterizer", true},
      {"SWR (LLVM 12.0.1, 256 bits)", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"zink (lavapipe)", true},
      // GPU drivers, some built with LLVM
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"zink (AMD RADV POLARIS10)", false},
      {"virgl", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gl);
    EXPECT_EQ(DrawsOnTheCpu("opengl", SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, c.gl), c.cpu);
  }
}

TEST(CpuDrawing, SdlsOwnSoftwareRendererAndNoDriverString) {
  EXPECT_TRUE(DrawsOnTheCpu("software", SDL_RENDERER_SOFTWARE, nullptr));
  EXPECT_TRUE(DrawsOnTheCpu("opengl", SDL_RENDERER_SOFTWARE, nullptr));
  EXPECT_FALSE(DrawsOnTheCpu("opengl", SDL_RENDERER_ACCELERATED, nullptr));
  EXPECT_FALSE(DrawsOnTheCpu("opengles2", SDL_RENDERER_ACCELERATED, nullptr));
}

}  // namespace
