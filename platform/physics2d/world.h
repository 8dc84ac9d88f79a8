#pragma once
// The engine's physics world over Box2D. Private to this folder: nothing else includes
// Box2D.
//
// Every object with physics has one slot in a dense array: its b2Body, its Rigidbody2D
// (none for a body made for colliders alone, which is static) and its colliders. The
// fixed step walks that array three times: push objects that code moved to their bodies,
// step the world, write moved bodies back to their objects. Collision-begin hooks are
// delivered after that, outside Box2D's callbacks, so hooks may change the world freely.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics2d/collider2d.h"
#include "platform/physics2d/rigidbody2d.h"

namespace al {

// Receives a collider's shapes in body space.
class ShapeSink {
 public:
  virtual void circle(Vec2 center, float radius) = 0;
  virtual void box(Vec2 center, Vec2 halfExtents) = 0;
  virtual void edge(Vec2 a, Vec2 b) = 0;
  virtual void polygon(const Vec2* points, int count) = 0;

 protected:
  ~ShapeSink() = default;
};

class PhysicsWorld final : public EngineSystem, private b2ContactListener {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world; null while no engine runs (or during its teardown).
  static PhysicsWorld* current();

  void physicsStep(float fixedDt) override;
  void syncTransforms();

  void rigidbodyEnabled(Rigidbody2D* rb);
  void rigidbodyDisabled(Rigidbody2D* rb);
  void rigidbodySettingsChanged(Rigidbody2D* rb);  // type, drag, mass, ...
  void moveRequested(Rigidbody2D* rb);
  void colliderEnabled(Collider2D* c);
  void colliderDisabled(Collider2D* c);
  void colliderChanged(Collider2D* c);  // shape, trigger flag or material

  b2World& world() { return world_; }
  int velocityIterations = 8;
  int positionIterations = 3;
  bool queriesHitTriggers = true;
  // Continuous collision (time of impact against static bodies) as set; the step leaves it
  // out while the world is packed (see packed()).
  bool continuous = true;
  // Packed mode, on unless set: a crowd pressed together (its bodies touch more than a few
  // others each on average) is solved as a packed world. Time of impact costs most there and
  // matters least (a pressed body cannot build speed), so such steps go without it, and
  // bodies the crowd presses into static bodies are put back at their faces instead. They
  // also solve without warm starting: last step's pushes, applied again to a crowd that
  // cannot make way, heat it up until bodies fly about at the solver's top speed and every
  // broad-phase box swells (a jam left alone for 20 s went from 3.5 ms to 20 ms a frame);
  // solved cold, the crowd comes to rest. With the mode on, every step also counts the
  // crowd and puts back bodies sunk deep into static ones; off, every step is solved as set,
  // however crowded, and nothing is counted or put back. The world traces
  // `physics.packed 1 BODIES` as it enters the mode and `physics.packed 0 BODIES` as it
  // leaves it, BODIES being its dynamic bodies at that step.
  bool packedMode = true;
  // Whether the last step found the world packed (the next step is solved so).
  bool packed() const { return packed_; }
  // How the last step was solved (for a raw world stepped beside this one).
  struct StepSettings {
    int velocityIterations = 8, positionIterations = 3;
    bool continuous = true;
    bool warmStarting = true;
    bool putBack = true;  // bodies pressed into static ones were put back at their faces
  };
  const StepSettings& lastStep() const { return lastStep_; }

  size_t bodyCount() const { return slots_.size(); }

 private:
  struct Slot {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null: a static body for colliders alone
    std::vector<Collider2D*> colliders;
    Vec2 world;        // the object's world position as physics last saw or wrote it
    float angle = 0;   // its world rotation, degrees
    Vec2 scale{1, 1};  // the lossy scale the shapes were built for
    b2Vec2 stepPos;    // the body's pose before the step
    float stepAngle = 0;
    int32_t depth = 0;       // ancestors of the object
    bool underBody = false;  // an ancestor carries a non-static rigid body
  };
  // World placement of a parent, shared by the consecutive slots below it.
  struct ParentFrame {
    const GameObject* parent = nullptr;
    bool valid = false;
    Mat2D matrix, inverse;
    float angle = 0;
    Vec2 scale{1, 1};
    int32_t depth = 0;
    bool underBody = false;
  };
  struct ContactRecord {
    Handle a, b;  // the two colliders
    b2Vec2 normal;  // from a towards b
    b2Vec2 points[2];
    float separations[2];
    int count = 0;
    b2Vec2 velocityA, velocityB;
  };
  struct PendingMove {
    Handle rigidbody;
    b2Vec2 velocity;  // put back after the step
  };

  void BeginContact(b2Contact* contact) override;

  int32_t slotOf(GameObject* obj) const;
  int32_t createSlot(GameObject* obj, Rigidbody2D* rb);
  void destroySlot(int32_t index);
  void applyBodySettings(Slot& s);
  void applyMass(Slot& s);
  void buildFixtures(Slot& s, Collider2D* c);
  void dropFixtures(Slot& s, Collider2D* c);
  void rebuildAll(Slot& s);
  static void frameFor(const GameObject* parent, ParentFrame& f);
  void push();
  void writeBack();
  void writeSlot(Slot& s, const ParentFrame& f);
  void deliverContacts();
  void keepOutOfStatics();
  void deliver(const ContactRecord& r, bool toA);

  b2World world_;
  std::vector<Slot> slots_;
  std::vector<ContactRecord> contacts_;
  std::vector<PendingMove> moves_;
  std::vector<int32_t> deferred_;
  bool stepping_ = false;
  bool packed_ = false;
  StepSettings lastStep_;
};

}  // namespace al
