#include "bench/support/roaming_stage.h"

#include <algorithm>

#include "platform/backends/headless/host.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/physics2d/world.h"
#include "platform/render/camera.h"
#include "scenes/play/in_game_tap_handler.h"
#include "scenes/play/in_game_view.h"

namespace bench {

// Counts the engine's fixed steps, so that a raw world beside it steps as often.
class FixedStepCounter : public al::Component {
  AL_COMPONENT(FixedStepCounter, al::Component)
 public:
  int64_t steps = 0;
  void FixedUpdate() override { ++steps; }
};

// Stamps the end of each frame's physics: the first system's input step comes right after
// the fixed steps.
class PhysicsEndClock final : public al::EngineSystem {
 public:
  void input() override { at = std::chrono::steady_clock::now(); }
  std::chrono::steady_clock::time_point at;
};

}  // namespace bench

using bench::FixedStepCounter;
AL_REGISTER(FixedStepCounter) {}
namespace bench {
AL_SYSTEM(PhysicsEndClock, 0)
}  // namespace bench

namespace bench {

namespace {

// The part of a 1080x1920 screen a finger spawns on: below the header, above the floor
// band, an alien's half width in from the sides.
constexpr float kLeft = 90, kRight = 990, kTop = 340, kBottom = 1590;

bool IsAlien(const al::GameObject* o) { return o->CompareTag("Player") || o->CompareTag("PlayerBug"); }

}  // namespace

RoamingStage::RoamingStage() : engine_(std::make_unique<al::Engine>()) {}

RoamingStage::~RoamingStage() {
  engine_.reset();
  al::Input::Clear();
}

bool RoamingStage::open(std::string& error) {
  // The app from its start, as the runner runs it (the root's objects, the event system
  // among them, stay for the whole run); past the title, the play screen replaces home.
  al::Input::Clear();
  if (!al::SetupEngine(*engine_, options_, error)) return false;
  engine_->beginFrame(options_.dt);
  if (!engine_->openFirstScene("Root")) {
    error = engine_->failure();
    return false;
  }
  engine_->update();
  frames(200);
  if (!engine_->loadScene("InGame", al::LoadSceneMode::Single)) {
    error = engine_->failed() ? engine_->failure() : "the play screen does not load";
    return false;
  }
  frames(2);
  ui_ = al::FindObjectOfType<InGameUiView>();
  handler_ = al::FindObjectOfType<InGameTapHandler>();
  if (!ui_ || !handler_ || !handler_->charaParent) {
    error = "the play screen has no UI view, tap handler or alien parent";
    return false;
  }
  ui_->stageNum = 2;
  ui_->SetStage();
  steps_ = engine_->createObject("FixedStepCounter")->AddComponent<FixedStepCounter>();
  frame();
  if (engine_->failed()) {
    error = engine_->failure();
    return false;
  }
  return true;
}

al::Vec2 RoamingStage::randomScreenPoint(Lcg& rng) const {
  return {rng.uniform(kLeft, kRight), rng.uniform(kTop, kBottom)};
}

void RoamingStage::spawn(int n, Kind kind, Lcg& rng) {
  const int rate = handler_->showBugRate;
  // A draw of 1..9 picks the bug when it is at most the rate.
  if (kind == Kind::Bug) handler_->showBugRate = 9;
  if (kind == Kind::Alien) handler_->showBugRate = 0;
  for (int i = 0; i < n; ++i) {
    al::Vec2 s = randomScreenPoint(rng);
    al::Vec3 w{s.x, s.y, 0};
    if (handler_->uiCamera) w = handler_->uiCamera->ScreenToWorldPoint(w);
    handler_->CreateCharacter({w.x, w.y}, nullptr);
  }
  handler_->showBugRate = rate;
}

void RoamingStage::press(Lcg& rng) {
  release();
  downAt_ = randomScreenPoint(rng);
  al::Input::Push({al::PointerInput::Phase::Down, 0, downAt_});
  down_ = true;
}

void RoamingStage::release() {
  if (!down_) return;
  al::Input::Push({al::PointerInput::Phase::Up, 0, downAt_});
  down_ = false;
}

int RoamingStage::liveAliens() const {
  const auto& kids = handler_->charaParent->children();
  return static_cast<int>(std::count_if(kids.begin(), kids.end(), [](const al::GameObject* o) { return IsAlien(o); }));
}

int RoamingStage::aliensOutOfSight(float margin) const {
  al::Camera* cam = handler_->uiCamera.get();
  if (!cam) return 0;
  const float w = static_cast<float>(engine_->platform.screenWidth);
  const float h = static_cast<float>(engine_->platform.screenHeight);
  al::Vec3 a = cam->ScreenToWorldPoint({0, h, 0}), b = cam->ScreenToWorldPoint({w, 0, 0});
  int out = 0;
  for (const al::GameObject* o : handler_->charaParent->children()) {
    if (!IsAlien(o)) continue;
    al::Vec3 p = o->transform().position();
    if (p.x < a.x + margin || p.x > b.x - margin || p.y < a.y + margin || p.y > b.y - margin) ++out;
  }
  return out;
}

std::chrono::steady_clock::time_point RoamingStage::physicsEnd() const {
  const PhysicsEndClock* clock = engine_->system<PhysicsEndClock>();
  return clock ? clock->at : std::chrono::steady_clock::time_point{};
}

int64_t RoamingStage::fixedSteps() const { return steps_ ? steps_->steps : 0; }

al::PhysicsWorld& RoamingStage::physics() { return *engine_->system<al::PhysicsWorld>(); }

}  // namespace bench
