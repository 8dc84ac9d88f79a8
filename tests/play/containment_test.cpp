// No alien ever leaves the roaming stage, however many are packed into it: a jam of bugs
// (which never eat one another, so the crowd holds) pressed against the four walls for a
// long stretch of play, checked every frame; and the crowd's steps switch to the cheaper
// solving only while it is packed.
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/world.h"
#include "support/roaming_stage.h"

namespace {

struct Field {
  float left = -1e9f, right = 1e9f, bottom = -1e9f, top = 1e9f;  // the walls' inner faces
};

class StageContainment : public test::RoamingStageFixture {
 protected:
  InGameTapHandler* Open() {
    InGameTapHandler* handler = OpenRoamingStage();
    if (handler) frames(1);
    return handler;
  }
  al::PhysicsWorld& physics() { return *engine->system<al::PhysicsWorld>(); }
  // The stage between its walls: each static box bounds the field on the side it stands.
  Field StageField() {
    Field f;
    for (b2Body* b = physics().world().GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() != b2_staticBody || !b->GetFixtureList()) continue;
      b2AABB box = b->GetFixtureList()->GetAABB(0);
      const b2Vec2 c = box.GetCenter(), e = box.GetExtents();
      if (e.y > e.x) {
        if (c.x < 0) f.left = std::max(f.left, box.upperBound.x);
        else f.right = std::min(f.right, box.lowerBound.x);
      } else {
        if (c.y < 0) f.bottom = std::max(f.bottom, box.upperBound.y);
        else f.top = std::min(f.top, box.lowerBound.y);
      }
    }
    return f;
  }
  // Aliens whose centre is outside the field.
  static int Outside(InGameTapHandler* handler, const Field& f) {
    int n = 0;
    for (const al::GameObject* o : handler->charaParent->children()) {
      al::Vec3 p = o->transform().position();
      n += p.x < f.left || p.x > f.right || p.y < f.bottom || p.y > f.top;
    }
    return n;
  }
  // `n` bugs spread over the field on a grid, as taps all over the stage would put them.
  static void SpawnBugs(InGameTapHandler* handler, int n, const Field& f) {
    handler->showBugRate = 9;
    const int cols = 12;
    const int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
      const float x = f.left + 0.9f + (f.right - f.left - 1.8f) * static_cast<float>(i % cols) / (cols - 1);
      const float y = f.bottom + 0.9f + (f.top - f.bottom - 1.8f) * static_cast<float>(i / cols) / static_cast<float>(rows - 1);
      handler->CreateCharacter({x, y}, nullptr);
    }
  }
};

TEST_F(StageContainment, FourHundredBugsJammedForHalfAMinuteNeverLeaveTheStage) {
  InGameTapHandler* handler = Open();
  ASSERT_TRUE(handler) << engine->failure();
  const Field f = StageField();
  ASSERT_LT(f.right - f.left, 100.0f) << "the stage has its four walls";
  ASSERT_LT(f.top - f.bottom, 100.0f);
  SpawnBugs(handler, 400, f);
  int worst = 0;
  bool packed = false;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    engine->step(1.0f / 60);
    worst = std::max(worst, Outside(handler, f));
    packed = packed || physics().packed();
  }
  EXPECT_EQ(worst, 0) << "aliens whose centre went past a wall's face";
  EXPECT_EQ(handler->charaParent->children().size(), 400u);
  EXPECT_TRUE(packed) << "four hundred aliens cannot fit without pressing on one another";
}

TEST_F(StageContainment, AFewAliensRoamingAreNeverAPackedCrowd) {
  // What taps reach: the steps keep their full solving and time of impact all along.
  InGameTapHandler* handler = Open();
  ASSERT_TRUE(handler) << engine->failure();
  const Field f = StageField();
  SpawnBugs(handler, 36, f);
  for (int frame = 0; frame < 60 * 20; ++frame) {
    engine->step(1.0f / 60);
    ASSERT_FALSE(physics().packed()) << "frame " << frame;
    ASSERT_TRUE(physics().lastStep().continuous);
  }
  EXPECT_EQ(Outside(handler, f), 0);
}

}  // namespace
