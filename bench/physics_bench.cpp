// The roaming stage's cost: N circle bodies bouncing in a walled box, stepped by Box2D alone
// and as whole engine frames (bodies under a scaled canvas, a per-step speed-limit hook and
// a collision hook on every alien, timed sequences, every engine system's frame work).
// Budget: the engine frame costs at most twice the raw step; 1000 aliens stay under a
// quarter of a 60 Hz frame (4.2 ms).
//
// The raw baseline is Box2D and nothing of ours, so this file uses Box2D directly.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics2d/physics2d.h"

// Heap allocations made through operator new (ours and the engine's; Box2D's pooled
// allocator goes to malloc directly and is not counted).
static uint64_t g_allocations = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// The scene in world units: a phone screen (10.8 x 19.2) walled in, aliens of radius 0.15.
constexpr float kWidth = 10.8f, kHeight = 19.2f, kRadius = 0.15f, kSpeed = 3.0f;
constexpr float kDt = 0.02f;
constexpr int kWarmUpSteps = 50;

struct Start {
  float x, y, vx, vy;
};

// Aliens on a grid filling the box, each on one of the four diagonals.
std::vector<Start> Starts(int n) {
  std::vector<Start> out;
  int cols = static_cast<int>(std::ceil(std::sqrt(n * kWidth / kHeight)));
  int rows = (n + cols - 1) / cols;
  float dx = kWidth / cols, dy = kHeight / rows;
  uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    float vx = (seed >> 16) & 1 ? kSpeed : -kSpeed;
    float vy = (seed >> 17) & 1 ? kSpeed : -kSpeed;
    out.push_back({-kWidth / 2 + dx * (i % cols + 0.5f), -kHeight / 2 + dy * (i / cols + 0.5f), vx, vy});
  }
  return out;
}

const b2Vec2 kCorners[5] = {{-kWidth / 2, -kHeight / 2},
                            {kWidth / 2, -kHeight / 2},
                            {kWidth / 2, kHeight / 2},
                            {-kWidth / 2, kHeight / 2},
                            {-kWidth / 2, -kHeight / 2}};

void RawBox2DStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  b2World world(b2Vec2(0, 0));
  b2BodyDef wallDef;
  b2Body* walls = world.CreateBody(&wallDef);
  for (int i = 0; i < 4; ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(kCorners[i], kCorners[i + 1]);
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.friction = 0;
    fd.restitution = 1;
    walls->CreateFixture(&fd);
  }
  struct Limited {
    b2Body* body;
    b2Vec2 lastSlow;
  };
  std::vector<Limited> limited;
  for (const Start& s : Starts(n)) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(s.x, s.y);
    def.linearVelocity.Set(s.vx, s.vy);
    def.angularDamping = 0.05f;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    body->CreateFixture(&fd);
    b2MassData md;  // mass 1, as a Rigidbody2D's default
    body->GetMassData(&md);
    md.I /= md.mass;
    md.mass = 1;
    body->SetMassData(&md);
    limited.push_back({body, def.linearVelocity});
  }
  // Bouncing bodies gain energy step by step; the aliens' per-step speed limit keeps the
  // scene in a steady state, so the baseline applies the same rule.
  auto limitedStep = [&] {
    for (Limited& l : limited) {
      b2Vec2 v = l.body->GetLinearVelocity();
      float m = v.Length();
      if (m < 11)
        l.lastSlow = v;
      else if (m > 12)
        l.body->SetLinearVelocity(l.lastSlow);
    }
    world.Step(kDt, 8, 3);
  };
  for (int i = 0; i < kWarmUpSteps; ++i) limitedStep();
  for (auto _ : state) limitedStep();
  int awake = 0;
  float speed = 0;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    awake += b->GetType() == b2_dynamicBody && b->IsAwake();
    speed = std::max(speed, b->GetLinearVelocity().Length());
  }
  state.counters["awake"] = awake;
  state.counters["maxSpeed"] = speed;
}

}  // namespace

// A roaming alien's per-step and collision work: the speed limit reads the velocity every
// step and puts back the last one below the limit when it is exceeded.
class BenchAlien : public al::Component {
  AL_COMPONENT(BenchAlien, al::Component)
 public:
  al::Rigidbody2D* body = nullptr;
  al::Vec2 lastSlow;
  int contacts = 0;
  void Start() override {
    body = gameObject()->GetComponent<al::Rigidbody2D>();
    al::StartCoroutine(this, Idle());
  }
  void FixedUpdate() override {
    al::Vec2 v = body->velocity();
    float m = v.length();
    if (m < 11)
      lastSlow = v;
    else if (m > 12)
      body->setVelocity(lastSlow);
  }
  void OnCollisionEnter2D(const al::Collision2D& c) override { contacts += c.gameObject ? 1 : 0; }
  al::Seq Idle() {
    for (;;) co_await al::WaitForSeconds(1);
  }
};
AL_REGISTER(BenchAlien) {}

namespace {

void EngineFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  al::Debug::SetEnabled(false);
  auto engine = std::make_unique<al::Engine>();
  al::GameObject* canvas = engine->createObject("Canvas");
  canvas->transform().setLocalScale({0.01f, 0.01f, 1});  // 100 canvas units to a world unit
  al::GameObject* wallObj = engine->createObject("Walls");
  wallObj->SetParent(canvas, false);
  auto* edges = wallObj->AddComponent<al::EdgeCollider2D>();
  std::vector<al::Vec2> corners;
  for (const b2Vec2& c : kCorners) corners.push_back({c.x * 100, c.y * 100});
  edges->setPoints(corners);
  edges->setSharedMaterial({0, 1});
  al::GameObject* parent = engine->createObject("Aliens");
  parent->SetParent(canvas, false);
  for (const Start& s : Starts(n)) {
    al::GameObject* o = engine->createObject("Alien");
    o->SetParent(parent, false);
    o->transform().setLocalPosition({s.x * 100, s.y * 100, 0});
    auto* rb = o->AddComponent<al::Rigidbody2D>();
    auto* circle = o->AddComponent<al::CircleCollider2D>();
    circle->setRadius(kRadius * 100);
    circle->setSharedMaterial({0, 1});
    rb->setVelocity({s.vx, s.vy});
    o->AddComponent<BenchAlien>();
  }
  for (int i = 0; i <= kWarmUpSteps; ++i) engine->step(kDt);  // frame 0 runs no step
  std::vector<BenchAlien*> aliens = al::FindObjectsOfType<BenchAlien>();
  for (BenchAlien* a : aliens) a->contacts = 0;
  uint64_t allocationsBefore = g_allocations;
  for (auto _ : state) engine->step(kDt);
  uint64_t allocations = g_allocations - allocationsBefore;
  int contacts = 0;
  float speed = 0;
  for (BenchAlien* a : aliens) {
    contacts += a->contacts;
    speed = std::max(speed, a->body->velocity().length());
  }
  state.counters["maxSpeed"] = speed;
  state.counters["bodies"] = al::Physics2D::bodyCount();
  state.counters["hooks/frame"] = benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}


}  // namespace

// Every run simulates the same 20 s after the warm-up, so that the two sides meet as many
// contacts (the motion is chaotic: it does not repeat step for step between the two).
#define ALIEN_PHYSICS_BENCH(fn) \
  BENCHMARK(fn)->Arg(200)->Arg(1000)->Iterations(1000)->Repetitions(3)->Unit(benchmark::kMicrosecond)
ALIEN_PHYSICS_BENCH(RawBox2DStep);
ALIEN_PHYSICS_BENCH(EngineFrame);

BENCHMARK_MAIN();
