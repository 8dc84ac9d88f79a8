// SVG snapshots: every kind of command as the screen shows it, texts that stay well-formed
// XML, and a snapshot of a drawn scene that puts each shape where the scene does.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/render/svg.h"
#include "render_fixture.h"

using namespace al;

namespace {

// The attributes of the first element `tag` drawn by object `id`.
std::map<std::string, std::string> Element(const std::string& svg, const std::string& tag, uint32_t id) {
  std::regex el("<" + tag + "\\b([^>]*)data-object=\"" + std::to_string(id) + "\"([^>]*)>");
  std::smatch m;
  std::map<std::string, std::string> attrs;
  if (!std::regex_search(svg, m, el)) return attrs;
  std::string all = m[1].str() + m[2].str();
  std::regex attr("([a-z-]+)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), attr); it != std::sregex_iterator(); ++it)
    attrs[(*it)[1]] = (*it)[2];
  return attrs;
}

Mat2D ParseMatrix(const std::string& t) {
  Mat2D m;
  std::sscanf(t.c_str(), "matrix(%f %f %f %f %f %f)", &m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty);
  return m;
}

DrawCommand Cmd(DrawCommand::Kind k, uint32_t object, Color color = {1, 0, 0, 1}) {
  DrawCommand c;
  c.kind = k;
  c.object = object;
  c.color = color;
  c.x = 1, c.y = 2, c.w = 30, c.h = 40;
  return c;
}

}  // namespace

TEST(Svg, EveryKindOfCommandBecomesItsElement) {
  DrawList list;
  list.screenWidth = 200;
  list.screenHeight = 100;
  list.clearColor = Color(0, 0, 1, 1);
  list.commands.push_back(Cmd(DrawCommand::Kind::Rect, 1, {1, 0, 0, 0.5f}));
  DrawCommand rr = Cmd(DrawCommand::Kind::RoundedRect, 2);
  rr.radius = 50;  // more than half the box: clamped
  rr.stroke = Color(0, 1, 0, 1);
  rr.strokeWidth = 3;
  list.commands.push_back(rr);
  list.commands.push_back(Cmd(DrawCommand::Kind::Ellipse, 3));
  DrawCommand poly = Cmd(DrawCommand::Kind::Polygon, 4);
  poly.first = 0;
  poly.count = 3;
  list.points = {{0, 0}, {10, 0}, {5, 8}, {20, 20}};
  list.commands.push_back(poly);
  DrawCommand mesh = Cmd(DrawCommand::Kind::Mesh, 5);
  mesh.first = 0;
  mesh.count = 6;
  list.indices = {0, 1, 2, 1, 3, 2};
  list.commands.push_back(mesh);
  list.commands.push_back(Cmd(DrawCommand::Kind::Rect, 6, {1, 1, 1, 0}));  // invisible: left out
  DrawCommand broken = Cmd(DrawCommand::Kind::Polygon, 7);
  broken.first = 2;
  broken.count = 9;  // past the points: left out rather than drawn wrong
  list.commands.push_back(broken);

  const std::string svg = SvgFromDrawList(list);
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">", 0), 0u)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"#0000ff\"/>"), std::string::npos);

  auto rect = Element(svg, "rect", 1);
  EXPECT_EQ(rect["x"], "1");
  EXPECT_EQ(rect["width"], "30");
  EXPECT_EQ(rect["fill"], "#ff0000");
  EXPECT_EQ(rect["fill-opacity"], "0.5");
  EXPECT_EQ(rect["transform"], "matrix(1 0 0 1 0 0)");
  auto round = Element(svg, "rect", 2);
  EXPECT_EQ(round["rx"], "15");
  EXPECT_EQ(round["stroke"], "#00ff00");
  EXPECT_EQ(round["stroke-width"], "3");
  EXPECT_EQ(round.count("fill-opacity"), 0u);
  auto ellipse = Element(svg, "ellipse", 3);
  EXPECT_EQ(ellipse["cx"], "16");
  EXPECT_EQ(ellipse["cy"], "22");
  EXPECT_EQ(ellipse["rx"], "15");
  EXPECT_EQ(ellipse["ry"], "20");
  EXPECT_EQ(Element(svg, "polygon", 4)["points"], "0,0 10,0 5,8");
  EXPECT_EQ(Element(svg, "path", 5)["d"], "M0,0 L10,0 L5,8 Z M10,0 L20,20 L5,8 Z");
  EXPECT_EQ(svg.find("data-object=\"6\""), std::string::npos);
  EXPECT_EQ(svg.find("data-object=\"7\""), std::string::npos);
}

TEST(Svg, TextsAreUprightEscapedAndAlwaysWellFormed) {
  DrawList list;
  DrawCommand t = Cmd(DrawCommand::Kind::Text, 1);
  t.transform = {2, 0, 0, -2, 100, 500};  // y up, as through a camera
  t.fontSize = 12;
  t.align = 2;
  t.text = list.addText("<B-2> & \"ラボ\" \x01\xff\xe3\x81");
  list.commands.push_back(t);
  const std::string svg = SvgFromDrawList(list);
  EXPECT_NE(svg.find("&lt;B-2&gt; &amp; &quot;ラボ&quot; \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</text>"), std::string::npos)
      << svg;
  auto text = Element(svg, "text", 1);
  EXPECT_EQ(text["text-anchor"], "end");
  EXPECT_EQ(text["font-size"], "12");
  EXPECT_NE(text["font-family"].find("Noto Sans CJK JP"), std::string::npos);
  // Anchored at the right end of the box, half way up, and not mirrored.
  Mat2D m = ParseMatrix(text["transform"]);
  Vec2 anchor = m.apply({0, 0});
  EXPECT_FLOAT_EQ(anchor.x, 100 + 2 * 31);
  EXPECT_FLOAT_EQ(anchor.y, 500 - 2 * 22);
  EXPECT_GT(m.d, 0);
  // Placed by the alphabetic baseline, below the box's middle by the font's centre-to-baseline
  // distance: no dominant-baseline, which librsvg ignores.
  EXPECT_EQ(text["y"], "5.232");
  EXPECT_EQ(svg.find("dominant-baseline"), std::string::npos);

  std::string err;
  EXPECT_FALSE(WriteSvg(list, "/nonexistent-dir/x.svg", err));
  EXPECT_NE(err.find("/nonexistent-dir/x.svg"), std::string::npos);
  const std::string path = (std::filesystem::temp_directory_path() / "svg_test_text.svg").string();
  ASSERT_TRUE(WriteSvg(list, path, err)) << err;
  std::stringstream written;
  written << std::ifstream(path).rdbuf();
  EXPECT_EQ(written.str(), svg);
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") == 0) {
    // The renderer refuses malformed XML.
    EXPECT_EQ(std::system(("rsvg-convert " + path + " >/dev/null").c_str()), 0);
  }
  std::filesystem::remove(path);
}

TEST(Svg, SeveralLinesOfTextStackAroundTheAnchorEachByItsBaseline) {
  DrawList list;
  DrawCommand t = Cmd(DrawCommand::Kind::Text, 1);
  t.fontSize = 10;
  t.text = list.addText("one\ntwo\nthree");
  list.commands.push_back(t);
  const std::string svg = SvgFromDrawList(list);
  // Lines 1.2 em apart, each by its baseline, 0.436 em below the line's centre.
  EXPECT_NE(svg.find("<tspan x=\"0\" y=\"-7.64\">one</tspan><tspan x=\"0\" y=\"4.36\">two</tspan>"
                     "<tspan x=\"0\" y=\"16.36\">three</tspan></text>"),
            std::string::npos)
      << svg;
}

class SvgSnapshot : public test::RenderTest {};

// The snapshot of a drawn scene: each element, through its own matrix, covers the pixels
// that the scene gives its object (192 pixels a unit, the origin at (540, 960)).
TEST_F(SvgSnapshot, ShapesSitWhereTheSceneDrawsThem) {
  open(R"([{"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]},
    {"name": "Box", "position": [-1, 1, 0], "components": [{"type": "ShapeRenderer", "size": [2, 1], "color": [1, 0.5, 0, 0.75]}]},
    {"name": "Dot", "position": [1, -1, 0], "components": [{"type": "ShapeRenderer", "shape": "Ellipse", "size": [1, 1]}]},
    {"name": "Tri", "position": [0, -3, 0], "components": [
      {"type": "MeshFilter", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]},
      {"type": "MeshRenderer"}]}])");
  const std::string svg = SvgFromDrawList(draw());
  EXPECT_NE(svg.find("fill=\"#102030\""), std::string::npos);

  auto box = Element(svg, "rect", id("Box"));
  Mat2D m = ParseMatrix(box["transform"]);
  Vec2 lo = m.apply({std::stof(box["x"]), std::stof(box["y"])});
  Vec2 hi = m.apply({std::stof(box["x"]) + std::stof(box["width"]), std::stof(box["y"]) + std::stof(box["height"])});
  EXPECT_NEAR(lo.x, 156, 0.01);
  EXPECT_NEAR(lo.y, 864, 0.01);
  EXPECT_NEAR(hi.x, 540, 0.01);
  EXPECT_NEAR(hi.y, 672, 0.01);
  EXPECT_EQ(box["fill"], "#ff8000");
  EXPECT_EQ(box["fill-opacity"], "0.75");

  auto dot = Element(svg, "ellipse", id("Dot"));
  Vec2 c = ParseMatrix(dot["transform"]).apply({std::stof(dot["cx"]), std::stof(dot["cy"])});
  EXPECT_NEAR(c.x, 732, 0.01);
  EXPECT_NEAR(c.y, 1152, 0.01);

  auto tri = Element(svg, "path", id("Tri"));
  EXPECT_EQ(tri["d"], "M0,0 L1,0 L0,1 Z");
  Vec2 apex = ParseMatrix(tri["transform"]).apply({0, 1});
  EXPECT_NEAR(apex.x, 540, 0.01);
  EXPECT_NEAR(apex.y, 1344, 0.01);
}
