#include "platform/backends/sdl/cpu_drawing.h"

#include <cstring>

namespace al::sdl {

namespace {

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool DrawsOnTheCpu(const char* rendererName, Uint32 rendererFlags, const char* glRenderer) {
  if (rendererFlags & SDL_RENDERER_SOFTWARE) return true;
  if (rendererName && std::strcmp(rendererName, "software") == 0) return true;
  if (!glRenderer) return false;
  // Mesa's CPU drivers by name, also under a layer that translates for them ("zink
  // (llvmpipe ...)"); a GPU driver built with LLVM names only LLVM ("AMD Radeon ... (radeonsi,
  // ..., LLVM 15.0.6, ...)").
  return std::strstr(glRenderer, "llvmpipe") || std::strstr(glRenderer, "softpipe") ||
         std::strstr(glRenderer, "lavapipe") || std::strstr(glRenderer, "Software Rasterizer") ||
         std::strstr(glRenderer, "Microsoft Basic Render Driver") || StartsWith(glRenderer, "SWR ") ||
         std::strcmp(glRenderer, "SWR") == 0;
}

const char* GlRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || !StartsWith(info.name, "opengl") ||
      !SDL_GL_GetCurrentContext())
    return nullptr;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  return get ? reinterpret_cast<const char*>(get(kGlRenderer)) : nullptr;
}

}  // namespace al::sdl
