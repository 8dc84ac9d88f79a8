// Box2D, compiled into the program or (natively, without its source) the system's shared
// library, turns bodies with the platform's sine and cosine instead of the system math
// library's, so that physics runs the same everywhere.
#include <box2d/box2d.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/fmath.h"

namespace {

uint32_t Bits(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

TEST(Box2dMath, BodiesTurnWithThePlatformSineAndCosine) {
  // The system's own sinf, to show that the angles below include some where it differs.
  void* libm = dlopen("libm.so.6", RTLD_LAZY);
  ASSERT_NE(libm, nullptr);
  auto systemSin = reinterpret_cast<float (*)(float)>(dlsym(libm, "sinf"));
  ASSERT_NE(systemSin, nullptr);

  b2World world(b2Vec2(0, 0));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  int differ = 0;
  for (int i = 0; i < 100000; ++i) {
    const float angle = -100 + 0.002f * static_cast<float>(i);
    body->SetTransform(b2Vec2(0, 0), angle);
    const b2Rot& q = body->GetTransform().q;
    ASSERT_EQ(Bits(q.s), Bits(al::math::sin(angle))) << angle;
    ASSERT_EQ(Bits(q.c), Bits(al::math::cos(angle))) << angle;
    if (systemSin(angle) != al::math::sin(angle)) ++differ;
  }
  EXPECT_GT(differ, 0);

  // A step places a spinning body by its new angle the same way.
  body->SetAngularVelocity(7.3f);
  for (int i = 0; i < 100; ++i) {
    world.Step(1.0f / 60, 8, 3);
    const float angle = body->GetAngle();
    ASSERT_EQ(Bits(body->GetTransform().q.s), Bits(al::math::sin(angle))) << angle;
    ASSERT_EQ(Bits(body->GetTransform().q.c), Bits(al::math::cos(angle))) << angle;
  }
  dlclose(libm);
}

}  // namespace
