// The world probe: the roaming stage with N bugs spawned where fingers would put them and
// 5 s of play behind them (the forced case of the roaming bench, at the moment its timing
// starts), written out as plain text for a program of another engine to build the same
// world from. Given FRAMES, the app then plays on from there, WARM_FRAMES frames and FRAMES
// more timed, alone in its process as the other engine's program is, and prints the mean
// time of its physics per 1/60 s frame (its fixed steps with their hooks, the world's step
// and the collision hooks) and of its whole frame:
//
//   alienlab_world ALIENS FILE [PACKED_MODE [FRAMES [WARM_FRAMES]]]
//   -> bodies=N frames=N physics_us=MEAN frame_us=MEAN touching=MEAN
//
// PACKED_MODE is the world's packed mode, 1 (the app's setting, the default) or 0.
//
// FILE, one record a line, in world units:
//   solve VELOCITY_ITERATIONS POSITION_ITERATIONS CONTINUOUS WARM_STARTING PUT_BACK SLEEP
//                                           how the last step was solved (flags 0 or 1;
//                                           PUT_BACK: bodies pressed into static ones are
//                                           put back at their faces after each step)
//   static X1 Y1 X2 Y2 ...                  a static polygon, its points in the world
//   dynamic X Y VX VY MASS DAMPING FIXED_ROTATION RADIUS FRICTION RESTITUTION
//                                           a dynamic body with one circle at its centre
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/count_arg.h"
#include "bench/support/roaming_stage.h"
#include "platform/physics2d/world.h"

namespace {

bool Write(b2World& world, const al::PhysicsWorld::StepSettings& how, std::FILE* out, std::string& error) {
  std::fprintf(out, "solve %d %d %d %d %d %d\n", how.velocityIterations, how.positionIterations, how.continuous ? 1 : 0,
               how.warmStarting ? 1 : 0, how.putBack ? 1 : 0, world.GetAllowSleeping() ? 1 : 0);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    b2Fixture* f = b->GetFixtureList();
    if (!f) continue;
    if (f->GetNext() || f->IsSensor()) {
      error = "a body with more than one fixture, or a sensor, which the file cannot describe";
      return false;
    }
    const b2Shape* shape = f->GetShape();
    if (b->GetType() == b2_staticBody && shape->GetType() == b2Shape::e_polygon) {
      const auto* p = static_cast<const b2PolygonShape*>(shape);
      std::fprintf(out, "static");
      for (int i = 0; i < p->m_count; ++i) {
        const b2Vec2 v = b2Mul(b->GetTransform(), p->m_vertices[i]);
        std::fprintf(out, " %.9g %.9g", v.x, v.y);
      }
      std::fprintf(out, "\n");
    } else if (b->GetType() == b2_dynamicBody && shape->GetType() == b2Shape::e_circle &&
               static_cast<const b2CircleShape*>(shape)->m_p == b2Vec2_zero) {
      const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      std::fprintf(out, "dynamic %.9g %.9g %.9g %.9g %.9g %.9g %d %.9g %.9g %.9g\n", p.x, p.y, v.x, v.y, b->GetMass(),
                   b->GetLinearDamping(), b->IsFixedRotation() ? 1 : 0, shape->m_radius, f->GetFriction(),
                   f->GetRestitution());
    } else {
      error = "a body the file cannot describe (only static polygons and dynamic centred circles)";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long aliens = 0, packed = 1, frames = 0, warm = 60;
  if (argc < 3 || argc > 6 || !bench::ReadCount(argv[1], 0, 5000, aliens) ||
      (argc > 3 && !bench::ReadCount(argv[3], 0, 1, packed)) ||
      (argc > 4 && !bench::ReadCount(argv[4], 1, 100000, frames)) ||
      (argc > 5 && !bench::ReadCount(argv[5], 0, 100000, warm))) {
    std::fprintf(stderr, "usage: alienlab_world ALIENS (0-5000) FILE [PACKED_MODE (0 or 1) [FRAMES [WARM_FRAMES]]]\n");
    return 2;
  }
  bench::RoamingStage stage;
  std::string error;
  if (!stage.open(error)) {
    std::fprintf(stderr, "alienlab_world: %s\n", error.c_str());
    return 1;
  }
  stage.physics().packedMode = packed != 0;
  stage.forced(static_cast<int>(aliens));
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "alienlab_world: cannot write %s\n", argv[2]);
    return 1;
  }
  const bool ok = Write(stage.physics().world(), stage.physics().lastStep(), out, error);
  if (std::fclose(out) != 0 && ok) error = std::string("cannot write ") + argv[2];
  if (!ok || !error.empty()) {
    std::fprintf(stderr, "alienlab_world: %s\n", error.c_str());
    return 1;
  }
  if (frames == 0) return 0;
  using Clock = std::chrono::steady_clock;
  stage.frames(static_cast<int>(warm));
  double physics = 0, whole = 0, touching = 0;
  for (long i = 0; i < frames; ++i) {
    const Clock::time_point t0 = Clock::now();
    stage.frame();
    const Clock::time_point t1 = Clock::now();
    physics += std::chrono::duration<double>(stage.physicsEnd() - t0).count();
    whole += std::chrono::duration<double>(t1 - t0).count();
    for (const b2Contact* c = stage.physics().world().GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
  }
  const double n = static_cast<double>(frames);
  std::printf("bodies=%d frames=%ld physics_us=%.3f frame_us=%.3f touching=%.1f\n", stage.liveAliens(), frames,
              physics / n * 1e6, whole / n * 1e6, touching / n);
  return 0;
}
