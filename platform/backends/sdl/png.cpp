/*
 * Builds a whole PNG in memory and then writes it in one go. EncodePng() filters the rows, packs
 * them with zlib and frames the result as header, data and end chunks, all through Chunk().
 * WriteScreenshot() reads the renderer's pixels into tightly packed RGB rows and passes them down
 * the same path, and a failed read or write comes back as false with a reason in error. WritePng()
 * replaces an existing file, which is why ScreenshotFileName() looks for a free name.
 */
#include "platform/backends/sdl/png.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>

namespace al::sdl {

namespace {

// PNG stores its integers with the highest byte first: 800 becomes 00 00 03 20.
void Be32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length field counts the data alone, while the checksum covers the type and the data but not
// the length.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  Be32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  // The end chunk passes a null pointer with size 0, which must not reach the insert.
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(size + 4));
  Be32(out, static_cast<uint32_t>(crc));
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgb, int width, int height, int stride) {
  // Every row with the "up" filter (the difference to the row above), which suits pictures
  // of flat shapes.
  const size_t row = static_cast<size_t>(width) * 3;
  // One byte more per row, for the filter type that leads it.
  std::vector<uint8_t> raw((row + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* dst = raw.data() + (row + 1) * static_cast<size_t>(y);
    const uint8_t* src = rgb + static_cast<size_t>(stride) * y;
    const uint8_t* above = y > 0 ? src - stride : nullptr;
    // The first row has nothing above it and goes out unfiltered (type 0).
    dst[0] = above ? 2 : 0;
    // The difference wraps modulo 256: 10 below 12 is stored as 254, and the reader's 254 + 12
    // wraps back to 10.
    for (size_t i = 0; i < row; ++i) dst[1 + i] = static_cast<uint8_t>(src[i] - (above ? above[i] : 0));
  }
  // Goes into compress2() as the room available and comes out as the bytes used, hence the resize
  // after it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Be32(header, static_cast<uint32_t>(width));
  Be32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, not interlaced
  Chunk(out, "IHDR", header.data(), header.size());
  Chunk(out, "IDAT", packed.data(), packed.size());
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, int stride, std::string& error) {
  std::vector<uint8_t> png = EncodePng(rgb, width, height, stride);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing writes out what is still buffered, so a full disk may show up only here.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) error = "cannot write \"" + path + "\"";
  return ok;
}

bool WriteScreenshot(SDL_Renderer* renderer, const std::string& path, std::string& error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * 3 * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  return WritePng(path, pixels.data(), w, h, w * 3, error);
}

std::string ScreenshotFileName() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = std::string("alienlab-") + stamp;
  std::string name = base + ".png";
  for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n) + ".png";
  return name;
}

}  // namespace al::sdl
