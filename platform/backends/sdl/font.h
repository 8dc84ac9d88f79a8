#pragma once
// The font texts are set in: one that covers Japanese and English, from the system's
// packages, found when the app starts.
#include <string>
#include <vector>

namespace al::sdl {

struct FontFile {
  std::string path;
  long index = 0;         // face in a collection (.ttc)
  bool japanese = false;  // covers Japanese, not only Latin
};

struct FontSearch {
  // Checked first, in order (a stat each, so a normal start costs nothing): the Japanese
  // fonts of Debian's packages, with the face of a collection that is the Japanese one.
  std::vector<FontFile> known;
  // fontconfig's matcher, asked for a Japanese sans-serif when none of those is there.
  std::string fcMatch = "fc-match";
};

// Debian's places: fonts-noto-cjk first (what the SVG snapshots name), then other
// Japanese font packages.
FontSearch DefaultFontSearch();

// The font to use, or an empty path. `message` gets one line for the user when the app
// cannot show every text: no Japanese font (English texts only) or no font at all.
FontFile FindFont(const FontSearch& search, std::string& message);

}  // namespace al::sdl
