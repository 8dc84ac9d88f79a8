// The play scene's small effects: the two drag helpers, the polygon mesh, the billboard, the
// ring of start positions and the shake detector.
#include <cmath>

#include "effects_fixture.h"
#include "platform/render/mesh.h"
#include "platform/ui/graphic.h"
#include "scenes/play/effects/battle_start_positions.h"
#include "scenes/play/effects/bill_board.h"
#include "scenes/play/effects/character_mesh.h"
#include "scenes/play/effects/drag_and_droper.h"
#include "scenes/play/effects/drag_and_droper_for_bone.h"
#include "scenes/play/effects/shake_utils.h"

using namespace al;
using effects::UiObject;

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

class SceneEffects : public effects::EffectsFixture {};

// A drag of 200 px right and 200 px up in ten moves: the first drag event only starts the
// pairing, so the target follows the other nine moves.
TEST_F(SceneEffects, DraggedObjectFollowsTheFingerOnItsAxes) {
  struct Case {
    const char* flags;
    Vec3 moved;
  };
  // Each case after the first leaves out or turns off an axis; an axis that is left out stays on,
  // so "horizontal": false alone still moves 180 up.
  const Case cases[] = {{R"("horizontal": true, "vertical": true)", {180, 180, 0}},
                        {R"("horizontal": false)", {0, 180, 0}},
                        {R"("vertical": false)", {180, 0, 0}},
                        {R"("horizontal": false, "vertical": false)", {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The test framework calls SetUp once per test, so each case rebuilds the engine itself. The
    // last case is torn down by the framework.
    TearDown();
    SetUp();
    OpenCanvasScene(UiObject("Handle", 0, 0, 200, 200,
                             std::string(R"({"type": "Image"}, {"type": "DragAndDroperForBone", )") + c.flags + "}"));
    auto* drag = Comp<DragAndDroperForBone>("Canvas/Handle");
    GameObject* handle = Obj("Canvas/Handle");
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->eventTrigger);
    // The JSON names no target, so the component drags its own object.
    EXPECT_EQ(drag->target.get(), handle);
    EXPECT_TRUE(drag->interactable());
    const Vec3 start = handle->transform().position();
    Drag(Screen(0, 0), Screen(200, 200), 10);
    ExpectNear(handle->transform().position() - start, c.moved);
  }
}

TEST_F(SceneEffects, DragStopsMovingWhenNotInteractableAndEndsWithTheComponent) {
  // The target is a separate object, so the handle stays under the centre of the screen and later
  // presses there still hit it.
  OpenCanvasScene(UiObject("Handle", 0, 0, 200, 200, R"({"type": "Image"}, {"type": "DragAndDroperForBone", "target": {"ref": "Canvas/Target"}})") +
                  "," + UiObject("Target", 300, 300, 50, 50));
  auto* drag = Comp<DragAndDroperForBone>("Canvas/Handle");
  Transform& target = Obj("Canvas/Target")->transform();
  const Vec3 start = target.position();

  auto move = [this](float x) {
    Push(PointerInput::Phase::Move, Screen(x, 0));
    frames(1);
  };
  Push(PointerInput::Phase::Down, Screen(0, 0));
  frames(1);
  move(20);  // begins the drag and the pairing
  move(40);
  move(60);
  // The pairing starts at 20, so the moves to 40 and 60 shift the target by 40.
  ExpectNear(target.position() - start, {40, 0, 0});
  // Turning this off ends the running drag and also stops the graphic from receiving presses.
  drag->setInteractable(false);
  EXPECT_FALSE(Comp<Graphic>("Canvas/Handle")->raycastTarget);
  move(80);
  drag->setInteractable(true);
  move(100);  // the stopped drag stays stopped
  Push(PointerInput::Phase::Up, Screen(100, 0));
  frames(1);
  ExpectNear(target.position() - start, {40, 0, 0});

  // Five moves of 10: the first pairs and the other four add 40, which makes 80 in total.
  Drag(Screen(0, 0), Screen(50, 0), 5);  // the next drag listens again
  ExpectNear(target.position() - start, {80, 0, 0});

  // The component goes during the following frame, so that frame must run before the drag that is
  // expected to do nothing.
  Destroy(drag);
  frames(1);
  Drag(Screen(0, 0), Screen(50, 0), 5);
  ExpectNear(target.position() - start, {80, 0, 0});
}

// The handle moves from its current world position by the whole drag so far, x / 100 and
// y / 20, at every drag event; screen points are taken with y up.
TEST_F(SceneEffects, BoneHandleMovesByTheDragFormulaAndOtherPressesDoNothing) {
  // Bone and Skin are alike except for place, name and the "Bone" tag, which only the first
  // carries.
  OpenCanvasScene(UiObject("Skeleton", 0, 0, 1000, 1000, R"({"type": "Image"}, {"type": "DragAndDroper"})",
                           UiObject("Bone", 100, 200, 100, 100, R"({"type": "Image"})", "", R"("tag": "Bone", )") + "," +
                               UiObject("Skin", -300, -300, 100, 100, R"({"type": "Image"})")));
  auto* dragger = Comp<DragAndDroper>("Canvas/Skeleton");
  Transform& bone = Obj("Canvas/Skeleton/Bone")->transform();
  ASSERT_TRUE(dragger);
  ExpectNear(bone.position(), {100, 200, 0});

  Push(PointerInput::Phase::Down, Screen(100, 200));
  frames(1);
  // Canvas (120, 200) is screen (660, 760) with y down, and 1920 - 760 gives the 1160. Even with d
  // = 0 the formula divides the position: 100 / 100 = 1 and 200 / 20 = 10.
  Push(PointerInput::Phase::Move, Screen(120, 200));  // begin: beforePos (660, 1160); d = 0
  frames(1);
  EXPECT_EQ(dragger->TargetGUI.get(), bone.gameObject());
  ExpectNear(dragger->beforePos, {660, 1160, 0});
  ExpectNear(bone.position(), {1, 10, 0});
  Push(PointerInput::Phase::Move, Screen(140, 220));  // d = (-20, -20)
  frames(1);
  ExpectNear(dragger->afterPos, {680, 1180, 0});
  // d is beforePos minus afterPos and is subtracted from the current position: (1 + 20) / 100 =
  // 0.21 and (10 + 20) / 20 = 1.5.
  ExpectNear(bone.position(), {0.21f, 1.5f, 0});
  Push(PointerInput::Phase::Up, Screen(140, 220));
  frames(1);

  Transform& skin = Obj("Canvas/Skeleton/Skin")->transform();
  const Vec3 skinAt = skin.position();
  const Vec3 boneAt = bone.position();
  // A press on the untagged object must leave TargetGUI empty; if the bone were kept from the last
  // drag, it would move again here.
  Drag(Screen(-300, -300), Screen(-200, -250), 5);
  EXPECT_FALSE(dragger->TargetGUI);
  ExpectNear(skin.position(), skinAt);
  ExpectNear(bone.position(), boneAt);
}

TEST_F(SceneEffects, CharacterMeshBuildsARegularPolygonFan) {
  struct Case {
    int count;
    size_t vertices;
    std::vector<int> triangles;
  };
  // Vertex 0 is the centre, so n corners give n + 1 vertices and n triangles, the last one
  // wrapping back to vertex 1. A count of zero or less leaves the centre alone with no triangles.
  const Case cases[] = {{5, 6, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}},
                        {3, 4, {0, 1, 2, 0, 2, 3, 0, 3, 1}},
                        {0, 1, {}},
                        {-2, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    TearDown();
    SetUp();
    OpenScene(R"({"name": "Alien", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
        {"type": "CharacterMesh", "_mat": {"color": "#ff8800"}, "verticesCount": )" +
              std::to_string(c.count) + "}]}");
    auto* cm = Comp<CharacterMesh>("Alien");
    ASSERT_TRUE(cm && cm->mesh);
    const Mesh& mesh = *cm->mesh;
    // The filter must hold the very same mesh object, not an equal copy.
    EXPECT_EQ(Comp<MeshFilter>("Alien")->sharedMesh, cm->mesh);
    EXPECT_EQ(Comp<MeshRenderer>("Alien")->material.color, Color(1, 0x88 / 255.0f, 0, 1));
    ASSERT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.triangles, c.triangles);
    ExpectNear(mesh.vertices[0], {0, 0, 0});
    // For five corners, vertex 1 is at 90 degrees and vertex 2 at 90 - 72 = 18. With only the
    // centre the body does not run, so a count of 0 is not divided by.
    for (size_t i = 1; i < mesh.vertices.size(); ++i) {
      // Clockwise from the top, on the unit circle.
      const float angle = kPi / 2 - 2 * kPi * static_cast<float>(i - 1) / static_cast<float>(c.count);
      ExpectNear(mesh.vertices[i], {std::cos(angle), std::sin(angle), 0});
    }
  }
}

TEST_F(SceneEffects, BillBoardTurnsAboutTheVerticalAxisToFaceTheMainCamera) {
  struct Case {
    Vec3 camera, object;
    float yaw;  // degrees
  };
  // The yaw is atan2(dx, dz) from the object to the camera: (10, 0) gives 90 and (-4, 4) gives
  // -45. The heights differ in most cases to show that they do not tilt the sign.
  const Case cases[] = {{{10, 5, 0}, {0, 0, 0}, 90},
                        {{0, 0, -10}, {0, 3, 0}, 180},
                        {{3, 0, -10}, {0, -2, 0}, std::atan2(3.0f, -10.0f) * 180 / kPi},
                        {{-4, 7, 4}, {0, 0, 0}, -45}};
  auto vec = [](Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    TearDown();
    SetUp();
    OpenScene(R"({"name": "MainCamera", "tag": "MainCamera", "position": )" + vec(c.camera) +
              R"(, "components": [{"type": "Camera"}]},
        {"name": "Sign", "position": )" + vec(c.object) + R"(, "components": [{"type": "BillBoard"}]})");
    const Vec3 e = Obj("Sign")->transform().eulerAngles();
    // The remainder folds whole turns away, so 315 and -45 count as the same yaw.
    EXPECT_NEAR(std::remainder(e.y - c.yaw, 360.0f), 0, 1e-3);
    EXPECT_NEAR(e.x, 0, 1e-5);
    EXPECT_NEAR(e.z, 0, 1e-5);
  }
}

TEST_F(SceneEffects, BattleStartPositionsAreTheCentreAndARingAroundIt) {
  // Builds the expected list: the centre first, then one point per angle in the horizontal plane,
  // at the centre's height.
  auto ring = [](Vec3 c, float radius, std::vector<float> degrees) {
    std::vector<Vec3> out{c};
    for (float d : degrees) out.push_back(c + Vec3(std::cos(d * kPi / 180) * radius, 0, std::sin(d * kPi / 180) * radius));
    return out;
  };
  struct Case {
    const char* fields;
    std::vector<Vec3> positions;
    int storedCount;
  };
  const Vec3 at{1, 2, 3};
  // The count includes the centre, and the rest share the circle evenly from baseAngle. The
  // default 6 leaves five points 72 degrees apart; 3 with base angle 90 leaves two, at 90 and 270.
  // A negative count is stored as 0 and gives no positions.
  const Case cases[] = {{"", ring(at, 10, {0, 72, 144, 216, 288}), 6},
                        {R"(, "positionCount": 3, "positionRadius": 2, "baseAngle": 90)", ring(at, 2, {90, 270}), 3},
                        {R"(, "positionCount": 1)", {at}, 1},
                        {R"(, "positionCount": 0)", {}, 0},
                        {R"(, "positionCount": -3)", {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    TearDown();
    SetUp();
    OpenScene(std::string(R"({"name": "Arena", "position": [1, 2, 3], "components": [{"type": "BattleStartPositions")") +
              c.fields + "}]}");
    auto* b = Comp<BattleStartPositions>("Arena");
    EXPECT_EQ(b->positionCount, c.storedCount);
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(b->Positions().size(), c.positions.size());
    for (size_t i = 0; i < c.positions.size(); ++i) ExpectNear(b->Positions()[i], c.positions[i]);
  }
}

// Frames of 0.25 s: four frames whose acceleration y rose by at least 1 g make a shake.
TEST_F(SceneEffects, ShakeCountsOnlyRisesOfAccelerationUntilReset) {
  OpenScene(R"({"name": "Shaker", "components": [{"type": "ShakeUtils"}]})");
  auto* shake = Comp<ShakeUtils>("Shaker");
  struct Step {
    float y;
    bool shaking;
    float timer;
    bool shaked;
  };
  // Each row is compared with the row before it, and a counted rise adds the frame's 0.25 s to the
  // timer. The rises are 0 to 1, 1.4 to 2.5, -6 to 0 and 0 to 1, which bring it to 1 s.
  const Step steps[] = {
      {1.0f, true, 0.25f, false},   // a rise of exactly 1 g counts
      {0.5f, false, 0.25f, false},  // a fall counts nothing and clears nothing
      {1.4f, false, 0.25f, false},  // 0.9 g is not enough
      {2.5f, true, 0.5f, false},
      {-6.0f, false, 0.5f, false},  // however large the fall
      {0.0f, true, 0.75f, false},
      {0.0f, false, 0.75f, false},
      {1.0f, false, 1.0f, true},    // shaken: no longer "shaking"
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.y);
    Input::SetAcceleration({0, s.y, -1});
    engine->step(0.25f);
    EXPECT_EQ(shake->IsShaking(), s.shaking);
    EXPECT_FLOAT_EQ(shake->_timer, s.timer);
    EXPECT_EQ(shake->IsShaked(), s.shaked);
  }
  // The field still holds the last rise, while IsShaking() already answers false because the shake
  // is complete.
  EXPECT_TRUE(shake->isShaking);
  Input::SetAcceleration({0, 5, -1});
  frames(3);
  EXPECT_FLOAT_EQ(shake->old_y, 1.0f);  // nothing read once shaken
  EXPECT_FLOAT_EQ(shake->new_y, 1.0f);

  // Reset clears the readings and the timer but keeps these two settings, which are changed first
  // to show it.
  shake->SetShakeTime(0.5f);
  shake->min_y = 2;
  shake->Reset();
  EXPECT_FALSE(shake->IsShaked());
  EXPECT_FALSE(shake->isShaking);
  EXPECT_EQ(shake->old_y, 0);
  EXPECT_EQ(shake->d_y, 0);
  EXPECT_EQ(shake->_timer, 0);
  EXPECT_EQ(shake->min_y, 2);
  EXPECT_EQ(shake->shakeTime, 0.5f);
  // The rise is measured from the cleared old_y, so it is 5 and passes the threshold of 2.
  engine->step(0.25f);  // 0 -> 5: a rise
  EXPECT_TRUE(shake->IsShaking());
  Input::SetAcceleration({0, 6, -1});
  engine->step(0.25f);  // a rise of 1 g, below the new threshold
  EXPECT_FALSE(shake->isShaking);
  // The small rise added nothing, so the timer keeps the 0.25 s of the frame before.
  EXPECT_FLOAT_EQ(shake->_timer, 0.25f);

  EXPECT_TRUE(shake->CanShake());
  engine->platform.hasAccelerometer = false;
  EXPECT_FALSE(shake->CanShake());
}

TEST_F(SceneEffects, AppPrefabsBuildAPawToDragAndAPentagonBadge) {
  OpenCanvasScene(R"({"name": "Paw", "prefab": "effects/DragHandle"})",
                  R"({"name": "Badge", "prefab": "effects/Polygon", "position": [0, 5, 0]})");
  ASSERT_TRUE(Comp<CharacterMesh>("Badge") && Comp<CharacterMesh>("Badge")->mesh);
  // Five corners and the centre.
  EXPECT_EQ(Comp<CharacterMesh>("Badge")->mesh->vertices.size(), 6u);
  const Vec3 start = Obj("Canvas/Paw")->transform().position();
  // Five moves of 20 to the left: the first starts the pairing and the other four carry the paw
  // 80.
  Drag(Screen(0, 0), Screen(-100, 0), 5);
  ExpectNear(Obj("Canvas/Paw")->transform().position() - start, {-80, 0, 0});
}
