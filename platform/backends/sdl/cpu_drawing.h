#pragma once
// Whether the window's renderer draws on the CPU: SDL's own software renderer, or OpenGL
// given by a software rasterizer (Mesa's llvmpipe, softpipe and swrast, OpenSWR, Windows'
// WARP). Such a renderer hands each finished frame to the display server as any other
// picture is copied into a window, so waiting for a refresh in its present keeps no tear out
// of the picture: it only stops the app from taking input while it waits.
#include <SDL.h>

namespace al::sdl {

// From the renderer's SDL name and flags and, for an OpenGL renderer, the driver's
// GL_RENDERER string (null when there is none).
bool DrawsOnTheCpu(const char* rendererName, Uint32 rendererFlags, const char* glRenderer);

// The OpenGL driver's GL_RENDERER string of a renderer that was just made (its context is
// the current one); null for a renderer that does not draw with OpenGL.
const char* GlRendererOf(SDL_Renderer* renderer);

}  // namespace al::sdl
