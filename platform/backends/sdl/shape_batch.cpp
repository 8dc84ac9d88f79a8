#include "platform/backends/sdl/shape_batch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fmath.h"

namespace al::sdl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 0.25f;  // pixels between a curve and its segments
constexpr float kMiterLimit = 4.0f;  // outline corners: miter length / outline width
constexpr float kSamePoint = 1e-3f;  // pixels: closer points are one point

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Color WithAlpha(SDL_Color c, float alpha) {
  c.a = static_cast<Uint8>(std::lround(c.a * Clamp01(alpha)));
  return c;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 Normalized(Vec2 v) {
  float l = v.length();
  return l > 0 ? v / l : Vec2{0, 0};
}

float SignedArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2& u = p[i];
    const Vec2& v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(a / 2);
}

float MaxScale(const Mat2D& m) {
  return std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
}

// The outward normal of edge u -> v for an outline of the given orientation (sign of its area).
Vec2 EdgeNormal(Vec2 u, Vec2 v, float orientation) {
  Vec2 d = Normalized(v - u);
  return orientation > 0 ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
}

// Mitred outward normals of a closed outline: each one reaches the corner of the outline
// offset by 1 along both neighbouring edges, at most `limit` long.
void MitredNormals(const std::vector<Vec2>& p, float orientation, float limit, std::vector<Vec2>& out) {
  const size_t n = p.size();
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 n1 = EdgeNormal(p[(i + n - 1) % n], p[i], orientation);
    Vec2 n2 = EdgeNormal(p[i], p[(i + 1) % n], orientation);
    float denom = 1 + Dot(n1, n2);
    Vec2 m;
    if (denom < 1e-4f) {
      m = n2;  // the outline turns back on itself here
    } else {
      m = (n1 + n2) / denom;
      float len = m.length();
      if (len > limit) m = m * (limit / len);
    }
    out[i] = m;
  }
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float orientation) {
  return Cross(b - a, p - a) * orientation >= 0 && Cross(c - b, p - b) * orientation >= 0 &&
         Cross(a - c, p - c) * orientation >= 0;
}

}  // namespace

int ArcSegments(float radiusPixels, float radians) {
  if (!(radiusPixels > kTolerance)) return 1;
  float step = 2 * math::acos(1 - kTolerance / radiusPixels);
  float n = std::ceil(std::fabs(radians) / step);
  return static_cast<int>(std::clamp(n, 1.0f, 1024.0f));
}

int ShapeBatch::vertex(Vec2 p, SDL_Color c) {
  vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
  return static_cast<int>(vertices_.size() - 1);
}

void ShapeBatch::add(const DrawList& list, const DrawCommand& c, const Mat2D& view) {
  const bool hasFill = c.color.a > 0;
  const bool hasStroke = c.stroke.a > 0 && c.strokeWidth > 0;
  if (!hasFill && !hasStroke) return;
  const Mat2D m = view * c.transform;
  outline_.clear();
  switch (c.kind) {
    case DrawCommand::Kind::Rect:
    case DrawCommand::Kind::RoundedRect:
    case DrawCommand::Kind::Ellipse:
      if (!boxOutline(c, MaxScale(m))) return;
      break;
    case DrawCommand::Kind::Polygon:
      if (c.count < 2 || c.first + uint64_t(c.count) > list.points.size()) return;
      outline_.assign(list.points.begin() + c.first, list.points.begin() + c.first + c.count);
      break;
    case DrawCommand::Kind::Mesh: {
      if (c.count < 3 || c.firstIndex + uint64_t(c.count) > list.indices.size()) return;
      for (uint32_t i = 0; i < c.count; ++i)
        if (uint64_t(c.first) + list.indices[c.firstIndex + i] >= list.points.size()) return;
      if (hasFill) triangles(list, c, m, ToSdl(c.color));
      if (hasStroke) {
        for (uint32_t t = 0; t + 2 < c.count; t += 3) {
          outline_.clear();
          for (uint32_t k = 0; k < 3; ++k) outline_.push_back(list.points[c.first + list.indices[c.firstIndex + t + k]]);
          stroke(m, c.strokeWidth, ToSdl(c.stroke));
        }
      }
      return;
    }
    case DrawCommand::Kind::Text:
      return;
  }
  if (hasFill && outline_.size() >= 3) fill(m, ToSdl(c.color));
  if (hasStroke) stroke(m, c.strokeWidth, ToSdl(c.stroke));
}

bool ShapeBatch::boxOutline(const DrawCommand& c, float screenScale) {
  float x = c.x, y = c.y, w = c.w, h = c.h;
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
  if (c.kind == DrawCommand::Kind::Ellipse) {
    float rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    int n = std::max(8, ArcSegments(std::max(rx, ry) * screenScale, 2 * kPi));
    for (int i = 0; i < n; ++i) {
      float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      outline_.push_back({cx + rx * math::cos(t), cy + ry * math::sin(t)});
    }
    return true;
  }
  float r = c.kind == DrawCommand::Kind::RoundedRect ? std::min(c.radius, std::min(w, h) / 2) : 0;
  if (!(r > 0)) {
    outline_.push_back({x, y});
    outline_.push_back({x + w, y});
    outline_.push_back({x + w, y + h});
    outline_.push_back({x, y + h});
    return true;
  }
  int n = ArcSegments(r * screenScale, kPi / 2);
  const Vec2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
  for (int corner = 0; corner < 4; ++corner) {
    float start = kPi * (static_cast<float>(corner) - 1) / 2;
    for (int i = 0; i <= n; ++i) {
      float t = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
      outline_.push_back({centres[corner].x + r * math::cos(t), centres[corner].y + r * math::sin(t)});
    }
  }
  return true;
}

void ShapeBatch::fill(const Mat2D& m, SDL_Color color) {
  screen_.clear();
  for (const Vec2& p : outline_) {
    Vec2 s = m.apply(p);
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
    if (screen_.empty() || (s - screen_.back()).length() > kSamePoint) screen_.push_back(s);
  }
  while (screen_.size() > 1 && (screen_.back() - screen_.front()).length() <= kSamePoint) screen_.pop_back();
  const size_t n = screen_.size();
  if (n < 3) return;
  float area = SignedArea(screen_);
  if (std::fabs(area) < 1e-6f) return;
  const float orientation = area > 0 ? 1.0f : -1.0f;

  bool convex = true;
  for (size_t i = 0; i < n && convex; ++i) {
    Vec2 e1 = screen_[(i + 1) % n] - screen_[i], e2 = screen_[(i + 2) % n] - screen_[(i + 1) % n];
    if (Cross(e1, e2) * orientation < -1e-6f) convex = false;
  }
  if (convex) {
    tris_.clear();
    for (size_t i = 1; i + 1 < n; ++i) {
      tris_.push_back(0);
      tris_.push_back(static_cast<int>(i));
      tris_.push_back(static_cast<int>(i + 1));
    }
  } else {
    triangulate(orientation);
  }

  const int base = static_cast<int>(vertices_.size());
  if (feather <= 0) {
    for (const Vec2& p : screen_) vertex(p, color);
    for (int t : tris_) indices_.push_back(base + t);
    return;
  }
  // The band runs from half a feather inside the edge (opaque) to half outside (clear),
  // which covers what the shape covers. A shape thinner than the band (its area over half
  // its perimeter) is not pulled in, which would turn it inside out; it is drawn fainter
  // instead, by what the outer half of the band adds to it.
  double perimeter = 0;
  for (size_t i = 0; i < n; ++i) perimeter += (screen_[(i + 1) % n] - screen_[i]).length();
  const float half = feather / 2;
  const double thickness = 2 * std::fabs(area) / perimeter;
  float inset = half;
  SDL_Color solid = color;
  if (thickness < feather) {
    inset = 0;
    solid = WithAlpha(color, static_cast<float>(std::fabs(area) / (std::fabs(area) + perimeter * half / 2)));
  }
  MitredNormals(screen_, orientation, 2.0f, normals_);
  const SDL_Color clear = WithAlpha(color, 0);
  for (size_t i = 0; i < n; ++i) vertex(screen_[i] - normals_[i] * inset, solid);
  for (size_t i = 0; i < n; ++i) vertex(screen_[i] + normals_[i] * half, clear);
  for (int t : tris_) indices_.push_back(base + t);
  const int nn = static_cast<int>(n);
  for (int i = 0; i < nn; ++i) {
    int j = (i + 1) % nn;
    int in0 = base + i, in1 = base + j, out0 = base + nn + i, out1 = base + nn + j;
    indices_.insert(indices_.end(), {in0, out0, out1, in0, out1, in1});
  }
}

void ShapeBatch::stroke(const Mat2D& m, float width, SDL_Color color) {
  // Corners are worked out in the shape's own space, where the outline has its width.
  screen_.clear();
  left_.clear();  // the kept shape-space points
  for (const Vec2& p : outline_) {
    Vec2 s = m.apply(p);
    if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
    if (screen_.empty() || (s - screen_.back()).length() > kSamePoint) {
      screen_.push_back(s);
      left_.push_back(p);
    }
  }
  while (screen_.size() > 1 && (screen_.back() - screen_.front()).length() <= kSamePoint) {
    screen_.pop_back();
    left_.pop_back();
  }
  const size_t n = left_.size();
  if (n < 2) return;
  outline_.swap(left_);
  if (n == 2) {
    // A closed path of two points turns back on itself at both ends: a bar between them.
    Vec2 p0 = outline_[0], p1 = outline_[1];
    Vec2 d = Normalized(p1 - p0), side{-d.y * width / 2, d.x * width / 2};
    outline_ = {p0 + side, p1 + side, p1 - side, p0 - side};
    fill(m, color);
    return;
  }
  float area = SignedArea(outline_);
  MitredNormals(outline_, area < 0 ? -1.0f : 1.0f, kMiterLimit, normals_);
  const float hw = width / 2;
  left_.resize(n);
  right_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    left_[i] = m.apply(outline_[i] + normals_[i] * hw);
    right_[i] = m.apply(outline_[i] - normals_[i] * hw);
  }

  // Four vertices a point across the outline: outer clear, outer opaque, inner opaque,
  // inner clear. Where the outline is thinner than the band, the opaque pair meets in the
  // middle, with the alpha that keeps the line's weight (its width in pixels).
  const int base = static_cast<int>(vertices_.size());
  const SDL_Color clear = WithAlpha(color, 0);
  const float band = feather > 0 ? feather : 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 L = left_[i], R = right_[i];
    Vec2 d = L - R;
    float len = d.length();
    Vec2 u = len > 0 ? d / len : Normalized(m.applyVector(normals_[i]));
    if (band <= 0) {
      vertex(L, clear);
      vertex(L, color);
      vertex(R, color);
      vertex(R, clear);
    } else if (len >= band) {
      vertex(L + u * (band / 2), clear);
      vertex(L - u * (band / 2), color);
      vertex(R + u * (band / 2), color);
      vertex(R - u * (band / 2), clear);
    } else {
      Vec2 mid = (L + R) / 2;
      SDL_Color faint = WithAlpha(color, len / band);
      vertex(mid + u * band, clear);
      vertex(mid, faint);
      vertex(mid, faint);
      vertex(mid - u * band, clear);
    }
  }
  const int nn = static_cast<int>(n);
  for (int i = 0; i < nn; ++i) {
    int a = base + 4 * i, b = base + 4 * ((i + 1) % nn);
    for (int k = 0; k < 3; ++k) {
      if (band <= 0 && k != 1) continue;
      indices_.insert(indices_.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
    }
  }
}

void ShapeBatch::triangles(const DrawList& list, const DrawCommand& c, const Mat2D& m, SDL_Color color) {
  for (uint32_t t = 0; t + 2 < c.count; t += 3)
    for (uint32_t k = 0; k < 3; ++k)
      indices_.push_back(vertex(m.apply(list.points[c.first + list.indices[c.firstIndex + t + k]]), color));
}

void ShapeBatch::triangulate(float orientation) {
  // Ear clipping: cut off a convex corner whose triangle holds no other corner, until three
  // are left. An outline that crosses itself can run out of ears; the rest is fanned.
  const int n = static_cast<int>(screen_.size());
  ring_.resize(n);
  for (int i = 0; i < n; ++i) ring_[i] = i;
  tris_.clear();
  while (ring_.size() > 3) {
    const size_t r = ring_.size();
    bool clipped = false;
    for (size_t k = 0; k < r && !clipped; ++k) {
      int ia = ring_[(k + r - 1) % r], ib = ring_[k], ic = ring_[(k + 1) % r];
      Vec2 a = screen_[ia], b = screen_[ib], c = screen_[ic];
      if (Cross(b - a, c - b) * orientation <= 0) continue;
      bool empty = true;
      for (size_t q = 0; q < r && empty; ++q) {
        int iq = ring_[q];
        if (iq == ia || iq == ib || iq == ic) continue;
        Vec2 p = screen_[iq];
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c, orientation)) empty = false;
      }
      if (!empty) continue;
      tris_.insert(tris_.end(), {ia, ib, ic});
      ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    if (!clipped) break;
  }
  for (size_t k = 1; k + 1 < ring_.size(); ++k) tris_.insert(tris_.end(), {ring_[0], ring_[k], ring_[k + 1]});
}

}  // namespace al::sdl
