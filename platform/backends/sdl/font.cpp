/*
 * Chooses the font file for the app's texts. FindFont() returns the first known path that exists
 * and starts no process in that case. Otherwise it runs fontconfig's matcher and parses the three
 * lines it prints. The message stays empty unless Japanese texts, or all texts, cannot be shown.
 */
#include "platform/backends/sdl/font.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/backends/sdl/process.h"

namespace al::sdl {

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a font file counts, while a folder does not.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* kInstallHint = "install Debian's fonts-noto-cjk (apt-get install fonts-noto-cjk)";

}  // namespace

FontSearch DefaultFontSearch() {
  FontSearch s;
  s.known = {
      {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, true},  // face 0: Noto Sans CJK JP
      {"/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf", 0, true},
      {"/usr/share/fonts/truetype/fonts-japanese-gothic.ttf", 0, true},
      {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf", 0, true},
      {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, true},
      {"/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf", 0, true},
      {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", 0, true},
  };
  return s;
}

FontFile FindFont(const FontSearch& search, std::string& message) {
  message.clear();
  for (const FontFile& f : search.known)
    if (IsFile(f.path)) return f;

  // fontconfig names its best sans-serif for Japanese, which is a Latin-only font when no
  // Japanese one is installed; its language list tells the two apart.
  std::string out;
  FontFile found;
  if (!search.fcMatch.empty() &&
      Capture({search.fcMatch, "--format=%{file}\n%{index}\n%{lang}\n", "sans-serif:lang=ja"}, out)) {
    // a and b are the first two line ends. From "/f/A.ttc\n2\nen|ja\n" come the path /f/A.ttc,
    // index 2 and languages "en|ja"; with fewer than two line ends the answer is ignored.
    size_t a = out.find('\n'), b = a == std::string::npos ? a : out.find('\n', a + 1);
    if (b != std::string::npos) {
      found.path = out.substr(0, a);
      found.index = std::strtol(out.substr(a + 1, b - a - 1).c_str(), nullptr, 10);
      // Bars at both ends let the search match whole tags, also the first and last: "|en|ja|"
      // contains "|ja|".
      std::string langs = "|" + out.substr(b + 1);
      while (!langs.empty() && (langs.back() == '\n' || langs.back() == '\r')) langs.pop_back();
      langs += "|";
      found.japanese = langs.find("|ja|") != std::string::npos;
      // Resets the index and the language flag along with the path, so the result counts as no
      // font.
      if (!IsFile(found.path)) found = FontFile{};
    }
  }
  if (found.path.empty()) {
    message = std::string("no font found, so texts will not show; ") + kInstallHint;
  } else if (!found.japanese) {
    message = "no Japanese font found (using " + found.path + ", Japanese texts will not show); " + kInstallHint;
  }
  return found;
}

}  // namespace al::sdl
