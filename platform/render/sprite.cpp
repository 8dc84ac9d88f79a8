/*
 * Reads sprites from JSON, checks them and appends their shapes to a draw list. A store parses a
 * file when its name is first asked for and flattens groups and nested sprites into one list of
 * shapes, each with its final matrix and alpha. It caches the result, failures included, and a
 * single problem drops the whole sprite. One global store serves the engine, while the folder
 * check builds its own. Sprites belong to their store, so pointers to them end with Clear(), which
 * raises a generation number to tell holders.
 */
#include "platform/render/sprite.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/text_file.h"

namespace al {

namespace {

using json = nlohmann::json;
using Reader = std::function<bool(const std::string& relPath, std::string& text, std::string& error)>;

// Group depth and sprite depth are counted apart, each from 0: depth 16 still passes, 17 is
// refused.
constexpr int kMaxDepth = 16;  // nested groups, and sprites using sprites

std::string FileOf(const std::string& name) { return "sprites/" + name + ".json"; }

// A polygon's number, never given to another one in the process (sprites are never changed
// once read, so the number stands for the same points for as long as anyone draws them).
uint32_t NextOutline() {
  // Counting starts at 1, since 0 stands for no number.
  static uint32_t last = 0;
  return ++last;
}

// Keeps a name a plain relative path with forward slashes: "ui/star" passes, "ui/../star" and
// "/star" do not.
bool ValidName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find("//") != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "." || part == "..") return false;
    // After the last part start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return true;
}

bool Numbers(const json& j, size_t n, float* out) {
  size_t count;
  return GetFloats(j, n, n, out, count);
}

// The sprites of one content folder, loaded on demand. A name maps to its sprite, or to
// nullptr once its file turned out missing or broken.
class SpriteStore {
 public:
  // Called once per sprite that cannot be loaded, with every problem found in it.
  using Report = std::function<void(const std::string& name, const std::vector<std::string>& problems)>;

  SpriteStore(Reader reader, Report report) : reader_(std::move(reader)), report_(std::move(report)) {}

  // Missing covers a bad name as well as an unreadable file; Broken means the file was read but
  // had problems. Cycle also stands for sprites nested too deep.
  enum class Status { Ok, Missing, Broken, Cycle };

  // depth is 0 for a direct request and one more for each sprite that uses another. The cache owns
  // the result, and its entries are not replaced or removed, so the pointer holds for as long as
  // the store does.
  const Sprite* load(const std::string& name, Status& status, int depth = 0) {
    auto it = cache_.find(name);
    if (it != cache_.end()) {
      status = it->second ? Status::Ok : (missing_.count(name) ? Status::Missing : Status::Broken);
      return it->second.get();
    }
    // A name in loading_ is still being parsed further up the call stack. If a uses b and b uses
    // a, the inner request for a ends here uncached; b gets a problem from it and is broken, and
    // then so is a.
    if (loading_.count(name) || depth > kMaxDepth) {
      status = Status::Cycle;
      return nullptr;
    }
    std::vector<std::string> problems;
    std::unique_ptr<Sprite> sprite;
    std::string text, err;
    if (!ValidName(name)) {
      problems.push_back("\"" + name + "\" is not a sprite name");
      missing_.insert(name);
    } else if (!reader_ || !reader_(FileOf(name), text, err)) {
      problems.push_back("no sprite \"" + name + "\" (" + FileOf(name) + ": " + (err.empty() ? "cannot be read" : err) +
                         ")");
      missing_.insert(name);
    } else {
      // Marked only while its own parse runs, so two shapes of one file may use the same sprite.
      loading_.insert(name);
      sprite = std::make_unique<Sprite>();
      sprite->name = name;
      parse(FileOf(name), text, *sprite, problems, depth);
      loading_.erase(name);
      if (!problems.empty()) sprite.reset();
    }
    status = sprite ? Status::Ok : (missing_.count(name) ? Status::Missing : Status::Broken);
    // A missing sprite that another one uses is reported as a problem of that other file,
    // and reported on its own only when it is asked for by name.
    if (status == Status::Missing && depth > 0) {
      // Nothing is cached either, so a later request by name tries the file again and can report
      // it.
      missing_.erase(name);
      return nullptr;
    }
    if (!sprite && report_) report_(name, problems);
    // A failed sprite is stored as nullptr, which keeps it from being read and reported again.
    return (cache_[name] = std::move(sprite)).get();
  }

 private:
  // The state of one file's parse. A nested sprite gets its own, so palettes are not shared
  // between files.
  struct Context {
    FileProblems report;
    std::map<std::string, Color> palette;
    // How deep this sprite sits within others, not how deep the groups nest.
    int depth;
    void error(const std::string& place, const std::string& what) const { report.error(place, what); }
  };

  // Collects problems and carries on where it can, so that one run shows as many as possible. What
  // it has put in out counts only if problems stays empty.
  void parse(const std::string& file, const std::string& text, Sprite& out, std::vector<std::string>& problems,
             int depth) {
    Context cx{FileProblems(file, problems), {}, depth};
    json doc;
    if (!cx.report.parse(text, doc)) return;
    if (!doc.is_object()) {
      cx.error("", "a sprite file holds {\"size\": [w, h], \"shapes\": [...]}");
      return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& k = it.key();
      if (k != "size" && k != "colors" && k != "shapes" && k != "comment") cx.error("", "unknown key \"" + k + "\"");
    }
    if (doc.contains("size")) {
      float s[2];
      // Written as !(x > 0) so that a NaN would be refused too.
      if (!Numbers(doc["size"], 2, s) || !(s[0] > 0) || !(s[1] > 0))
        cx.error("size", "expected [width, height], both above 0");
      else
        out.width = s[0], out.height = s[1];
    }
    // The palette is read before the shapes, which look their colour names up in it.
    if (doc.contains("colors")) {
      const json& pal = doc["colors"];
      if (!pal.is_object()) {
        cx.error("colors", "expected an object of named colours");
      } else {
        for (auto it = pal.begin(); it != pal.end(); ++it) {
          Color c;
          std::string err;
          // Entries cannot refer to one another, so their order does not matter. The word "none"
          // is refused here as well.
          if (it.value().is_string() && !it.value().get<std::string>().empty() &&
              it.value().get<std::string>()[0] != '#') {
            cx.error("colors." + it.key(), "a palette entry is a colour value, not a name");
          } else if (!color(cx, it.value(), c, err)) {
            cx.error("colors." + it.key(), err);
          } else {
            cx.palette[it.key()] = c;
          }
        }
      }
    }
    if (!doc.contains("shapes")) {
      cx.error("", "missing \"shapes\"");
      return;
    }
    // The outermost list starts from the identity matrix, full opacity and group depth 0.
    shapes(cx, doc["shapes"], "shapes", Mat2D{}, 1.0f, 0, out.shapes);
  }

  // On false, err holds the reason and the caller adds the place. "none" and # values are tried
  // before the palette, so a palette entry with such a name is never reached.
  static bool color(const Context& cx, const json& j, Color& c, std::string& err) {
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s == "none") return c = Color(0, 0, 0, 0), true;
      if (!s.empty() && s[0] == '#') {
        if (ParseHexColor(s, c)) return true;
        err = "\"" + s + "\" is not a colour (#rrggbb or #rrggbbaa)";
        return false;
      }
      auto it = cx.palette.find(s);
      if (it != cx.palette.end()) return c = it->second, true;
      err = "no colour \"" + s + "\" in the palette";
      return false;
    }
    // Preset to 1, so [1, 0.5, 0] comes out opaque.
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4) && Numbers(j, j.size(), v)) {
      for (float x : v)
        if (x < 0 || x > 1) {
          err = "colour components go from 0 to 1";
          return false;
        }
      c = Color(v[0], v[1], v[2], v[3]);
      return true;
    }
    err = "expected a colour: \"#rrggbb\", \"#rrggbbaa\", [r, g, b], [r, g, b, a] or a palette name";
    return false;
  }

  // Writes to the shape only once all checks have passed. A width or height of 0 is allowed.
  static bool box(const Context& cx, const json& s, const std::string& place, SpriteShape& sh) {
    if (!s.contains("box")) {
      cx.error(place, "missing \"box\": [x, y, w, h]");
      return false;
    }
    float b[4];
    if (!Numbers(s["box"], 4, b)) {
      cx.error(place + ".box", "expected [x, y, w, h]");
      return false;
    }
    if (b[2] < 0 || b[3] < 0) {
      cx.error(place + ".box", "width and height must not be negative");
      return false;
    }
    sh.x = b[0], sh.y = b[1], sh.w = b[2], sh.h = b[3];
    return true;
  }

  // An absent key is no error: out keeps the default it came with, as it does after a failure.
  static bool number(const Context& cx, const json& s, const char* key, const std::string& place, float& out,
                     float minimum) {
    if (!s.contains(key)) return true;
    float v;
    if (!GetFloat(s[key], v) || v < minimum) {
      cx.error(place + "." + key, minimum == 0 ? "expected a number, 0 or more" : "expected a number");
      return false;
    }
    out = v;
    return true;
  }

  // m and opacity carry what the enclosing groups have added up so far. The place grows with the
  // nesting, so "shapes[2].shapes[0]" is the first child of the third shape.
  void shapes(Context& cx, const json& list, const std::string& place, const Mat2D& m, float opacity, int depth,
              std::vector<SpriteShape>& out) {
    if (!list.is_array()) {
      cx.error(place, "expected a list of shapes");
      return;
    }
    // Stops the mutual recursion with shape() before deeply nested input can exhaust the stack.
    if (depth > kMaxDepth) {
      cx.error(place, "groups nest too deep");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i) shape(cx, list[i], place + "[" + std::to_string(i) + "]", m, opacity, depth, out);
  }

  // Appends one entry for a painted shape and any number for a group or a sprite, which leave none
  // of their own behind.
  void shape(Context& cx, const json& s, const std::string& place, const Mat2D& m, float opacity, int depth,
             std::vector<SpriteShape>& out) {
    if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) {
      cx.error(place, "a shape is an object with a \"type\"");
      return;
    }
    const std::string type = s["type"].get<std::string>();
    // The keys each type accepts besides the common ones tested below. A new key must be added
    // here or it is reported as unknown.
    static const std::map<std::string, std::vector<std::string>> kKeys = {
        {"rect", {"box"}},
        {"roundedRect", {"box", "radius"}},
        {"ellipse", {"box", "center", "radii"}},
        {"circle", {"center", "radius"}},
        {"polygon", {"points"}},
        {"text", {"box", "text", "fontSize", "align"}},
        {"group", {"shapes", "offset", "rotation", "scale", "pivot"}},
        {"sprite", {"sprite", "box"}},
    };
    auto kind = kKeys.find(type);
    if (kind == kKeys.end()) {
      cx.error(place + ".type",
               "unknown shape \"" + type + "\" (rect, roundedRect, ellipse, circle, polygon, text, group, sprite)");
      return;
    }
    // Groups and sprites take no paint of their own, so a colour on them is an unknown key.
    const bool painted = type != "group" && type != "sprite";
    bool ok = true;
    for (auto it = s.begin(); it != s.end(); ++it) {
      const std::string& k = it.key();
      bool known = k == "type" || k == "comment" || k == "opacity" ||
                   (painted && (k == "color" || k == "stroke" || k == "strokeWidth")) ||
                   std::find(kind->second.begin(), kind->second.end(), k) != kind->second.end();
      if (!known) {
        cx.error(place, "unknown key \"" + k + "\" for a " + type);
        ok = false;
      }
    }
    float alpha = 1;
    if (s.contains("opacity")) {
      if (!GetFloat(s["opacity"], alpha) || alpha < 0 || alpha > 1) {
        cx.error(place + ".opacity", "expected a number from 0 to 1");
        // Back to a usable value, so that the remaining checks can go on.
        alpha = 1;
        ok = false;
      }
    }
    // Opacity multiplies down the nesting: 0.5 on a shape in a group of 0.5 gives 0.25.
    alpha *= opacity;

    if (type == "group") {
      Vec2 offset, pivot;
      Vec2 scale{1, 1};
      float rotation = 0, v[2];
      if (s.contains("offset")) {
        if (Numbers(s["offset"], 2, v)) offset = {v[0], v[1]};
        else cx.error(place + ".offset", "expected [dx, dy]"), ok = false;
      }
      if (s.contains("pivot")) {
        if (Numbers(s["pivot"], 2, v)) pivot = {v[0], v[1]};
        else cx.error(place + ".pivot", "expected [x, y]"), ok = false;
      }
      if (s.contains("scale")) {
        // A single number scales both axes alike; only when that fails is a pair tried.
        if (GetFloat(s["scale"], v[0])) scale = {v[0], v[0]};
        else if (Numbers(s["scale"], 2, v)) scale = {v[0], v[1]};
        else cx.error(place + ".scale", "expected a number or [sx, sy]"), ok = false;
      }
      // The call stands before && so that it runs, and reports, even when ok is already false. The
      // same order is used below. The minimum given is low enough to let negative angles through.
      ok = number(cx, s, "rotation", place, rotation, -1e30f) && ok;
      if (!s.contains("shapes")) {
        cx.error(place, "missing \"shapes\"");
        return;
      }
      // With a faulty group the children are not looked at, so their own problems show only once
      // the group is right.
      if (!ok) return;
      // offset, then about the pivot: rotate and scale
      Mat2D g = Mat2D::trs(offset + pivot, rotation, scale) * Mat2D::trs(pivot * -1.0f, 0, {1, 1});
      shapes(cx, s["shapes"], place + ".shapes", m * g, alpha, depth + 1, out);
      return;
    }

    if (type == "sprite") {
      // A scratch shape, used only to receive the box.
      SpriteShape area;
      bool hasBox = box(cx, s, place, area);
      if (!s.contains("sprite") || !s["sprite"].is_string()) {
        cx.error(place + ".sprite", "expected the name of a sprite");
        return;
      }
      if (!hasBox || !ok) return;
      const std::string name = s["sprite"].get<std::string>();
      Status st;
      // Can come back to this function for another file, with a fresh group depth but a sprite
      // depth one higher.
      const Sprite* used = load(name, st, cx.depth + 1);
      if (!used) {
        // A failure in the used sprite becomes a problem of this one, so it spreads to each sprite
        // that depends on it.
        if (st == Status::Cycle) cx.error(place + ".sprite", "\"" + name + "\" leads back to this sprite (a cycle)");
        else if (st == Status::Missing) cx.error(place + ".sprite", "no sprite \"" + name + "\" (" + FileOf(name) + ")");
        else cx.error(place + ".sprite", "sprite \"" + name + "\" is broken (" + FileOf(name) + ")");
        return;
      }
      // Stretches the used sprite's space over the box. A sprite 100 wide in a box with x = 10 and
      // w = 50 has its x = 0 at 10 and its x = 100 at 60.
      Mat2D fit{area.w / used->width, 0, 0, area.h / used->height, area.x, area.y};
      for (const SpriteShape& u : used->shapes) {
        // Works on a copy, because the cached sprite may be drawn or used elsewhere. A polygon
        // keeps its outline number: its points are unchanged and only the matrix differs.
        SpriteShape copy = u;
        copy.transform = m * fit * u.transform;
        copy.color.a *= alpha;
        copy.stroke.a *= alpha;
        out.push_back(std::move(copy));
      }
      return;
    }

    SpriteShape sh;
    sh.transform = m;
    std::string err;
    if (s.contains("color") && !color(cx, s["color"], sh.color, err)) cx.error(place + ".color", err), ok = false;
    if (s.contains("stroke") && !color(cx, s["stroke"], sh.stroke, err)) cx.error(place + ".stroke", err), ok = false;
    ok = number(cx, s, "strokeWidth", place, sh.strokeWidth, 0) && ok;
    // A stroke colour without a width means an outline 1 wide.
    if (s.contains("stroke") && !s.contains("strokeWidth")) sh.strokeWidth = 1;
    // Applied after the colours are read, or reading them would overwrite it.
    sh.color.a *= alpha;
    sh.stroke.a *= alpha;

    if (type == "rect") {
      sh.kind = SpriteShape::Kind::Rect;
      ok = box(cx, s, place, sh) && ok;
    } else if (type == "roundedRect") {
      sh.kind = SpriteShape::Kind::RoundedRect;
      ok = box(cx, s, place, sh) && ok;
      ok = number(cx, s, "radius", place, sh.radius, 0) && ok;
    } else if (type == "ellipse") {
      sh.kind = SpriteShape::Kind::Ellipse;
      if (s.contains("box")) {
        if (s.contains("center") || s.contains("radii")) {
          cx.error(place, "an ellipse has a \"box\" or a \"center\" with \"radii\", not both");
          ok = false;
        }
        ok = box(cx, s, place, sh) && ok;
      } else {
        float c[2], r[2];
        if (!s.contains("center") || !Numbers(s["center"], 2, c)) {
          cx.error(place + ".center", "expected [cx, cy] (or a \"box\")");
          ok = false;
        } else if (!s.contains("radii") || !Numbers(s["radii"], 2, r) || r[0] < 0 || r[1] < 0) {
          cx.error(place + ".radii", "expected [rx, ry], 0 or more");
          ok = false;
        } else {
          // Center (5, 5) with radii (2, 3) gives the box x = 3, y = 2, w = 4, h = 6.
          sh.x = c[0] - r[0], sh.y = c[1] - r[1], sh.w = 2 * r[0], sh.h = 2 * r[1];
        }
      }
    } else if (type == "circle") {
      // A circle has no kind of its own; it is an ellipse in a square box.
      sh.kind = SpriteShape::Kind::Ellipse;
      float c[2], r = -1;
      if (!s.contains("center") || !Numbers(s["center"], 2, c)) {
        cx.error(place + ".center", "expected [cx, cy]");
        ok = false;
      } else if (!s.contains("radius") || !GetFloat(s["radius"], r) || r < 0) {
        cx.error(place + ".radius", "expected a number, 0 or more");
        ok = false;
      } else {
        sh.x = c[0] - r, sh.y = c[1] - r, sh.w = sh.h = 2 * r;
      }
    } else if (type == "polygon") {
      sh.kind = SpriteShape::Kind::Polygon;
      const json* pts = s.contains("points") ? &s["points"] : nullptr;
      if (!pts || !pts->is_array() || pts->size() < 3) {
        cx.error(place + ".points", "expected a list of 3 points or more: [[x, y], ...]");
        ok = false;
      } else {
        for (size_t i = 0; i < pts->size(); ++i) {
          float p[2];
          if (!Numbers((*pts)[i], 2, p)) {
            cx.error(place + ".points[" + std::to_string(i) + "]", "expected [x, y]");
            ok = false;
            // One bad point is enough; the rest of the polygon is not reported.
            break;
          }
          sh.points.push_back({p[0], p[1]});
        }
      }
    } else if (type == "text") {
      sh.kind = SpriteShape::Kind::Text;
      ok = box(cx, s, place, sh) && ok;
      if (!s.contains("text") || !s["text"].is_string()) {
        cx.error(place + ".text", "expected a text");
        ok = false;
      } else {
        sh.text = s["text"].get<std::string>();
      }
      // Taken from the box just read: a height of 10 gives size 8. A valid "fontSize" replaces it.
      sh.fontSize = sh.h * 0.8f;
      float size = 0;
      if (s.contains("fontSize") && (!GetFloat(s["fontSize"], size) || !(size > 0))) {
        cx.error(place + ".fontSize", "expected a number above 0");
        ok = false;
      } else if (s.contains("fontSize")) {
        sh.fontSize = size;
      }
      if (s.contains("align")) {
        const json& a = s["align"];
        // A value that is not a string ends in the same error as an unknown word.
        std::string v = a.is_string() ? a.get<std::string>() : "";
        if (v == "left") sh.align = 0;
        else if (v == "center") sh.align = 1;
        else if (v == "right") sh.align = 2;
        else cx.error(place + ".align", "expected \"left\", \"center\" or \"right\""), ok = false;
      }
    }
    // Only accepted polygons take a number, and they must have it before the shape is moved away.
    if (ok && sh.kind == SpriteShape::Kind::Polygon) sh.outline = NextOutline();
    if (ok) out.push_back(std::move(sh));
  }

  Reader reader_;
  Report report_;
  std::unordered_map<std::string, std::unique_ptr<Sprite>> cache_;
  // Tells the two kinds of nullptr in the cache apart: a name found here is missing, any other is
  // broken.
  std::unordered_set<std::string> missing_;
  std::unordered_set<std::string> loading_;
};

struct Library {
  std::unique_ptr<SpriteStore> store;
  std::vector<std::string> reports;
  uint32_t generation = 1;
};

// A local static is built on first use, so callers need not care about the order of static
// initialisation.
Library& TheLibrary() {
  static Library lib;
  return lib;
}

// Made on first use and again after Clear().
SpriteStore& GlobalStore() {
  Library& lib = TheLibrary();
  if (!lib.store) {
    lib.store = std::make_unique<SpriteStore>(
        [](const std::string& rel, std::string& text, std::string& err) {
          // The engine is asked at each read and not captured, so the store holds no pointer that
          // could outlive it. A name that failed without one stays failed until Clear().
          Engine* e = Engine::currentOrNull();
          if (!e || !e->contentReader()) {
            err = "no content folder";
            return false;
          }
          return e->contentReader()(rel, text, err);
        },
        [](const std::string& name, const std::vector<std::string>& problems) {
          // Only the first problem is spelled out: three of them end in "(and 2 more)".
          std::string line = "sprite \"" + name + "\" draws nothing: " + (problems.empty() ? "?" : problems.front());
          if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more)";
          std::fprintf(stderr, "SPRITE: %s\n", line.c_str());
          TheLibrary().reports.push_back(std::move(line));
        });
  }
  return *lib.store;
}

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Returns nullptr for any failure. The status is dropped, since the reason has gone to the report.
const Sprite* SpriteLibrary::Find(const std::string& name) {
  SpriteStore::Status status;
  return GlobalStore().load(name, status);
}

// Frees the sprites handed out so far. Polygon numbers are not reset, so a polygon read again gets
// a new one and is not taken for its former self.
void SpriteLibrary::Clear() {
  Library& lib = TheLibrary();
  lib.store.reset();
  lib.reports.clear();
  ++lib.generation;
}

uint32_t SpriteLibrary::generation() { return TheLibrary().generation; }

const std::vector<std::string>& SpriteLibrary::reports() { return TheLibrary().reports; }

// Uses a store of its own, so the global cache and its reports stay untouched. A folder without
// sprites has no problems.
std::vector<std::string> SpriteLibrary::CheckAll(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  const fs::path root = fs::path(contentDir) / "sprites";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return problems;
  std::vector<std::string> names;
  // The error_code forms do not throw: an error ends the walk and is listed below, and the names
  // found until then are still checked.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    fs::path rel = fs::relative(it->path(), root, ec);
    // "ui/star.json" becomes "ui/star". The generic form has forward slashes on every platform, as
    // ValidName() demands.
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  if (ec) problems.push_back("sprites: " + ec.message());
  // Directory order is unspecified; sorting makes the list of problems come out the same each
  // time.
  std::sort(names.begin(), names.end());
  SpriteStore store(
      [&](const std::string& rel, std::string& text, std::string& err) {
        return ReadFile((fs::path(contentDir) / rel).string(), text, err);
      },
      [&](const std::string&, const std::vector<std::string>& found) {
        problems.insert(problems.end(), found.begin(), found.end());
      });
  for (const std::string& name : names) {
    SpriteStore::Status st;
    // A sprite already loaded through another one comes from the cache, so its problems are not
    // listed twice.
    store.load(name, st);
  }
  return problems;
}

void EmitSprite(DrawList& list, const Sprite& sprite, const Mat2D& toScreen, float x, float y, float w, float h,
                Color tint, uint32_t objectId) {
  if (tint.a <= 0 || sprite.width <= 0 || sprite.height <= 0) return;
  // Maps the sprite's 0..width and 0..height onto the target box, then to the screen. The size
  // check above keeps the divisions from meeting a zero.
  const Mat2D base = toScreen * Mat2D{w / sprite.width, 0, 0, h / sprite.height, x, y};
  for (const SpriteShape& s : sprite.shapes) {
    const Color fill = Mul(s.color, tint), stroke = Mul(s.stroke, tint);
    // Skipped only when neither fill nor outline would show.
    if (fill.a <= 0 && (stroke.a <= 0 || s.strokeWidth <= 0)) continue;
    // Built in place: the list is the one copy of the command.
    DrawCommand& c = list.commands.emplace_back();
    c.color = fill;
    c.stroke = stroke;
    c.strokeWidth = s.strokeWidth;
    // The shape's own matrix acts first, then the fit to the box and the screen.
    c.transform = base * s.transform;
    c.x = s.x, c.y = s.y, c.w = s.w, c.h = s.h;
    c.radius = s.radius;
    c.object = objectId;
    switch (s.kind) {
      case SpriteShape::Kind::Rect: c.kind = DrawCommand::Kind::Rect; break;
      case SpriteShape::Kind::RoundedRect: c.kind = DrawCommand::Kind::RoundedRect; break;
      case SpriteShape::Kind::Ellipse: c.kind = DrawCommand::Kind::Ellipse; break;
      case SpriteShape::Kind::Polygon:
        c.kind = DrawCommand::Kind::Polygon;
        // Must be read before the points are appended, as it is the index of the first of them.
        c.first = static_cast<uint32_t>(list.points.size());
        c.count = static_cast<uint32_t>(s.points.size());
        list.points.insert(list.points.end(), s.points.begin(), s.points.end());
        c.shape = s.outline;
        break;
      case SpriteShape::Kind::Text:
        c.kind = DrawCommand::Kind::Text;
        // The list keeps its own copy of the text. Adding it does not touch the commands, so c
        // stays valid.
        c.text = list.addText(s.text);
        c.fontSize = s.fontSize;
        c.align = static_cast<uint8_t>(s.align);
        break;
    }
  }
}

}  // namespace al
