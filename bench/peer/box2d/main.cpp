// The roaming stage's world in raw Box2D, the LÖVE program's twin (bench/peer/love): the walls
// and the aliens read from a file the world probe wrote (alienlab_world), stepped as the app
// steps them: frames of 1/60 s, fixed steps of 0.02 s while time is owed, the aliens' speed
// rule before each step, solved as the file's solve record says. Nothing else runs in the
// process, so its figure is what this Box2D costs for the world alone.
//
//   alienlab_raw_world WORLD_FILE [FRAMES [WARM_FRAMES]]
//
// Prints one line: `bodies=N frames=N update_us=MEAN contacts=MEAN touching=MEAN`, the update
// time being the mean per 1/60 s frame of the timed frames, after the warm ones. A world that
// puts bodies back out of static ones after each step is refused: that pass is the engine's.
#include <box2d/box2d.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/count_arg.h"

namespace {

constexpr double kFixedDt = 0.02, kFrameDt = 1.0 / 60;
// The aliens' speed rule: below the floor the velocity is remembered, above the ceiling the
// last one remembered is put back.
constexpr float kSpeedFloor = 11, kSpeedCeiling = 12;

struct Alien {
  b2Body* body;
  b2Vec2 lastSlow;
};

struct Solve {
  int velocity = 8, position = 3;
  bool continuous = true, warm = true;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "raw peer: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 600, warm = 60;
  if (argc < 2 || argc > 4 || (argc > 2 && !bench::ReadCount(argv[2], 1, 100000, frames)) ||
      (argc > 3 && !bench::ReadCount(argv[3], 0, 100000, warm))) {
    std::fprintf(stderr, "usage: alienlab_raw_world WORLD_FILE [FRAMES [WARM_FRAMES]]\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  b2World world(b2Vec2(0, 0));
  std::vector<Alien> aliens;
  Solve solve;
  bool solveSeen = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    std::vector<float> v;
    for (float x; words >> x;) v.push_back(x);
    if (kind == "solve") {
      if (v.size() != 6) return Fail("a solve record has 6 fields");
      if (v[4] != 0) return Fail("the world puts bodies back out of static ones after each step, which Box2D does not");
      solve = {static_cast<int>(v[0]), static_cast<int>(v[1]), v[2] == 1, v[3] == 1};
      world.SetAllowSleeping(v[5] == 1);
      solveSeen = true;
    } else if (kind == "static") {
      if (v.size() < 6 || v.size() % 2 || v.size() > 2 * b2_maxPolygonVertices) return Fail("a static record of 3 to 8 points");
      b2BodyDef def;
      b2Body* body = world.CreateBody(&def);
      b2Vec2 points[b2_maxPolygonVertices];
      const int n = static_cast<int>(v.size() / 2);
      for (int i = 0; i < n; ++i) points[i].Set(v[2 * i], v[2 * i + 1]);
      b2PolygonShape shape;
      shape.Set(points, n);
      body->CreateFixture(&shape, 1);
    } else if (kind == "dynamic") {
      if (v.size() != 10) return Fail("a dynamic record has 10 fields");
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(v[0], v[1]);
      def.linearVelocity.Set(v[2], v[3]);
      def.linearDamping = v[5];
      def.fixedRotation = v[6] == 1;
      b2Body* body = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = v[7];
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1;
      fd.friction = v[8];
      fd.restitution = v[9];
      body->CreateFixture(&fd);
      b2MassData md;
      body->GetMassData(&md);
      if (md.mass > 0) md.I *= v[4] / md.mass;
      md.mass = v[4];
      body->SetMassData(&md);
      aliens.push_back({body, body->GetLinearVelocity()});
    } else {
      return Fail("unknown record '" + kind + "' in " + argv[1]);
    }
  }
  if (!solveSeen) return Fail(std::string("no solve record in ") + argv[1]);
  world.SetContinuousPhysics(solve.continuous);
  world.SetWarmStarting(solve.warm);

  using Clock = std::chrono::steady_clock;
  double time = 0, owed = 0, spent = 0, contacts = 0, touching = 0;
  for (long frame = 0; frame < warm + frames; ++frame) {
    const Clock::time_point t0 = Clock::now();
    time += kFrameDt;
    while (owed + kFixedDt <= time + 1e-6) {
      owed += kFixedDt;
      for (Alien& a : aliens) {
        const b2Vec2 v = a.body->GetLinearVelocity();
        const float m = v.Length();
        if (m < kSpeedFloor)
          a.lastSlow = v;
        else if (m > kSpeedCeiling)
          a.body->SetLinearVelocity(a.lastSlow);
      }
      world.Step(static_cast<float>(kFixedDt), solve.velocity, solve.position);
    }
    const Clock::time_point t1 = Clock::now();
    if (frame < warm) continue;
    spent += std::chrono::duration<double>(t1 - t0).count();
    contacts += world.GetContactCount();
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
  }
  const double n = static_cast<double>(frames);
  std::printf("bodies=%zu frames=%ld update_us=%.3f contacts=%.1f touching=%.1f\n", aliens.size(), frames,
              spent / n * 1e6, contacts / n, touching / n);
  return 0;
}
