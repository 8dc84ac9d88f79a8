#pragma once
// Pictures for the window tests: PNG files read back, SVG snapshots rendered by
// rsvg-convert, and a comparison that tells "the same objects in the same places" from
// "drawn differently".
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom
  const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Reads an 8-bit, non-interlaced RGB or RGBA PNG (RGBA is composed over black); every
// chunk's CRC is checked. False with a reason otherwise.
inline bool ReadPng(const std::string& path, Picture& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8 || std::memcmp(p, kSignature, 8) != 0) return error = path + ": not a PNG file", false;
  size_t at = 8;
  int channels = 0;
  std::vector<uint8_t> packed;
  bool ended = false;
  while (at + 12 <= data.size() && !ended) {
    uint32_t len = Be32(p + at);
    if (at + 12 + len > data.size()) return error = path + ": cut short", false;
    std::string type(data.data() + at + 4, 4);
    const uint8_t* body = p + at + 8;
    uLong crc = crc32(crc32(0L, Z_NULL, 0), p + at + 4, len + 4);
    if (crc != Be32(body + len)) return error = path + ": bad CRC in " + type, false;
    if (type == "IHDR") {
      out.width = static_cast<int>(Be32(body));
      out.height = static_cast<int>(Be32(body + 4));
      if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[12] != 0)
        return error = path + ": only 8-bit RGB/RGBA, not interlaced", false;
      channels = body[9] == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), body, body + len);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + len;
  }
  if (!ended || channels == 0) return error = path + ": no IHDR or IEND", false;
  const size_t stride = static_cast<size_t>(out.width) * channels;
  std::vector<uint8_t> raw((stride + 1) * out.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK || rawSize != raw.size())
    return error = path + ": bad image data", false;
  std::vector<uint8_t> cur(stride), prev(stride, 0);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* line = raw.data() + (stride + 1) * y;
    uint8_t filter = line[0];
    for (size_t i = 0; i < stride; ++i) {
      int a = i >= size_t(channels) ? cur[i - channels] : 0, b = prev[i], c = i >= size_t(channels) ? prev[i - channels] : 0;
      int x = line[1 + i], v;
      switch (filter) {
        case 0: v = x; break;
        case 1: v = x + a; break;
        case 2: v = x + b; break;
        case 3: v = x + (a + b) / 2; break;
        case 4: {
          int pp = a + b - c, pa = std::abs(pp - a), pb = std::abs(pp - b), pc = std::abs(pp - c);
          v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
          break;
        }
        default: return error = path + ": bad row filter", false;
      }
      cur[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* s = cur.data() + static_cast<size_t>(x) * channels;
      uint8_t* d = out.rgb.data() + (static_cast<size_t>(y) * out.width + x) * 3;
      int alpha = channels == 4 ? s[3] : 255;
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(s[k] * alpha / 255);
    }
    prev.swap(cur);
  }
  return true;
}

inline bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Renders SVG text to a picture with rsvg-convert; false with a reason.
inline bool RenderSvg(const std::string& svg, const std::string& scratch, Picture& out, std::string& error) {
  std::ofstream(scratch + ".svg", std::ios::binary) << svg;
  std::string cmd = "rsvg-convert -o '" + scratch + ".png' '" + scratch + ".svg' 2>'" + scratch + ".err'";
  if (std::system(cmd.c_str()) != 0) return error = "rsvg-convert failed on " + scratch + ".svg", false;
  return ReadPng(scratch + ".png", out, error);
}

// The two texts are the same but for numbers that differ by at most `tolerance`.
inline testing::AssertionResult SameNumbersWithin(const std::string& a, const std::string& b, double tolerance) {
  size_t i = 0, j = 0;
  auto isNum = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; };
  while (i < a.size() && j < b.size()) {
    char *ea = nullptr, *eb = nullptr;
    double x = 0, y = 0;
    if (isNum(a[i]) && isNum(b[j])) {
      x = std::strtod(a.c_str() + i, &ea);
      y = std::strtod(b.c_str() + j, &eb);
    }
    if (ea && eb && ea != a.c_str() + i && eb != b.c_str() + j) {
      if (std::fabs(x - y) > tolerance)
        return testing::AssertionFailure() << x << " and " << y << " at " << i << ": " << a.substr(i > 40 ? i - 40 : 0, 80);
      i = static_cast<size_t>(ea - a.c_str());
      j = static_cast<size_t>(eb - b.c_str());
    } else if (a[i] != b[j]) {
      return testing::AssertionFailure() << "texts part at " << i << ": " << a.substr(i > 40 ? i - 40 : 0, 80);
    } else {
      ++i, ++j;
    }
  }
  if (i != a.size() || j != b.size()) return testing::AssertionFailure() << "one text is longer";
  return testing::AssertionSuccess();
}

struct Difference {
  double pixelsOff = 1;   // fraction of pixels off by more than a quarter of the range in a channel
  double worstBlock = 255;  // largest mean difference (0..255) of a 16x16 block
  int blockX = 0, blockY = 0;
};

// Edges antialiased differently leave scattered pixels off and blocks a little off; an
// object missing, moved or drawn in another colour leaves whole blocks far off.
inline Difference Compare(const Picture& a, const Picture& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.width == 0) return d;
  size_t off = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int m = 0;
    for (int k = 0; k < 3; ++k) m = std::max(m, std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k])));
    if (m > 64) ++off;
  }
  d.pixelsOff = static_cast<double>(off) / (static_cast<double>(a.rgb.size()) / 3);
  d.worstBlock = 0;
  constexpr int kBlock = 16;
  for (int by = 0; by + kBlock <= a.height; by += kBlock)
    for (int bx = 0; bx + kBlock <= a.width; bx += kBlock) {
      double sum = 0;
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x)
          for (int k = 0; k < 3; ++k) sum += std::abs(int(a.at(x, y)[k]) - int(b.at(x, y)[k]));
      double mean = sum / (kBlock * kBlock * 3);
      if (mean > d.worstBlock) d.worstBlock = mean, d.blockX = bx, d.blockY = by;
    }
  return d;
}

}  // namespace test
