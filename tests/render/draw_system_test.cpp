// The draw system: where world objects land on screen, drawing order, what is left out,
// roots and cameras, and a draw list that stops allocating once warm.
#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "render_fixture.h"
#include "support/allocation_counter.h"

using namespace al;

using test::g_allocations;
using test::g_counting;

// A canvas-like root for these tests: canvas units (y up) to pixels at `scale`.
class TestCanvas : public Component, public DrawRoot {
  AL_COMPONENT(TestCanvas, Component)
 public:
  // Roots are ranked by this number together with the cameras, which count by their depth: order
  // -1 draws before a camera at depth 0 and order 1 after it.
  int order = 0;
  float scale = 1;
  // Scales both axes and flips y, so canvas (0, 0) is the bottom left corner of the screen. A
  // point (x, y) lands on (scale * x, h - scale * y): at scale 2 on a screen 1920 high, (10, 20)
  // becomes (20, 1880).
  Mat2D rootToScreen(int, int h) const override { return {scale, 0, 0, -scale, 0, float(h)}; }
  int sortOrder() const override { return order; }
};
AL_REGISTER(TestCanvas) {
  // Registering the fields lets scene JSON set them by name, which is how the tests below give
  // each canvas its order and scale.
  r.field("order", &TestCanvas::order);
  r.field("scale", &TestCanvas::scale);
}

namespace {

// Builds the JSON of an object with one ShapeRenderer. The text in extra goes inside the component
// and objectKeys inside the object, so each must begin with its own comma when not empty; children
// is a comma-separated run of whole objects without the brackets.
std::string Shape(const std::string& name, const std::string& extra = "", const std::string& objectKeys = "",
                  const std::string& children = "") {
  return R"({"name": ")" + name + "\"" + objectKeys + R"(, "components": [{"type": "ShapeRenderer")" + extra +
         "}]" + (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}
const char* kCamera = R"({"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 5}]})";

}  // namespace

class DrawSystemTest : public test::RenderTest {};

// Camera at the origin, half height 5: 192 pixels a unit, the origin at (540, 960).
TEST_F(DrawSystemTest, WorldObjectsLandWhereTheCameraShowsThem) {
  // The sprite's y axis points up, and its 10 x 10 area is stretched over the renderer's 2 x 1
  // box. The polygon's third point, (0, 10), is the top left corner, so following it shows both a
  // flip and an upside-down sprite.
  files["sprites/t/box.json"] = R"({"size": [10, 10], "shapes": [
    {"type": "rect", "box": [0, 0, 10, 10], "color": "#ff0000"},
    {"type": "polygon", "points": [[0, 0], [10, 0], [0, 10]], "color": "#00ff00"}]})";
  open(std::string("[") + kCamera + ", " + Shape("A", "", R"(, "position": [1, 2, 0])") + ", " +
       R"({"name": "P", "position": [-2, 0, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1], "children": [)" +
       Shape("C", R"(, "shape": "Ellipse", "size": [0.5, 0.5])", R"(, "position": [1, 0, 0])") + "]}, " +
       R"({"name": "M", "position": [0, -2, 0], "components": [
          {"type": "MeshFilter", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]},
          {"type": "MeshRenderer", "material": {"color": [0, 0, 1, 1]}}]},
        {"name": "S", "position": [2, -3, 0], "components": [
          {"type": "SpriteRenderer", "sprite": "t/box", "size": [2, 1]}]},
        {"name": "F", "position": [2, -3, 0], "components": [
          {"type": "SpriteRenderer", "sprite": "t/box", "size": [2, 1], "flipX": true}]}])");
  const DrawList& list = draw();
  EXPECT_EQ(list.screenWidth, 1080);
  EXPECT_EQ(list.screenHeight, 1920);

  auto a = commandsOf(list, "A");
  ASSERT_EQ(a.size(), 1u);
  // The unit square is centred on (1, 2): x is 540 + 192 = 732 and y is 960 - 2 * 192 = 576, each
  // give or take 96 pixels.
  EXPECT_BOX(screenBox(list, *a[0]), 636, 480, 828, 672);

  auto c = commandsOf(list, "P/C");  // (1, 0) under a parent turned 90 degrees and doubled: (-2, 2)
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]->kind, DrawCommand::Kind::Ellipse);
  // The size of 0.5 is doubled by the parent to one unit, 192 pixels, around the centre (540 -
  // 384, 960 - 384) = (156, 576).
  EXPECT_BOX(screenBox(list, *c[0]), 60, 480, 252, 672);

  auto m = commandsOf(list, "M");
  ASSERT_EQ(m.size(), 1u);
  ASSERT_EQ(m[0]->kind, DrawCommand::Kind::Mesh);
  ASSERT_EQ(m[0]->count, 3u);
  EXPECT_EQ(m[0]->color, Color(0, 0, 1, 1));
  // Mesh indices count from the command's own first point, so that offset has to be added to read
  // the shared points array. The third index gives (0, 1), which the object's position moves to
  // (0, -1), 192 pixels below the middle.
  Vec2 apex = m[0]->transform.apply(list.points[m[0]->first + list.indices[m[0]->firstIndex + 2]]);
  EXPECT_NEAR(apex.x, 540, 0.01);
  EXPECT_NEAR(apex.y, 1152, 0.01);

  auto s = commandsOf(list, "S");  // the 2 x 1 box centred on (2, -3)
  ASSERT_EQ(s.size(), 2u);
  EXPECT_BOX(screenBox(list, *s[0]), 732, 1440, 1116, 1632);
  EXPECT_EQ(s[0]->color, Color(1, 0, 0, 1));
  Vec2 corner = s[1]->transform.apply(list.points[s[1]->first + 2]);  // the polygon's (0, 10)
  EXPECT_NEAR(corner.x, 732, 0.01);
  EXPECT_NEAR(corner.y, 1440, 0.01);
  auto f = commandsOf(list, "F");  // mirrored: that corner goes to the right edge
  ASSERT_EQ(f.size(), 2u);
  corner = f[1]->transform.apply(list.points[f[1]->first + 2]);
  EXPECT_NEAR(corner.x, 1116, 0.01);
  EXPECT_NEAR(corner.y, 1440, 0.01);

  // Move and widen the view: 96 pixels a unit, (1, 1) at the centre.
  auto* cam = find("Cam")->GetComponent<Camera>();
  cam->transform().setLocalPosition({1, 1, -10});
  cam->orthographicSize = 10;
  const DrawList& moved = draw();
  // A's centre (1, 2) is now straight above the view's centre by one unit: (540, 960 - 96) = (540,
  // 864), with a half size of 48 pixels.
  EXPECT_BOX(screenBox(moved, *commandsOf(moved, "A")[0]), 492, 816, 588, 912);
}

TEST_F(DrawSystemTest, TintAndSizeFollowTheComponentEveryFrame) {
  files["sprites/t/two.json"] = R"({"shapes": [
    {"type": "rect", "box": [0, 0, 100, 100], "color": [1, 0.5, 0, 1]},
    {"type": "text", "box": [0, 0, 100, 100], "text": "Hi", "color": "#ffffff"}]})";
  open(std::string("[") + kCamera +
       R"(, {"name": "S", "components": [{"type": "SpriteRenderer", "sprite": "t/two", "color": [0.5, 1, 1, 0.5]}]}])");
  const DrawList& list = draw();
  auto s = commandsOf(list, "S");
  ASSERT_EQ(s.size(), 2u);
  // Tint and shape colour multiply channel by channel, alpha included: (1 * 0.5, 0.5 * 1, 0 * 1, 1
  // * 0.5).
  EXPECT_EQ(s[0]->color, Color(0.5f, 0.5f, 0, 0.5f));
  ASSERT_EQ(s[1]->kind, DrawCommand::Kind::Text);
  EXPECT_EQ(list.texts[s[1]->text], "Hi");

  auto* sr = find("S")->GetComponent<SpriteRenderer>();
  static_cast<Tintable*>(sr)->setTint(Color(1, 1, 1, 0));  // faded out: nothing to draw
  EXPECT_TRUE(commandsOf(draw(), "S").empty());
  sr->setTint(Color(1, 1, 1, 1));
  sr->size = {2, 2};
  // The list is refilled in place, so the reference taken above sees the new frame, but the
  // command pointers in s must be fetched again.
  draw();
  s = commandsOf(list, "S");
  ASSERT_EQ(s.size(), 2u);
  // Two units are 384 pixels, so the box reaches 192 pixels each way from (540, 960).
  EXPECT_BOX(screenBox(list, *s[0]), 348, 768, 732, 1152);
}

TEST_F(DrawSystemTest, OrderIsSortingOrderThenHierarchyAndHiddenThingsAreSkipped) {
  open(std::string("[") + kCamera + ", " +
       Shape("Back", "", "", Shape("BackChild") + ", " + Shape("Raised", R"(, "sortingOrder": 1)")) + ", " +
       Shape("Front", R"(, "sortingOrder": 5)") + ", " + Shape("Mid", R"(, "sortingOrder": 1)") + ", " +
       Shape("Under", R"(, "sortingOrder": -1)") + ", " + Shape("Hidden", "", R"(, "active": false)", Shape("HiddenChild")) +
       ", " + Shape("Disabled", R"(, "enabled": false)", "", Shape("UnderDisabled")) + ", " + Shape("Late") + "]");
  // Raised leaves its parent's place because the sorting order counts across the whole hierarchy;
  // scene order only settles ties, as between Raised and Mid. An inactive object takes its
  // children with it, while a disabled renderer hides just itself, so UnderDisabled still draws.
  EXPECT_EQ(drawOrder(draw()), (std::vector<std::string>{"Under", "Back", "BackChild", "UnderDisabled", "Late",
                                                         "Raised", "Mid", "Front"}));

  find("Back")->SetActive(false);
  find("Hidden")->SetActive(true);
  find("Disabled")->GetComponent<ShapeRenderer>()->setEnabled(true);
  find("Front")->GetComponent<ShapeRenderer>()->sortingOrder = -2;
  // Switching off Back also removes Raised, although Raised sorts on a different level. Front
  // moves from last to first with its new order of -2.
  EXPECT_EQ(drawOrder(draw()), (std::vector<std::string>{"Front", "Under", "Hidden", "HiddenChild", "Disabled",
                                                         "UnderDisabled", "Late", "Mid"}));
}

TEST_F(DrawSystemTest, RootsDrawInSortOrderThenSceneOrderEachThroughItsOwnMatrix) {
  open(std::string("[") + R"({"name": "Cam", "components": [{"type": "Camera", "depth": 0}]}, )" +
       Shape("World") + ", " +
       R"({"name": "UI", "position": [300, 300, 0], "components": [{"type": "TestCanvas", "order": 1, "scale": 2}],
           "children": [)" + Shape("Button", R"(, "size": [4, 4])", R"(, "position": [10, 20, 0])") + ", " +
       Shape("Inner", "", "", Shape("Deep", R"(, "size": [2, 2])", R"(, "position": [1, 1, 0])")) + "]}, " +
       R"({"name": "Backdrop", "components": [{"type": "TestCanvas", "order": -1}, {"type": "ShapeRenderer"}]}])");
  files["scenes/B.json"] = std::string(R"({"objects": [{"name": "UI2", "components": [{"type": "TestCanvas", "order": 1}],
     "children": [)") + Shape("Label") + "]}]}";
  // Loading additively keeps scene A open. UI2 has the same order as UI, so the tie between the
  // two canvases is settled by the order of the scenes.
  ASSERT_TRUE(engine->loadScene("B", LoadSceneMode::Additive));

  const DrawList& list = draw();
  EXPECT_EQ(drawOrder(list), (std::vector<std::string>{"Backdrop", "World", "Button", "Inner", "Deep", "Label"}));
  // Canvas units through the canvas's matrix; the canvas object's own placement is the
  // root's business, not added again.
  EXPECT_BOX(screenBox(list, *commandsOf(list, "UI/Button")[0]), 16, 1876, 24, 1884);
  // Inner sits at the canvas origin and Deep at (1, 1) with size 2, so it covers 0 to 2 canvas
  // units, or 4 pixels at scale 2, up from the bottom left corner. Had UI's own position of (300,
  // 300) counted, it would be 600 pixels away on both axes.
  EXPECT_BOX(screenBox(list, *commandsOf(list, "UI/Inner/Deep")[0]), 0, 1916, 4, 1920);
  // A renderer on the canvas object itself also draws through that canvas's matrix, centred on its
  // origin at pixel (0, 1920).
  EXPECT_BOX(screenBox(list, *commandsOf(list, "Backdrop")[0]), -0.5f, 1919.5f, 0.5f, 1920.5f);

  find("UI")->GetComponent<TestCanvas>()->setEnabled(false);  // hides its whole subtree
  // Objects below a disabled canvas don't fall back to the world camera; otherwise Button, Inner
  // and Deep would turn up among the world objects.
  EXPECT_EQ(drawOrder(draw()), (std::vector<std::string>{"Backdrop", "World", "Label"}));
}

TEST_F(DrawSystemTest, CamerasDrawByDepthThroughTheirCullingMasks) {
  // A mask has one bit per layer: 32 is bit 5, the layer of Score, and -33 is every bit except
  // that one, so each object is seen by exactly one camera. Hud comes first in the file to show
  // that depth, not scene order, decides.
  open(R"([{"name": "Hud", "components": [{"type": "Camera", "depth": 1, "cullingMask": 32,
                                            "backgroundColor": [0, 0, 1, 1]}]},
           {"name": "Main", "components": [{"type": "Camera", "depth": 0, "cullingMask": -33,
                                             "backgroundColor": [1, 0, 0, 1]}]},
           {"name": "Ground", "components": [{"type": "ShapeRenderer", "sortingOrder": 9}]},
           {"name": "Score", "layer": 5, "components": [{"type": "ShapeRenderer"}]}])");
  const DrawList& list = draw();
  // Ground draws first despite its sorting order of 9, since sorting orders are compared only
  // within one camera. The clear colour comes from the camera with the lowest depth.
  EXPECT_EQ(drawOrder(list), (std::vector<std::string>{"Ground", "Score"}));
  EXPECT_EQ(list.clearColor, Color(1, 0, 0, 1));

  find("Main")->GetComponent<Camera>()->setEnabled(false);
  // With Main off, nothing shows the Ground layer any more, and Hud becomes the lowest camera and
  // supplies the clear colour.
  EXPECT_EQ(drawOrder(draw()), (std::vector<std::string>{"Score"}));
  EXPECT_EQ(list.clearColor, Color(0, 0, 1, 1));

  find("Hud")->SetActive(false);
  // Without a camera world objects have nothing to draw them, and the clear colour becomes opaque
  // black.
  EXPECT_TRUE(draw().commands.empty());
  EXPECT_EQ(list.clearColor, Color(0, 0, 0, 1));
}

TEST_F(DrawSystemTest, AWarmDrawListIsRebuiltWithoutAllocatingOrGrowing) {
  // The long label matters: a string too long for the small buffer would allocate each frame if
  // the list made new strings instead of reusing the old ones.
  files["sprites/t/alien.json"] = R"({"shapes": [
    {"type": "ellipse", "box": [0, 0, 100, 100], "color": "#66cc44"},
    {"type": "polygon", "points": [[0, 0], [50, 100], [100, 0]]},
    {"type": "text", "box": [0, 0, 100, 30], "text": "a longer label than any small-string buffer holds"}]})";
  open(std::string("[") + kCamera + R"(, {"name": "Template", "components": [{"type": "SpriteRenderer", "sprite": "t/alien"}]},
       {"name": "M", "components": [
          {"type": "MeshFilter", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], "triangles": [0, 1, 2, 2, 1, 3]},
          {"type": "MeshRenderer"}]},
       {"name": "Parent"}])");
  GameObject* parent = find("Parent");
  for (int i = 0; i < 1000; ++i) {
    GameObject* copy = Instantiate(find("Template"), parent);
    copy->transform().setLocalPosition({float(i % 40) * 0.2f - 4, float(i / 40) * 0.3f - 4, 0});
    // Three sorting orders mixed through the hierarchy make the rebuild really reorder the
    // objects, so the sort is covered by the allocation count too.
    copy->GetComponent<SpriteRenderer>()->sortingOrder = i % 3;
  }
  frames(3);
  const DrawList& list = DrawSystem::current()->list();
  // The template draws as well as its 1000 copies, three shapes each, and the mesh adds one
  // command: 3004 in all. These first frames let the arrays grow to their full size before
  // anything is measured.
  ASSERT_EQ(list.commands.size(), 3u * 1001 + 1);
  const auto* commands = list.commands.data();
  const auto* points = list.points.data();
  const size_t pointCap = list.points.capacity(), textCap = list.texts.capacity();

  g_allocations = 0;
  g_counting = true;
  ::operator delete(::operator new(16));  // the counter sees allocations
  // Proves that the counter works, since a dead counter would make the zero below meaningless, and
  // resets it in the same step so that this allocation isn't charged to the rebuilds.
  ASSERT_EQ(g_allocations.exchange(0), 1);
  for (int i = 0; i < 100; ++i) DrawSystem::current()->rebuild();
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);

  // Whole engine frames must keep the same storage too. Unchanged data pointers and capacities
  // show that no array was reallocated, whatever else a frame may allocate.
  frames(50);
  EXPECT_EQ(list.commands.size(), 3u * 1001 + 1);
  EXPECT_EQ(list.commands.data(), commands);
  EXPECT_EQ(list.points.data(), points);
  EXPECT_EQ(list.points.capacity(), pointCap);
  EXPECT_EQ(list.texts.capacity(), textCap);
}

TEST(DrawListTest, ATextKeepsItsStampExactlyWhileItsPlaceHoldsTheSameText) {
  // Each frame's texts, and for each place whether its stamp is the one that place had when it
  // was last filled; every other stamp is one never given before.
  const std::string longer = "a longer text than any small-string buffer holds";
  struct Frame {
    std::vector<std::string> texts;
    std::vector<bool> kept;
  };
  // The third frame uses only one place, yet in the fourth "B" and "c" keep their stamps: a place
  // remembers its text while unused. The fifth changes only the first place, so a new stamp there
  // must not disturb its neighbours.
  const Frame frames[] = {
      {{"a", "b", "c"}, {false, false, false}},
      {{"a", "B", "c"}, {true, false, true}},
      {{"a"}, {true}},
      {{"a", "B", "c", longer}, {true, true, true, false}},
      {{"x", "B", "c", longer}, {false, true, true, true}},
      {{"x", "B", "c", longer + "!"}, {true, true, true, false}},
  };
  DrawList list;
  std::vector<uint32_t> last;
  std::set<uint32_t> given;
  for (size_t f = 0; f < std::size(frames); ++f) {
    list.clear();
    for (const std::string& t : frames[f].texts) list.addText(t);
    ASSERT_EQ(list.texts, frames[f].texts);
    // There may be more stamps than texts, because places left unused after a shorter frame can
    // keep theirs.
    ASSERT_GE(list.textStamps.size(), list.texts.size());
    for (size_t k = 0; k < list.texts.size(); ++k) {
      const uint32_t stamp = list.textStamps[k];
      if (frames[f].kept[k]) {
        EXPECT_EQ(stamp, last[k]) << "frame " << f << ", place " << k;
      } else {
        // A set insert reports false for a value already present, so this catches a stamp reused
        // from any earlier frame or any other place.
        EXPECT_TRUE(given.insert(stamp).second) << "frame " << f << ", place " << k << " got a stamp given before";
      }
      // Entries past the end of a shorter frame stay in last, ready for the frame that fills those
      // places again.
      if (k < last.size()) last[k] = stamp; else last.push_back(stamp);
    }
  }
}
