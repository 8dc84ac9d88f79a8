/*
 * Turns a draw list into SVG text, one element for each command that can be seen, appended to a
 * single string in list order so that later shapes paint over earlier ones. Geometry is written in
 * the shape's own units and the command's matrix goes along as a transform, so no point is mapped
 * here. A command whose point, index or text references fall outside the list's arrays is dropped
 * before anything of it is written, which keeps half-open tags out of the output. Writing to disk
 * only wraps the string builder.
 */
#include "platform/render/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/number_text.h"
#include "platform/render/text_metrics.h"

namespace al {

namespace {

// NaN and infinity become 0, because SVG has no spelling for them and one such number would spoil
// the whole attribute.
void Num(std::string& out, float v) {
  if (!std::isfinite(v)) v = 0;
  if (v == 0) v = 0;  // no "-0"
  char buf[32];
  out.append(buf, WriteShortest(buf, buf + sizeof buf, v));
}

// Rounds to the nearest step and clamps first, so the value stays within 0 to 255 and both hex
// digits exist: 0.5 gives 127.5, rounded to 128, written "80".
void Byte(std::string& out, float v) {
  int i = static_cast<int>(std::lround(Clamp01(v) * 255));
  static const char* hex = "0123456789abcdef";
  out += hex[i >> 4];
  out += hex[i & 15];
}

// Alpha goes into a separate attr-opacity attribute, written only below 1 since SVG's default is
// opaque. Half-transparent red as "fill" gives fill="#ff0000" fill-opacity="0.5".
void Paint(std::string& out, const char* attr, Color c) {
  out += ' ';
  out += attr;
  out += "=\"#";
  Byte(out, c.r);
  Byte(out, c.g);
  Byte(out, c.b);
  out += '"';
  if (c.a < 1) {
    out += ' ';
    out += attr;
    out += "-opacity=\"";
    Num(out, Clamp01(c.a));
    out += '"';
  }
}

// SVG reads the six numbers column by column: x' = a*x + c*y + tx and y' = b*x + d*y + ty. The
// array must keep this order.
void Matrix(std::string& out, const Mat2D& m) {
  out += " transform=\"matrix(";
  const float v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) {
    if (i) out += ' ';
    Num(out, v[i]);
  }
  out += ")\"";
}

// Fill, outline and owner of a shape. Outline widths are in the shape's own units, so
// they scale with the shape as they do on screen.
void Style(std::string& out, const DrawCommand& c, bool fill = true) {
  // The "none" has to be spelled out, because an SVG shape without a fill attribute is painted
  // black. A missing stroke needs no such word, as none is its default.
  if (fill && c.color.a > 0) Paint(out, "fill", c.color);
  else out += " fill=\"none\"";
  if (c.stroke.a > 0 && c.strokeWidth > 0) {
    Paint(out, "stroke", c.stroke);
    out += " stroke-width=\"";
    Num(out, c.strokeWidth);
    out += '"';
  }
  out += " data-object=\"";
  out += std::to_string(c.object);
  out += '"';
}

// XML text: markup characters escaped, control characters dropped, broken UTF-8 replaced,
// so that any text makes a well-formed file.
void Escaped(std::string& out, const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    unsigned char ch = p[i];
    if (ch < 0x80) {
      switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
          if (ch >= 0x20 || ch == '\t') out += static_cast<char>(ch);
          else if (ch == '\n' || ch == '\r') out += ' ';
      }
      ++i;
      continue;
    }
    size_t len = ch >= 0xF0 && ch <= 0xF4 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC2 && ch <= 0xDF ? 2 : 0;
    // The length test comes before any continuation byte is read, so a sequence cut off at the end
    // of the string is never read past it.
    bool ok = len > 0 && i + len <= n;
    // Keeps the lead byte's payload bits; each continuation byte then adds six. E3 83 A9 starts as
    // 3, becomes 0xC3, then 0x30E9.
    uint32_t cp = len == 2 ? ch & 0x1F : len == 3 ? ch & 0x0F : ch & 0x07;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (ok) {
      // overlong forms, surrogates and code points past U+10FFFF are not UTF-8
      ok = !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           cp <= 0x10FFFF && cp != 0xFFFE && cp != 0xFFFF;
    }
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Steps over one byte only, so the byte after a broken lead is looked at afresh: E3 followed
      // by "A" gives U+FFFD and then "A".
      ++i;
    }
  }
}

// Moves the origin to the smaller corner when a size is negative, since SVG rejects negative
// widths and heights. x = 10 with w = -4 becomes x = 6 with w = 4; x must be shifted before w
// changes sign.
void Box(const DrawCommand& c, float& x, float& y, float& w, float& h) {
  x = c.x, y = c.y, w = c.w, h = c.h;
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
}

void Command(std::string& out, const DrawList& list, const DrawCommand& c) {
  float x, y, w, h;
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
    case DrawCommand::Kind::RoundedRect: {
      Box(c, x, y, w, h);
      out += "<rect x=\"";
      Num(out, x);
      out += "\" y=\"";
      Num(out, y);
      out += "\" width=\"";
      Num(out, w);
      out += "\" height=\"";
      Num(out, h);
      out += '"';
      if (c.kind == DrawCommand::Kind::RoundedRect && c.radius > 0) {
        // Limits the corner to half the shorter side: a 40 by 20 box with radius 15 gets 10.
        float r = std::min(c.radius, std::min(w, h) / 2);
        out += " rx=\"";
        Num(out, r);
        out += "\" ry=\"";
        Num(out, r);
        out += '"';
      }
      break;
    }
    case DrawCommand::Kind::Ellipse:
      Box(c, x, y, w, h);
      out += "<ellipse cx=\"";
      Num(out, x + w / 2);
      out += "\" cy=\"";
      Num(out, y + h / 2);
      out += "\" rx=\"";
      Num(out, w / 2);
      out += "\" ry=\"";
      Num(out, h / 2);
      out += '"';
      break;
    case DrawCommand::Kind::Polygon: {
      // The sum is taken in 64 bits so that a large first plus count cannot wrap round and pass
      // the test.
      if (c.first + uint64_t(c.count) > list.points.size() || c.count < 2) return;
      out += "<polygon points=\"";
      for (uint32_t i = 0; i < c.count; ++i) {
        const Vec2& p = list.points[c.first + i];
        if (i) out += ' ';
        Num(out, p.x);
        out += ',';
        Num(out, p.y);
      }
      out += '"';
      break;
    }
    case DrawCommand::Kind::Mesh: {
      // One path of all triangles: the fill covers their union without seams between them.
      if (c.firstIndex + uint64_t(c.count) > list.indices.size() || c.count < 3) return;
      // Indices count from the command's first point. All are checked before the path is opened,
      // because returning halfway would leave an unfinished tag.
      for (uint32_t i = 0; i < c.count; ++i)
        if (uint64_t(c.first) + list.indices[c.firstIndex + i] >= list.points.size()) return;
      out += "<path d=\"";
      // Takes whole triangles only; with 7 indices t runs over 0 and 3, and the last index is left
      // out.
      for (uint32_t t = 0; t + 2 < c.count; t += 3) {
        for (uint32_t k = 0; k < 3; ++k) {
          const Vec2& p = list.points[c.first + list.indices[c.firstIndex + t + k]];
          out += k ? " L" : (t ? " M" : "M");
          Num(out, p.x);
          out += ',';
          Num(out, p.y);
        }
        out += " Z";
      }
      out += '"';
      break;
    }
    case DrawCommand::Kind::Text: {
      if (c.text >= list.texts.size()) return;
      // The box lies in a y-up space; the text is set upright about the anchor point. Each
      // line is placed by its alphabetic baseline, which every SVG renderer honours (librsvg
      // ignores dominant-baseline), so the file shows the same everywhere.
      Box(c, x, y, w, h);
      float ax = c.align == 0 ? x : c.align == 2 ? x + w : x + w / 2;
      // Applied before the command's transform, this moves the origin to the anchor and flips y,
      // so glyphs, which SVG sets y-down, are not mirrored by a y-up transform. The text's own
      // coordinates are therefore relative to the anchor, hence x="0" below.
      Mat2D upright = c.transform * Mat2D{1, 0, 0, -1, ax, y + h / 2};
      const float size = c.fontSize > 0 ? c.fontSize : h * 0.8f;
      // In double, so that positions print as short as the sizes they come from.
      const double baseline = size * kTextBaselineBelowCentreEm;
      const std::string& text = list.texts[c.text];
      const bool oneLine = text.find('\n') == std::string::npos;
      out += "<text x=\"0\" y=\"";
      Num(out, oneLine ? static_cast<float>(baseline) : 0.0f);
      out += "\" font-size=\"";
      Num(out, size);
      out += "\" font-family=\"'Noto Sans CJK JP', 'Noto Sans JP', sans-serif\" text-anchor=\"";
      out += c.align == 0 ? "start" : c.align == 2 ? "end" : "middle";
      out += "\" xml:space=\"preserve\"";
      Style(out, c);
      Matrix(out, upright);
      out += '>';
      if (oneLine) {
        Escaped(out, text);
      } else {
        // Several lines: one tspan each, the block centred on the anchor like the window's.
        const double lineHeight = size * 1.2;
        size_t lines = 1;
        // A trailing newline counts as one more, empty line and so shifts the block up by half a
        // line.
        for (char ch : text) lines += ch == '\n';
        size_t start = 0;
        for (size_t i = 0; i < lines; ++i) {
          size_t end = text.find('\n', start);
          if (end == std::string::npos) end = text.size();
          out += "<tspan x=\"0\" y=\"";
          // Three lines at size 20 are 24 apart, with centres at -24, 0 and 24 and baselines at
          // -15.28, 8.72 and 32.72.
          Num(out, static_cast<float>((static_cast<double>(i) - static_cast<double>(lines - 1) / 2) * lineHeight + baseline));
          out += "\">";
          Escaped(out, text.substr(start, end - start));
          out += "</tspan>";
          start = end + 1;
        }
      }
      out += "</text>\n";
      // Text has already written its style, its own matrix and its closing tag, so it must not
      // reach the shared ending below.
      return;
    }
  }
  Style(out, c);
  Matrix(out, c.transform);
  out += "/>\n";
}

}  // namespace

std::string SvgFromDrawList(const DrawList& list) {
  std::string out;
  // Only a guess at the final size to save reallocations; longer output still grows the string.
  out.reserve(256 + list.commands.size() * 160);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out += std::to_string(list.screenWidth);
  out += "\" height=\"";
  out += std::to_string(list.screenHeight);
  out += "\" viewBox=\"0 0 ";
  out += std::to_string(list.screenWidth);
  out += ' ';
  out += std::to_string(list.screenHeight);
  out += "\">\n<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\"";
  Paint(out, "fill", list.clearColor);
  out += "/>\n";
  for (const DrawCommand& c : list.commands) {
    // Leaves out commands with neither a visible fill nor a visible outline; an outline counts
    // only when both its alpha and its width are above 0.
    if (c.color.a <= 0 && (c.stroke.a <= 0 || c.strokeWidth <= 0)) continue;
    Command(out, list, c);
  }
  out += "</svg>\n";
  return out;
}

bool WriteSvg(const DrawList& list, const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  const std::string text = SvgFromDrawList(list);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose is called first so that the file is closed even after a short write, and its result
  // matters because buffered data may fail only when flushed. On failure a partial file can
  // remain, as opening already emptied the old one.
  if (std::fclose(f) != 0 || !written) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace al
