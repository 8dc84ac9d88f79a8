#pragma once
// Xlib's compose table (the key sequences behind dead keys and the Compose key), kept
// compiled in the app's cache folder. SDL opens an input method when it sets up the display,
// and Xlib then reads the locale's whole compose file (half a megabyte of text) unless it
// finds the table compiled in its cache folder, which it only uses when it already exists.
// Xlib checks the cached table against the file it came from; the table is the same.
#include <string>

namespace al::sdl {

// Names the app's cache folder as Xlib's compose cache (XCOMPOSECACHE), unless the user named
// one or runs as root (Xlib keeps no cache for root). Call it before SDL_Init and before any
// other thread starts: it changes the environment. Returns the folder named, or empty.
std::string UseComposeCache();

}  // namespace al::sdl
