#pragma once
// PNG files of the window's pixels (screenshots).
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace al::sdl {

// Encodes 8-bit RGB pixels, rows top to bottom, `stride` bytes apart.
std::vector<uint8_t> EncodePng(const uint8_t* rgb, int width, int height, int stride);
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, int stride, std::string& error);

// Reads back what the renderer has drawn since its last present and writes it as a PNG.
bool WriteScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error);

// "alienlab-YYYYMMDD-HHMMSS.png" for the local time now, in the current folder, with "-2",
// "-3", ... added when a file of that name is already there.
std::string ScreenshotFileName();

}  // namespace al::sdl
