#pragma once
// A raw Box2D world that mirrors the engine's: every body copied with its type, pose,
// velocities, damping, flags, mass and fixtures (shapes, friction, restitution, sensor flag,
// filter), the world's gravity and continuous-collision setting likewise. Nothing of the
// engine steps it: it is the baseline of what Box2D alone costs for the same bodies. What the
// engine's world must do beyond Box2D's step to keep its bodies where they belong (putting
// back the bodies a crowd presses into static ones) the mirror does too, with the same pass,
// unless it is made without it.
//
// `sync` brings the body set up to date before a step (bodies the engine added are copied,
// bodies it removed are dropped, a body whose type changed, as an eaten alien's does,
// follows); bodies the mirror already holds move on by its own steps.
#include <box2d/box2d.h>

#include <unordered_map>
#include <vector>

#include "platform/physics2d/world.h"

namespace bench {

class RawMirror {
 public:
  // `putBack`: after each step, bodies pressed deeper into static ones than the engine lets
  // them are put back at their faces, as the engine's world does.
  RawMirror(const b2World& engineWorld, bool putBack);

  void sync();
  // One step solved as `how` says (iterations, continuous collision, warm starting), with
  // the aliens' per-step speed limit (the one rule of the app that keeps a bouncing crowd
  // from gaining energy), and the put-back when the mirror has it and `how` asks for it.
  void step(float dt, const al::PhysicsWorld::StepSettings& how);

  b2World& world() { return world_; }
  int bodyCount() const { return world_.GetBodyCount(); }
  // Contacts whose shapes touch (the rest are pairs of overlapping bounding boxes).
  int touchingContacts() const;

 private:
  struct Mirrored {
    b2Body* raw = nullptr;
    uintptr_t collider = 0;  // the engine fixture's user data when copied: a new collider at
                             // the same body address is a new body
    bool seen = false;
  };
  struct Limited {
    b2Body* body;
    b2Vec2 lastSlow;
  };

  b2Body* copy(const b2Body& from);

  const b2World& engine_;
  b2World world_;
  bool putBack_;
  std::unordered_map<const b2Body*, Mirrored> bodies_;
  std::vector<Limited> limited_;
};

// Touching contacts of any world.
int TouchingContacts(const b2World& world);

}  // namespace bench
