// The draw list on SDL's software renderer: each kind of command where its SVG snapshot
// puts it, texts set once and kept, and warm frames that allocate nothing.
// The replaced global allocator pairs malloc and free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <unistd.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include "canvas.h"
#include "platform/backends/sdl/png.h"
#include "platform/render/svg.h"
#include "platform/render/text_metrics.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using al::Color;
using al::DrawCommand;
using al::DrawList;
using al::Mat2D;
using al::Vec2;
using Kind = DrawCommand::Kind;

std::string Scratch(const std::string& name) {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  return testing::TempDir() + "alienlab_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

// Shape space is y up with its origin at `at` on screen, `scale` pixels a unit.
Mat2D Place(Vec2 at, float degrees = 0, float scale = 1) {
  return Mat2D{1, 0, 0, -1, at.x, at.y} * Mat2D::trs({0, 0}, degrees, {scale, scale});
}

DrawCommand Shape(Kind kind, float x, float y, float w, float h, Mat2D m, Color fill) {
  DrawCommand c;
  c.kind = kind;
  c.x = x, c.y = y, c.w = w, c.h = h;
  c.transform = m;
  c.color = fill;
  return c;
}

// One of every kind of command, with outlines, turns, stretches and see-through fills.
DrawList Sampler(bool texts) {
  DrawList l;
  l.screenWidth = 360;
  l.screenHeight = 480;
  l.clearColor = {0.125f, 0.19f, 0.25f, 1};
  DrawCommand rect = Shape(Kind::Rect, -40, -25, 80, 50, Place({90, 80}, 20, 1.5f), {0.9f, 0.2f, 0.2f, 1});
  rect.stroke = {1, 1, 1, 1};
  rect.strokeWidth = 3;
  l.commands.push_back(rect);
  DrawCommand rounded = Shape(Kind::RoundedRect, 0, 0, 120, 70, Place({200, 140}), {0.2f, 0.7f, 0.3f, 1});
  rounded.radius = 18;
  rounded.stroke = {0.95f, 0.9f, 0.3f, 1};
  rounded.strokeWidth = 5;
  l.commands.push_back(rounded);
  l.commands.push_back(Shape(Kind::Ellipse, -30, -15, 60, 30,
                             Mat2D{1, 0, 0, -1, 90, 250} * Mat2D::trs({0, 0}, -35, {2.0f, 1.2f}), {0.3f, 0.5f, 1, 1}));
  // A five-pointed star, concave between its points.
  DrawCommand star;
  star.kind = Kind::Polygon;
  star.first = static_cast<uint32_t>(l.points.size());
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? 22.0f : 55.0f, t = 1.5707963f + static_cast<float>(i) * 0.6283185f;
    l.points.push_back({r * std::cos(t), r * std::sin(t)});
  }
  star.count = 10;
  star.transform = Place({270, 300});
  star.color = {1, 0.8f, 0.2f, 1};
  star.stroke = {0.67f, 0.33f, 0, 1};
  star.strokeWidth = 3;
  l.commands.push_back(star);
  DrawCommand mesh;
  mesh.kind = Kind::Mesh;
  mesh.first = static_cast<uint32_t>(l.points.size());
  l.points.insert(l.points.end(), {{0, 0}, {60, 0}, {60, 40}, {0, 40}, {30, 80}});
  mesh.firstIndex = static_cast<uint32_t>(l.indices.size());
  l.indices.insert(l.indices.end(), {0, 1, 2, 0, 2, 3, 3, 2, 4});
  mesh.count = 9;
  mesh.transform = Place({40, 460}, 10);
  mesh.color = {0.8f, 0.4f, 0.9f, 1};
  l.commands.push_back(mesh);
  l.commands.push_back(Shape(Kind::Rect, 0, 0, 150, 60, Place({150, 420}), {1, 1, 1, 0.4f}));
  if (texts) {
    auto text = [&](const char* s, float size, uint8_t align, Mat2D m, Color c) {
      DrawCommand t = Shape(Kind::Text, -100, -20, 200, 40, m, c);
      t.text = l.addText(s);
      t.fontSize = size;
      t.align = align;
      l.commands.push_back(t);
    };
    text("エイリアン研究所", 30, 1, Place({180, 30}), {1, 1, 1, 1});
    text("Tap to start", 22, 0, Place({220, 230}, 30), {1, 0.9f, 0.4f, 1});
    text("ラボ 2", 16, 2, Place({180, 380}, 0, 1.5f), {0.1f, 0.1f, 0.1f, 1});
  }
  return l;
}

void ExpectColour(const test::Picture& p, int x, int y, Color c, const char* what) {
  const uint8_t* px = p.at(x, y);
  const int want[3] = {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                       static_cast<int>(std::lround(c.b * 255))};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(px[k], want[k], 2) << what << " at " << x << "," << y << " channel " << k;
}

TEST(ListRenderer, EveryKindOfCommandLandsWhereItsSvgSnapshotPutsIt) {
  test::Canvas canvas(360, 480);
  ASSERT_TRUE(canvas.ready()) << SDL_GetError();
  const bool texts = canvas.hasJapaneseFont();
  const DrawList list = Sampler(texts);
  const test::Picture drawn = canvas.draw(list);

  // Spots that need no reference picture: fills inside, the clear colour around them and in
  // the star's notches, the see-through rect over the clear colour.
  ExpectColour(drawn, 90, 80, {0.9f, 0.2f, 0.2f, 1}, "turned rect");
  ExpectColour(drawn, 260, 105, {0.2f, 0.7f, 0.3f, 1}, "rounded rect");
  ExpectColour(drawn, 90, 250, {0.3f, 0.5f, 1, 1}, "stretched ellipse");
  ExpectColour(drawn, 270, 300, {1, 0.8f, 0.2f, 1}, "star");
  ExpectColour(drawn, 270, 340, list.clearColor, "between the star's lower points");
  ExpectColour(drawn, 5, 5, list.clearColor, "corner");
  ExpectColour(drawn, 300, 470, list.clearColor, "below the see-through rect");
  ExpectColour(drawn, 290, 400, {0.475f, 0.514f, 0.55f, 1}, "white at 40% over the clear colour");
  if (!texts) GTEST_SKIP() << "no Japanese font installed (fonts-noto-cjk): texts not checked";

  // Snapshots place texts by the metrics of the face they name; the window by the font it opened.
  if (canvas.font.path.find("NotoSansCJK") != std::string::npos) {
    EXPECT_NEAR(canvas.centralShiftEm, al::kTextBaselineBelowCentreEm, 0.001);
  }

  if (!test::HaveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  test::Picture reference;
  std::string err;
  ASSERT_TRUE(test::RenderSvg(al::SvgFromDrawList(list), Scratch("sampler"), reference, err)) << err;
  const std::string drawnPath = Scratch("drawn.png");
  al::sdl::WritePng(drawnPath, drawn.rgb.data(), drawn.width, drawn.height, drawn.width * 3, err);
  // SDL's software renderer puts the corners of untextured triangles on whole pixels, so
  // its edges can sit up to a pixel off the true ones.
  test::Difference d = test::Compare(drawn, reference);
  EXPECT_LT(d.pixelsOff, 0.025) << "compare " << drawnPath << " with " << Scratch("sampler.png");
  EXPECT_LT(d.worstBlock, 36) << "at block " << d.blockX << "," << d.blockY;
}

TEST(ListRenderer, ResizedOutputStretchesTheListOverIt) {
  // While a window is being resized, the last list may be for the old size.
  test::Canvas canvas(180, 240);
  ASSERT_TRUE(canvas.ready());
  DrawList list;
  list.screenWidth = 360;
  list.screenHeight = 480;
  list.commands.push_back(Shape(Kind::Rect, 0, 0, 180, 240, Mat2D{1, 0, 0, 1, 180, 240}, {1, 0, 0, 1}));
  test::Picture p = canvas.draw(list);
  ExpectColour(p, 135, 180, {1, 0, 0, 1}, "the lower right quarter");
  ExpectColour(p, 45, 60, {0, 0, 0, 1}, "the upper left quarter");
}

// An opaque upright rectangle over the whole output (a screen's background over the screen
// under it) hides everything drawn before it: that is not drawn, nor are its texts set, and
// the picture is the same. A cover that falls short in any way (see-through, a pixel short,
// turned, rounded) leaves what is under it to show.
TEST(ListRenderer, WhatAnOpaqueRectangleOverTheWholeScreenHidesIsNotDrawn) {
  struct Case {
    const char* name;
    DrawCommand cover;
    bool hides;
  };
  const Color green{0.2f, 0.6f, 0.5f, 1};
  DrawCommand rounded = Shape(Kind::RoundedRect, -180, -240, 360, 480, Place({180, 240}), green);
  rounded.radius = 30;
  const Case cases[] = {
      {"whole", Shape(Kind::Rect, -180, -240, 360, 480, Place({180, 240}), green), true},
      {"larger, stretched", Shape(Kind::Rect, 0, 0, 800, 1300, Place({-120, 700}, 0, 1.2f), green), true},
      {"see-through", Shape(Kind::Rect, -180, -240, 360, 480, Place({180, 240}), {0.2f, 0.6f, 0.5f, 0.97f}), false},
      {"a pixel short", Shape(Kind::Rect, -180, -240, 358, 480, Place({180, 240}), green), false},
      // Turned, its box holds the output, but not the rectangle itself.
      {"turned", Shape(Kind::Rect, -200, -280, 400, 560, Place({180, 240}, 10), green), false},
      {"turned the other way", Shape(Kind::Rect, -200, -280, 400, 560, Place({180, 240}, -10), green), false},
      {"rounded", rounded, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Under it a red screen with a text; over it a small ellipse.
    DrawList under, alone;
    under.screenWidth = alone.screenWidth = 360;
    under.screenHeight = alone.screenHeight = 480;
    under.commands.push_back(Shape(Kind::Rect, -180, -240, 360, 480, Place({180, 240}), {1, 0, 0, 1}));
    DrawCommand t = Shape(Kind::Text, -100, -20, 200, 40, Place({180, 200}), {1, 1, 1, 1});
    t.text = under.addText("Lab");
    t.fontSize = 30;
    under.commands.push_back(t);
    const DrawCommand top = Shape(Kind::Ellipse, -20, -20, 40, 40, Place({180, 300}), {1, 1, 0, 1});
    for (DrawList* l : {&under, &alone}) {
      l->commands.push_back(k.cover);
      l->commands.push_back(top);
    }
    test::Canvas canvas(180, 240);  // half the list's screen
    ASSERT_TRUE(canvas.ready());
    const bool texts = canvas.font.path.size() > 0;
    const test::Picture drawn = canvas.draw(under);
    const size_t textsSet = canvas.text->size();
    test::Canvas clean(180, 240);
    const test::Picture coverAlone = clean.draw(alone);
    ExpectColour(drawn, 90, 150, {1, 1, 0, 1}, "the ellipse over the cover");
    if (k.hides) {
      EXPECT_EQ(drawn.rgb, coverAlone.rgb) << "what the cover hides showed";
      for (auto [x, y] : {std::pair{0, 0}, std::pair{179, 239}}) ExpectColour(drawn, x, y, green, "a corner");
      if (texts) {
        EXPECT_EQ(textsSet, 0u) << "a hidden text was set";
      }
    } else {
      EXPECT_NE(drawn.rgb, coverAlone.rgb) << "what shows beside or through the cover was not drawn";
      if (texts) {
        EXPECT_EQ(textsSet, 1u);
      }
    }
  }
}

TEST(TextCache, SetsEachTextOnceAndDropsWhatNoFrameShows) {
  test::Canvas canvas(64, 64);
  ASSERT_TRUE(canvas.ready());
  if (!canvas.hasJapaneseFont()) GTEST_SKIP() << "no Japanese font installed (fonts-noto-cjk)";
  al::sdl::TextCache& cache = *canvas.text;
  const al::sdl::TextImage* a = cache.get("研究所", 20);
  ASSERT_NE(a, nullptr);
  SDL_Texture* texture = a->texture;
  EXPECT_GT(a->width, a->height);
  EXPECT_EQ(cache.get("研究所", 20)->texture, texture);
  const al::sdl::TextImage* big = cache.get("研究所", 40);
  ASSERT_NE(big, nullptr);
  EXPECT_NEAR(big->width, 2 * a->width, 3);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_NE(cache.get("two\nlines", 20), nullptr);
  EXPECT_EQ(cache.get("", 20), nullptr);

  for (int f = 0; f < 400; ++f) {
    cache.get("研究所", 20);  // still shown
    cache.endFrame();
  }
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.get("研究所", 20)->texture, texture);

  // A text whose scale is animated through 10 percent needs a few textures, not one a frame.
  std::set<int> sizes;
  for (float px = 60; px < 66; px += 0.1f) sizes.insert(al::sdl::TextCache::QuantizeSize(px));
  EXPECT_LE(sizes.size(), 4u);
  for (float px : {49.0f, 80.0f, 300.0f}) EXPECT_NEAR(al::sdl::TextCache::QuantizeSize(px), px, px * 0.03);
}

TEST(ListRenderer, WarmFramesAllocateNothing) {
  test::Canvas canvas(360, 480);
  ASSERT_TRUE(canvas.ready());
  const DrawList list = Sampler(canvas.hasJapaneseFont());
  canvas.drawer->draw(list);
  canvas.drawer->draw(list);
  const long before = g_allocations.load();
  for (int i = 0; i < 10; ++i) canvas.drawer->draw(list);
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace
