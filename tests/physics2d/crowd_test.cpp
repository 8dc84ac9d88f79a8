// A crowd pressed together: packed mode, set from a scene, decides how its steps are solved.
#include "physics2d/physics_fixture.h"
#include "platform/physics2d/world.h"

using namespace al;
using namespace test;

class Physics2DCrowd : public PhysicsFixture {};

TEST_F(Physics2DCrowd, AJamInABoxIsSolvedPackedOnlyWithPackedModeOn) {
  for (bool packedMode : {true, false}) {
    SCOPED_TRACE(packedMode);
    restart();
    std::fclose(traceFile);
    traceFile = std::tmpfile();
    engine->setTrace(traceFile);
    // 25 balls of radius 0.25 in a box of 1.5 x 1.5: each overlaps up to eight others.
    std::vector<json> bodies = {wall("Box", {{-75, -75}, {75, -75}, {75, 75}, {-75, 75}, {-75, -75}})};
    for (int i = 0; i < 25; ++i)
      bodies.push_back(ball("B" + std::to_string(i), -60 + 30 * (i % 5), -60 + 30 * (i / 5)));
    load({{{"name", "Settings"},
           {"components", json::array({{{"type", "Physics2DSettings"}, {"packedMode", packedMode}}})}},
          canvas(bodies)});
    EXPECT_EQ(Physics2D::packedMode(), packedMode);
    steps(10);
    PhysicsWorld& world = *engine->system<PhysicsWorld>();
    EXPECT_EQ(world.packed(), packedMode);
    EXPECT_EQ(world.lastStep().continuous, !packedMode);
    EXPECT_EQ(world.lastStep().warmStarting, !packedMode);
    EXPECT_EQ(world.lastStep().velocityIterations, packedMode ? 4 : 8);
    const auto lines = traceLines(" physics.packed ");
    if (packedMode) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].substr(lines[0].find(" physics.packed ")), " physics.packed 1 25");
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}
