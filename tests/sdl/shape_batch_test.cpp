// Draw-list shapes as triangles: the area each one covers, outlines, softened edges, and
// commands that must draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/backends/sdl/shape_batch.h"

namespace {

using al::Color;
using al::DrawCommand;
using al::DrawList;
using al::Mat2D;
using al::Vec2;
using Kind = DrawCommand::Kind;

// Measures the triangles a ShapeBatch builds: one helper sums their plain area, another weighs
// that area by vertex opacity, and the results are held against areas worked out by formula. One
// table of filled shapes is run twice, with feather 0 and with feather 1. Outlines, commands that
// must add nothing and the segment count of arcs have their own tests. Each case gets a fresh
// batch, because the helpers sum over everything in it.
constexpr double kPi = 3.14159265358979;

// Half the absolute cross product of two sides, so winding and mirroring do not matter: (0,0),
// (4,0), (0,3) gives |4 * 3 - 0 * 0| / 2 = 6.
double TriangleArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                   (c.position.x - a.position.x) * (b.position.y - a.position.y)) /
         2;
}

// Sum of the triangles' areas: the covered area when no two triangles overlap.
double TotalArea(const al::sdl::ShapeBatch& b) {
  double sum = 0;
  const auto& v = b.vertices();
  const auto& i = b.indices();
  // Adding 2 to t, instead of taking 2 from the unsigned size, keeps an empty batch from wrapping
  // round to a huge limit.
  for (size_t t = 0; t + 2 < i.size(); t += 3) sum += TriangleArea(v[i[t]], v[i[t + 1]], v[i[t + 2]]);
  return sum;
}

// What the triangles cover, weighted by their (linearly varying) opacity.
double Coverage(const al::sdl::ShapeBatch& b) {
  double sum = 0;
  const auto& v = b.vertices();
  const auto& i = b.indices();
  for (size_t t = 0; t + 2 < i.size(); t += 3) {
    // Opacity that varies linearly averages to the mean of the corners: alphas 255, 255 and 0
    // count two thirds of the triangle.
    double alpha = (v[i[t]].color.a + v[i[t + 1]].color.a + v[i[t + 2]].color.a) / (3.0 * 255);
    sum += TriangleArea(v[i[t]], v[i[t + 1]], v[i[t + 2]]) * alpha;
  }
  return sum;
}

// Shoelace formula; the modulo joins the last point to the first, and the absolute value gives
// either winding the same area.
double PolygonArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return std::fabs(a) / 2;
}

struct Case {
  std::string name;
  DrawCommand cmd;
  std::vector<Vec2> points;
  std::vector<uint32_t> indices;
  double area;  // in screen pixels
};

// The fill is fully opaque, so a filled box's coverage equals its area; outline tests set the
// fill's alpha to 0 afterwards.
DrawCommand Box(Kind kind, float x, float y, float w, float h, Mat2D m = {}) {
  DrawCommand c;
  c.kind = kind;
  c.x = x, c.y = y, c.w = w, c.h = h;
  c.transform = m;
  c.color = {1, 0.5f, 0.25f, 1};
  return c;
}

// `count` means points for a polygon but indices for a mesh: the mesh of three triangles below
// passes 9.
DrawCommand Points(Kind kind, uint32_t count, Mat2D m = {}) {
  DrawCommand c;
  c.kind = kind;
  c.count = count;
  c.transform = m;
  c.color = {0.2f, 0.4f, 0.6f, 1};
  return c;
}

// The outer matrix is the identity, so the command's own transform alone decides the size in
// pixels.
void Add(al::sdl::ShapeBatch& batch, const Case& k) {
  DrawList list;
  list.points = k.points;
  list.indices = k.indices;
  batch.add(list, k.cmd, Mat2D{});
}

std::vector<Case> Fills() {
  // Areas grow by |4 * -4| = 16, the factor in the expected values below; the negative y scale
  // also flips the winding.
  const Mat2D big{4, 0, 0, -4, 600, 800};  // y up, four pixels a unit
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, radius 100 and 40 in turn, starting with a tip at 90 degrees.
    double r = i % 2 ? 40 : 100, t = kPi / 2 + i * kPi / 5;
    star.push_back({static_cast<float>(r * std::cos(t)), static_cast<float>(r * std::sin(t))});
  }
  std::vector<Vec2> ell = {{0, 0}, {100, 0}, {100, 30}, {50, 30}, {30, 30}, {30, 100}, {0, 100}};  // collinear point
  std::vector<Vec2> clockwise(star.rbegin(), star.rend());
  std::vector<Vec2> mesh = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 150}};

  std::vector<Case> c;
  c.push_back({"rect", Box(Kind::Rect, 10, 20, 100, 50), {}, {}, 5000});
  // Spans x 10 to 110 and y 20 to 70, the same rectangle as the case above.
  c.push_back({"rect with negative size", Box(Kind::Rect, 110, 70, -100, -50), {}, {}, 5000});
  c.push_back({"rect thinner than a pixel", Box(Kind::Rect, 0, 0, 300, 0.4f), {}, {}, 120});
  // Turning keeps the area and the scale multiplies it by 2 * 3: 5000 * 6 = 30000.
  c.push_back({"turned, stretched rect", Box(Kind::Rect, 0, 0, 100, 50, Mat2D::trs({300, 300}, 30, {2, 3})), {}, {}, 30000});
  // Four rounded corners together lose (4 - pi) * r * r, with r * r = 400 for radius 20.
  c.push_back({"rounded rect", Box(Kind::RoundedRect, 0, 0, 100, 60, big), {}, {}, 16 * (6000 - (4 - kPi) * 400)});
  c.back().cmd.radius = 20;
  c.push_back({"rounded rect, radius past half", Box(Kind::RoundedRect, 0, 0, 100, 60, big), {}, {}, 16 * (6000 - (4 - kPi) * 900)});
  // Half the shorter side is 30, so a radius of 45 must act as 30; hence the 900 in the expected
  // area.
  c.back().cmd.radius = 45;
  c.push_back({"ellipse", Box(Kind::Ellipse, -50, -30, 100, 60, big), {}, {}, 16 * kPi * 50 * 30});
  c.push_back({"concave star", Points(Kind::Polygon, 10, big), star, {}, 16 * PolygonArea(star)});
  c.push_back({"star drawn clockwise", Points(Kind::Polygon, 10, big), clockwise, {}, 16 * PolygonArea(star)});
  c.push_back({"L with a point on an edge", Points(Kind::Polygon, 7, big), ell, {}, 16 * PolygonArea(ell)});
  // A 100 by 100 square of two triangles, plus one on its upper edge with base 100 and height 50,
  // which adds 2500.
  c.push_back({"mesh", Points(Kind::Mesh, 9, big), mesh, {0, 1, 2, 0, 2, 3, 3, 2, 4}, 16 * (10000 + 2500)});
  return c;
}

TEST(ShapeBatch, FillsCoverTheirShapeOnceWithHardEdges) {
  for (const Case& k : Fills()) {
    al::sdl::ShapeBatch batch;
    batch.feather = 0;
    Add(batch, k);
    EXPECT_NEAR(TotalArea(batch), k.area, k.area * 0.005) << k.name;  // overlaps would add, gaps take away
    EXPECT_NEAR(Coverage(batch), k.area, k.area * 0.005) << k.name;
  }
}

TEST(ShapeBatch, SoftEdgesStraddleTheTrueEdge) {
  // The band is opaque half a pixel inside and clear half a pixel outside: what it adds
  // outside, it takes away inside. (Meshes keep hard edges.)
  for (const Case& k : Fills()) {
    al::sdl::ShapeBatch batch;
    batch.feather = 1;
    Add(batch, k);
    EXPECT_NEAR(Coverage(batch), k.area, k.area * 0.01) << k.name;
    if (k.cmd.kind != Kind::Mesh) {
      // Plain area ignores opacity, so the outer half of the band counts in full here though it
      // adds little to the coverage.
      EXPECT_GT(TotalArea(batch), k.area) << k.name << ": the band reaches outside the shape";
    }
  }
}

TEST(ShapeBatch, OutlinesAreCentredOnTheEdgeAndScaleWithTheShape) {
  struct Outline {
    std::string name;
    DrawCommand cmd;
    std::vector<Vec2> points;
    double area;
  };
  DrawCommand rect = Box(Kind::Rect, 0, 0, 100, 50);
  // With the fill transparent, only the outline adds to the coverage.
  rect.color.a = 0;
  rect.stroke = {1, 1, 1, 1};
  // Five units fall on each side of the edge, so the ring lies between a 110 by 60 and a 90 by 40
  // rectangle: 6600 - 3600 = 3000.
  rect.strokeWidth = 10;
  DrawCommand scaled = rect;
  scaled.transform = Mat2D{2, 0, 0, 2, 0, 0};
  // The segment from (0,0) to (30,40) is 50 long; at width 4 the bar covers 200, with nothing
  // added past its ends.
  DrawCommand bar = Points(Kind::Polygon, 2);
  bar.color.a = 0;
  bar.stroke = {1, 1, 1, 1};
  bar.strokeWidth = 4;
  DrawCommand circle = Box(Kind::Ellipse, 0, 0, 200, 200);
  circle.color.a = 0;
  circle.stroke = {1, 1, 1, 1};
  circle.strokeWidth = 6;
  const std::vector<Outline> cases = {
      {"rect: mitred corners", rect, {}, 110.0 * 60 - 90.0 * 40},
      {"scaled rect", scaled, {}, 4 * (110.0 * 60 - 90.0 * 40)},
      {"two-point polygon: a bar", bar, {{0, 0}, {30, 40}}, 50.0 * 4},
      {"circle", circle, {}, kPi * (103.0 * 103 - 97.0 * 97)},
  };
  for (const Outline& k : cases) {
    al::sdl::ShapeBatch batch;
    batch.feather = 0;
    DrawList list;
    list.points = k.points;
    batch.add(list, k.cmd, Mat2D{});
    EXPECT_NEAR(Coverage(batch), k.area, k.area * 0.01) << k.name;
  }

  // An outline thinner than the soft band keeps its weight as a faint line.
  DrawCommand hair = rect;
  hair.strokeWidth = 0.25f;
  al::sdl::ShapeBatch batch;
  batch.add(DrawList{}, hair, Mat2D{});
  EXPECT_NEAR(Coverage(batch), 300 * 0.25, 300 * 0.25 * 0.1);
}

TEST(ShapeBatch, MalformedOrInvisibleCommandsAddNothing) {
  // Comparisons with NaN are false, so a size test such as `w <= 0` alone would let this matrix
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DrawCommand clear = Box(Kind::Rect, 0, 0, 10, 10);
  clear.color.a = 0;
  DrawCommand zeroStroke = clear;
  zeroStroke.stroke = {1, 1, 1, 1};
  DrawCommand pastPoints = Points(Kind::Polygon, 4);
  DrawCommand onePoint = Points(Kind::Polygon, 1);
  DrawCommand pastIndices = Points(Kind::Mesh, 6);
  // Three points allow indices 0 to 2, so the 3 in this mesh's list is the first one out of range.
  DrawCommand badIndex = Points(Kind::Mesh, 3);
  DrawCommand text = Box(Kind::Text, 0, 0, 10, 10);
  const std::vector<Case> cases = {
      {"no fill, no outline", clear, {}, {}, 0},
      {"outline of width 0", zeroStroke, {}, {}, 0},
      {"empty box", Box(Kind::Rect, 0, 0, 0, 10), {}, {}, 0},
      {"ellipse through a NaN matrix", Box(Kind::Ellipse, 0, 0, 10, 10, Mat2D{nan, 0, 0, 1, 0, 0}), {}, {}, 0},
      {"polygon past the points", pastPoints, {{0, 0}, {1, 0}, {1, 1}}, {}, 0},
      {"polygon of one point", onePoint, {{0, 0}}, {}, 0},
      {"mesh past the indices", pastIndices, {{0, 0}, {1, 0}, {1, 1}}, {0, 1, 2}, 0},
      {"mesh index past the points", badIndex, {{0, 0}, {1, 0}, {1, 1}}, {0, 1, 3}, 0},
      {"text", text, {}, {}, 0},
  };
  for (const Case& k : cases) {
    al::sdl::ShapeBatch batch;
    Add(batch, k);
    EXPECT_TRUE(batch.empty()) << k.name;
  }
}

TEST(ShapeBatch, CurvesStayWithinAQuarterPixel) {
  for (float r : {0.5f, 3.0f, 40.0f, 700.0f, 5000.0f}) {
    int n = al::sdl::ArcSegments(r, 2 * static_cast<float>(kPi));
    // The largest gap between a chord and its arc; each segment spans 2 * pi / n, half of it pi /
    // n. Radius 0.5 with 3 segments gives 0.5 * (1 - 0.5) = 0.25, right at the limit, hence the
    // small allowance.
    double sagitta = r * (1 - std::cos(kPi / n));
    EXPECT_LE(sagitta, 0.25 + 1e-6) << "radius " << r;
    EXPECT_LE(al::sdl::ArcSegments(r, 2 * static_cast<float>(kPi)), 1024);
  }
}

}  // namespace
