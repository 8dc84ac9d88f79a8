// Layout: canvas scaling on phone and tablet screens, RectTransform anchoring and its
// agreement with the core Transform, camera canvases in world space, and what images and
// texts draw.
#include <cmath>

#include "platform/core/input.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "ui_fixture.h"

using namespace al;
using uitest::UiObject;

namespace {

// Moves its target down by 150 units when the engine creates it, as screen views do on
// tablets.
class MoveDownOnCreate : public Component {
  AL_COMPONENT(MoveDownOnCreate, Component)
 public:
  Ref<RectTransform> target;
  void Awake() override {
    if (!target) return;
    Vec3 p = target->transform().localPosition();
    target->transform().setLocalPosition({p.x, p.y - 150, p.z});
  }
};

}  // namespace

AL_REGISTER(MoveDownOnCreate) { r.field("target", &MoveDownOnCreate::target); }

class Layout : public uitest::UiFixture {
 protected:
  void SetScreen(int w, int h) {
    engine->platform.screenWidth = w;
    engine->platform.screenHeight = h;
  }
  // A scene with a scaler set up by `scalerFields` and a 200 x 100 object anchored to the
  // top centre, 100 units below the top.
  void OpenTopAnchored(const std::string& scalerFields) {
    files["scenes/Ui.json"] = R"({"objects": [
      {"name": "View", "components": [{"type": "MoveDownOnCreate", "target": {"ref": "Canvas/Top"}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler")" +
                              scalerFields + R"(}],
       "children": [{"name": "Top", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                     "anchoredPosition": [0, -100], "sizeDelta": [200, 100]}, {"type": "Image"}]},
                    {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                     "sizeDelta": [-40, -40]}]}]}]})";
    ASSERT_TRUE(engine->openFirstScene("Ui")) << engine->failure();
  }
};

TEST_F(Layout, CanvasScalerFitsPhonesAndTablets) {
  struct Case {
    const char* what;
    int w, h;
    std::string scaler;
    float scale;
  };
  const Case cases[] = {
      {"reference phone", 1080, 1920, "", 1},
      {"small phone keeps the width", 720, 1280, "", 720.0f / 1080},
      {"4:3 tablet, match width", 1536, 2048, "", 1536.0f / 1080},
      {"4:3 tablet, match height", 1536, 2048, R"(, "matchWidthOrHeight": 1)", 2048.0f / 1920},
      {"4:3 tablet, halfway", 1536, 2048, R"(, "matchWidthOrHeight": 0.5)", std::sqrt(1536.0f / 1080 * 2048.0f / 1920)},
      {"4:3 tablet, expand", 1536, 2048, R"(, "screenMatchMode": "Expand")", 2048.0f / 1920},
      {"4:3 tablet, shrink", 1536, 2048, R"(, "screenMatchMode": "Shrink")", 1536.0f / 1080},
      {"constant pixel size", 1080, 1920, R"(, "uiScaleMode": "ConstantPixelSize", "scaleFactor": 2)", 2},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    SetScreen(c.w, c.h);
    OpenTopAnchored(c.scaler);
    frames(1);
    auto* canvas = Comp<Canvas>("Canvas");
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
    const Vec2 size = Comp<RectTransform>("Canvas")->size();
    EXPECT_NEAR(size.x, c.w / c.scale, 0.01);
    EXPECT_NEAR(size.y, c.h / c.scale, 0.01);
    // The top-anchored object stays 250 units (100 in the scene, 150 moved) below the top
    // edge, horizontally centred; the stretched one keeps a 20-unit margin.
    Vec2 at;
    ASSERT_TRUE(Input::ScreenPointOf(Obj("Canvas/Top"), at));
    EXPECT_NEAR(at.x, c.w / 2.0f, 0.01);
    EXPECT_NEAR(at.y, 250 * c.scale, 0.01);
    const Vec2 fill = Comp<RectTransform>("Canvas/Fill")->size();
    EXPECT_NEAR(fill.x, size.x - 40, 0.01);
    EXPECT_NEAR(fill.y, size.y - 40, 0.01);
  }
}

TEST_F(Layout, LocalPositionChangesBecomeAnchoredPositionChanges) {
  OpenTopAnchored("");
  auto* top = Comp<RectTransform>("Canvas/Top");
  // Moved by 150 in a creation hook that ran before the object's own: both sides agree.
  EXPECT_EQ(top->anchoredPosition(), Vec2(0, -250));
  EXPECT_EQ(top->transform().localPosition(), Vec3(0, 960 - 250, 0));

  // Another screen: the object keeps its anchored position and follows the top edge.
  SetScreen(1536, 2048);
  frames(1);
  const float h = 2048 / (1536.0f / 1080);
  EXPECT_EQ(top->anchoredPosition(), Vec2(0, -250));
  EXPECT_NEAR(top->transform().localPosition().y, h / 2 - 250, 1e-3);

  // Setting anchoredPosition moves localPosition at once, and the other way round after
  // the next layout.
  top->setAnchoredPosition({30, -100});
  EXPECT_NEAR(top->transform().localPosition().x, 30, 1e-4);
  EXPECT_NEAR(top->transform().localPosition().y, h / 2 - 100, 1e-3);
  Vec3 p = top->transform().localPosition();
  top->transform().setLocalPosition({p.x + 10, p.y - 20, 5});
  frames(1);
  EXPECT_NEAR(top->anchoredPosition().x, 40, 1e-4);
  EXPECT_NEAR(top->anchoredPosition().y, -120, 1e-3);
  EXPECT_EQ(top->transform().localPosition().z, 5);

  // Re-parenting keeps the world placement; the anchored position is taken against the new
  // parent.
  const Vec3 world = top->transform().position();
  top->gameObject()->SetParent(Obj("Canvas/Fill"), true);
  frames(1);
  EXPECT_NEAR(top->transform().position().x, world.x, 1e-3);
  EXPECT_NEAR(top->transform().position().y, world.y, 1e-3);
  EXPECT_NEAR(top->anchoredPosition().y, -120 + 20, 1e-3);  // the new parent's top is 20 lower
}

TEST_F(Layout, ACopyPlacedInTheWorldStaysWhereItWasPut) {
  // As the tap spawner does: copy an inactive template under another parent, then set the
  // copy's world position.
  OpenCanvasScene(UiObject("Templates", -300, 0, 200, 200, "",
                           UiObject("Alien", 40, 40, 80, 80, R"({"type": "Image"})", "", R"("active": false, )")) +
                  "," +
                  R"({"name": "Chara", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})");
  frames(1);
  GameObject* copy = Instantiate(Obj("Canvas/Templates/Alien"), Obj("Canvas/Chara"));
  EXPECT_EQ(copy->transform().localPosition(), Vec3(40, 40, 0));  // the template's local values
  copy->SetActive(true);
  copy->transform().setPosition({123, -456, 0});
  frames(2);
  EXPECT_EQ(copy->transform().position(), Vec3(123, -456, 0));
  EXPECT_EQ(RectTransform::Of(copy)->anchoredPosition(), Vec2(123, -456));
  Vec2 at;
  ASSERT_TRUE(Input::ScreenPointOf(copy, at));
  EXPECT_EQ(at, Vec2(540 + 123, 960 + 456));
}

TEST_F(Layout, PivotAndAnchorsPlaceTheRectangle) {
  OpenCanvasScene(UiObject("Box", 0, 0, 400, 200, "",
                           R"({"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [50, 50]}]})"));
  auto* corner = Comp<RectTransform>("Canvas/Box/Corner");
  EXPECT_EQ(corner->rect(), Rect(-50, 0, 50, 50));
  EXPECT_EQ(corner->transform().localPosition(), Vec3(200, -100, 0));  // the box's bottom-right corner
  const auto wc = corner->worldCorners();
  EXPECT_EQ(wc[0], Vec2(150, -100));
  EXPECT_EQ(wc[2], Vec2(200, -50));
  std::array<Vec2, 4> sc;
  ASSERT_TRUE(corner->screenCorners(sc));
  EXPECT_EQ(sc[0], Vec2(540 + 150, 960 + 100));
}

TEST_F(Layout, ACameraCanvasPutsCanvasUnitsIntoTheCameraView) {
  files["scenes/Ui.json"] = R"({"objects": [
    {"name": "UICamera", "position": [2, 1, -10], "components": [{"type": "Camera", "orthographicSize": 9.6}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceCamera",
       "worldCamera": {"ref": "UICamera"}}, {"type": "CanvasScaler"}],
     "children": [{"name": "Alien", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]})";
  struct Case {
    int w, h;
    float unitsPerWorld;  // canvas units per world unit: canvas height / 19.2
  };
  for (const Case& c : {Case{1080, 1920, 100}, Case{1536, 2048, 75}}) {
    SCOPED_TRACE(c.w);
    SetScreen(c.w, c.h);
    ASSERT_TRUE(engine->openFirstScene("Ui")) << engine->failure();
    frames(1);
    GameObject* alien = Obj("Canvas/Alien");
    const float s = Comp<Canvas>("Canvas")->scaleFactor();
    // The canvas covers the camera's view: canvas (x, y) shows where an overlay would show it.
    Vec2 at;
    ASSERT_TRUE(Input::ScreenPointOf(alien, at));
    EXPECT_NEAR(at.x, c.w / 2.0f + 100 * s, 1e-2);
    EXPECT_NEAR(at.y, c.h / 2.0f, 1e-2);
    EXPECT_NEAR(Obj("Canvas")->transform().position().z, 90, 1e-4);
    EXPECT_NEAR(alien->transform().position().x, 2 + 100 / c.unitsPerWorld, 1e-4);
    EXPECT_NEAR(alien->transform().position().y, 1, 1e-4);
    // Physics moves the object in world space; the layout adopts it.
    alien->transform().setPosition({3, 2, 0});
    frames(1);
    EXPECT_NEAR(Comp<RectTransform>("Canvas/Alien")->anchoredPosition().x, c.unitsPerWorld, 1e-2);
    EXPECT_NEAR(Comp<RectTransform>("Canvas/Alien")->anchoredPosition().y, c.unitsPerWorld, 1e-2);
    const Vec3 onCamera = Comp<Camera>("UICamera")->WorldToScreenPoint(alien->transform().position());
    ASSERT_TRUE(Input::ScreenPointOf(alien, at));
    EXPECT_NEAR(at.x, onCamera.x, 1e-2);
    EXPECT_NEAR(at.y, onCamera.y, 1e-2);
    TearDown();
    SetUp();
  }
}

TEST_F(Layout, ACopiedGroupStillFadesItsGraphicsOnceTheOriginalIsGone) {
  OpenCanvasScene(UiObject("Group", 0, 0, 400, 400, R"({"type": "CanvasGroup", "alpha": 0.5})",
                           UiObject("Pic", 0, 0, 200, 100, R"({"type": "Image", "color": [1, 0, 0, 0.8]})")));
  frames(1);
  al::GameObject* copy = engine->instantiate(Obj("Canvas/Group"), Obj("Canvas"));
  ASSERT_TRUE(copy);
  al::Destroy(Obj("Canvas/Group"));
  frames(1);
  Image* pic = copy->Find("Pic")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(pic->drawColor().a, 0.4f);
  copy->GetComponent<CanvasGroup>()->alpha = 0.25f;
  EXPECT_FLOAT_EQ(pic->drawColor().a, 0.2f);
}

TEST_F(Layout, GraphicsDrawWithTheirGroupsAlphaAndSkipWhatIsInvisible) {
  OpenCanvasScene(UiObject(
      "Group", 0, 0, 400, 400, R"({"type": "CanvasGroup", "alpha": 0.5})",
      UiObject("Pic", 0, 0, 200, 100, R"({"type": "Image", "color": [1, 0, 0, 0.8]})") + "," +
          UiObject("Clear", 0, 0, 200, 100, R"({"type": "Image", "color": [1, 1, 1, 0]})") + "," +
          UiObject("Label", 0, 0, 200, 100, R"({"type": "Text", "text": "こんにちは", "fontSize": 20, "alignment": "UpperRight"})")));
  frames(1);
  DrawList list;
  const Mat2D m;
  Comp<Image>("Canvas/Group/Pic")->emitDraw(list, m);
  Comp<Image>("Canvas/Group/Clear")->emitDraw(list, m);
  Comp<Text>("Canvas/Group/Label")->emitDraw(list, m);
  ASSERT_EQ(list.commands.size(), 2u);
  const DrawCommand& pic = list.commands[0];
  EXPECT_EQ(pic.kind, DrawCommand::Kind::Rect);
  EXPECT_EQ(Vec2(pic.x, pic.y), Vec2(-100, -50));
  EXPECT_EQ(Vec2(pic.w, pic.h), Vec2(200, 100));
  EXPECT_FLOAT_EQ(pic.color.a, 0.4f);
  const DrawCommand& label = list.commands[1];
  EXPECT_EQ(label.kind, DrawCommand::Kind::Text);
  EXPECT_EQ(list.texts[label.text], "こんにちは");
  EXPECT_EQ(label.align, 2);
  EXPECT_FLOAT_EQ(label.y + label.h, 50);  // the line sits at the top of the box
  EXPECT_FLOAT_EQ(label.h, 24);
}
