/*
 * Runs tweens from a pool of reusable slots, each named by an index and a generation. Starting a
 * tween takes a slot and appends its index to the running list. The frame step walks that list,
 * reads the start value on the first move, applies eased values and finishes tweens whose time is
 * up. Ending a tween only marks its slot dead, since callbacks may do so during the walk; release
 * then recycles dead slots after it. Handles reach their slot through the current system, and a
 * stale generation turns their calls into no-ops.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>


namespace al {

namespace {

// The same tolerance the scheduler uses for timed waits, so that a tween and a wait of the
// same length started together end in the same frame.
constexpr double kTimeEpsilon = 1e-6;

TweenSystem* g_system = nullptr;

// fmod leaves a value strictly between -360 and 360, so one correction is enough: 270 becomes -90,
// and 730 becomes 10. Exactly 180 or -180 keeps its direction.
float ShortestTurn(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vec3 Round(Vec3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

}  // namespace

AL_SYSTEM(TweenSystem, 500)

TweenSystem::TweenSystem() { g_system = this; }

TweenSystem::~TweenSystem() {
  // Clears the pointer only if it is still this system, so destroying an older one does not unhook
  // its successor.
  if (g_system == this) g_system = nullptr;
}

TweenSystem* TweenSystem::current() { return g_system; }

int TweenSystem::runningCount() const {
  int n = 0;
  // Dead slots stay listed until the next release, so the list's size would count too many.
  for (uint32_t i : running_)
    if (slots_[i].state == State::Live) ++n;
  return n;
}

Tween TweenSystem::start(Kind kind, GameObject* target, Vec3 to, float seconds) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // A reused slot still holds the previous tween's settings, so they are reset here. The three
  // functions were already emptied by release, and from and change are filled by begin.
  s.state = State::Live;
  s.kind = kind;
  s.ease = kDefaultEase;
  s.rotateMode = RotateMode::Fast;
  s.snapping = false;
  s.started = false;
  s.target = target ? target->handle() : Handle{};
  s.owner = {};
  s.to = to;
  s.startTime = Engine::current().time();
  s.delay = 0;
  // Zero, negative and NaN lengths all become 0, which completes in the first step after the
  // delay.
  s.duration = seconds > 0 ? seconds : 0;
  running_.push_back(index);
  return Tween(index, s.generation);
}

TweenSystem::Slot* TweenSystem::live(const Tween& t) {
  // Generation 0 is the empty handle. A handle from an earlier use of the slot fails the
  // comparison below, because release raises the generation.
  if (t.generation_ == 0 || t.index_ >= slots_.size()) return nullptr;
  Slot& s = slots_[t.index_];
  return s.generation == t.generation_ && s.state == State::Live ? &s : nullptr;
}

// An empty handle sets no condition: a float tween without an owner always passes.
bool TweenSystem::targetsAlive(const Slot& s) const {
  if (s.target && !handles().get(s.target)) return false;
  if (s.owner && !handles().get(s.owner)) return false;
  return true;
}

void TweenSystem::begin(Slot& s) {
  s.started = true;
  if (s.kind == Kind::Float) {
    s.from = {s.getter ? s.getter() : 0.0f, 0, 0};
  } else {
    // The lookup is not checked for null, so callers must have passed targetsAlive first.
    Transform& tr = static_cast<GameObject*>(handles().get(s.target))->transform();
    switch (s.kind) {
      case Kind::LocalMove: s.from = tr.localPosition(); break;
      case Kind::Move: s.from = tr.position(); break;
      case Kind::Rotate: s.from = tr.eulerAngles(); break;
      case Kind::LocalRotate: s.from = tr.localEulerAngles(); break;
      case Kind::Scale: s.from = tr.localScale(); break;
      case Kind::Float: break;
    }
  }
  s.change = s.to - s.from;
  // Shortening the change means from + change can differ from the target by whole turns: 350 to 10
  // runs up to 370.
  if ((s.kind == Kind::Rotate || s.kind == Kind::LocalRotate) && s.rotateMode == RotateMode::Fast)
    s.change = {ShortestTurn(s.change.x), ShortestTurn(s.change.y), ShortestTurn(s.change.z)};
}

void TweenSystem::apply(Slot& s, float k, bool final) {
  // The last step writes the target itself, which avoids rounding error and, for a Fast rotation
  // from 350 to 10, stores 10 instead of 370. Snapping still applies, so a target of 2.4 ends at
  // 2.
  Vec3 v = final ? s.to : s.from + s.change * k;
  if (s.snapping) v = Round(v);
  if (s.kind == Kind::Float) {
    if (s.setter) s.setter(v.x);
    return;
  }
  Transform& tr = static_cast<GameObject*>(handles().get(s.target))->transform();
  switch (s.kind) {
    case Kind::LocalMove: tr.setLocalPosition(v); break;
    case Kind::Move: tr.setPosition(v); break;
    case Kind::Rotate: tr.setEulerAngles(v); break;
    case Kind::LocalRotate: tr.setLocalEulerAngles(v); break;
    case Kind::Scale: tr.setLocalScale(v); break;
    case Kind::Float: break;
  }
}

// Shared by the frame step and Kill with completion; both check targetsAlive beforehand.
void TweenSystem::finish(uint32_t index) {
  Slot& s = slots_[index];
  // True for a tween that ends in its first step or is completed during its delay.
  if (!s.started) begin(s);
  apply(s, 1, true);
  // The setter may have killed the tween; then it ends without its callback.
  if (s.state != State::Live) return;
  // Marked dead before the callback runs, so a Kill or KillAll made inside it skips this tween and
  // cannot finish it twice.
  s.state = State::Dead;
  std::function<void()> callback = std::move(s.onComplete);
  s.onComplete = nullptr;
  if (callback) callback();
}

void TweenSystem::tweens(float /*dt*/) {
  // The game clock already holds this frame's scaled delta; reading elapsed time from it
  // (instead of summing deltas per tween) keeps tweens and timed waits in step exactly.
  const double now = Engine::current().time();
  for (size_t i = 0; i < running_.size(); ++i) {  // callbacks may append
    const uint32_t index = running_[i];
    // The reference survives tweens started by callbacks, because appending to a deque does not
    // move its elements.
    Slot& s = slots_[index];
    // Skips tweens killed since the last step or by an earlier callback in this pass.
    if (s.state != State::Live) continue;
    if (!targetsAlive(s)) {
      s.state = State::Dead;
      continue;
    }
    const double elapsed = now - s.startTime - s.delay;
    // Still waiting: started at 2.0 with a delay of 0.5, at time 2.4 elapsed is -0.1, and the
    // start value stays unread.
    if (elapsed + kTimeEpsilon < 0) continue;
    // A zero duration is caught here, so the division below never sees it.
    if (elapsed + kTimeEpsilon >= s.duration) {
      finish(index);
      continue;
    }
    if (!s.started) begin(s);
    apply(s, EaseValue(s.ease, static_cast<float>(elapsed / s.duration)), false);
  }
  // Runs after the loop because it compacts the list being walked.
  release();
}

void TweenSystem::release() {
  size_t kept = 0;
  for (uint32_t index : running_) {
    Slot& s = slots_[index];
    if (s.state == State::Live) {
      // Compacts in place and keeps start order: {4, 7, 2} with 7 dead becomes {4, 2}. The write
      // position never passes the read position.
      running_[kept++] = index;
      continue;
    }
    s.getter = nullptr;
    s.setter = nullptr;
    s.onComplete = nullptr;
    s.state = State::Free;
    // Invalidates every handle to the finished tween; on wraparound 0 is skipped because it means
    // the empty handle.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
  }
  running_.resize(kept);
}

// ----- Tween ---------------------------------------------------------------------------------

namespace {
// Common guard for transform tweens: without a system or a living target it returns an empty
// handle, on which chained settings do nothing.
Tween StartOn(TweenTarget target, auto&& starter) {
  TweenSystem* sys = TweenSystem::current();
  if (!sys || !target.object || !target.object->alive()) return {};
  return starter(*sys, target.object);
}
}  // namespace

Tween Tween::LocalMove(TweenTarget target, Vec3 to, float seconds) {
  return StartOn(target, [&](TweenSystem& sys, GameObject* o) { return sys.start(TweenSystem::Kind::LocalMove, o, to, seconds); });
}

Tween Tween::Move(TweenTarget target, Vec3 to, float seconds) {
  return StartOn(target, [&](TweenSystem& sys, GameObject* o) { return sys.start(TweenSystem::Kind::Move, o, to, seconds); });
}

Tween Tween::Rotate(TweenTarget target, Vec3 eulers, float seconds, RotateMode mode) {
  return StartOn(target, [&](TweenSystem& sys, GameObject* o) {
    Tween t = sys.start(TweenSystem::Kind::Rotate, o, eulers, seconds);
    // Setting the mode after start is early enough, since begin reads it only when the tween first
    // moves.
    sys.slots_[t.index_].rotateMode = mode;
    return t;
  });
}

Tween Tween::LocalRotate(TweenTarget target, Vec3 eulers, float seconds, RotateMode mode) {
  return StartOn(target, [&](TweenSystem& sys, GameObject* o) {
    Tween t = sys.start(TweenSystem::Kind::LocalRotate, o, eulers, seconds);
    sys.slots_[t.index_].rotateMode = mode;
    return t;
  });
}

Tween Tween::Scale(TweenTarget target, Vec3 to, float seconds) {
  return StartOn(target, [&](TweenSystem& sys, GameObject* o) { return sys.start(TweenSystem::Kind::Scale, o, to, seconds); });
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float seconds) {
  return To(nullptr, std::move(getter), std::move(setter), endValue, seconds);
}

Tween Tween::To(const Object* owner, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                float seconds) {
  TweenSystem* sys = TweenSystem::current();
  if (!sys || (owner && !owner->alive())) return {};
  // The float travels in x. With no target set, only the owner can end the tween early from
  // outside its own handle.
  Tween t = sys->start(TweenSystem::Kind::Float, nullptr, {endValue, 0, 0}, seconds);
  TweenSystem::Slot& s = sys->slots_[t.index_];
  s.getter = std::move(getter);
  s.setter = std::move(setter);
  if (owner) s.owner = owner->handle();
  return t;
}

int Tween::KillAll(TweenTarget target, bool complete) {
  TweenSystem* sys = TweenSystem::current();
  if (!sys || !target.object) return 0;
  const Handle h = target.object->handle();
  int n = 0;
  // Tweens that a completion callback starts on the same object are reached too, and counted.
  // Float tweens are not matched through their owner.
  for (size_t i = 0; i < sys->running_.size(); ++i) {  // completion callbacks may append
    const uint32_t index = sys->running_[i];
    TweenSystem::Slot& s = sys->slots_[index];
    if (s.state != TweenSystem::State::Live || s.target != h) continue;
    Tween(index, s.generation).Kill(complete);
    ++n;
  }
  return n;
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenSystem* sys = TweenSystem::current())
    if (auto* s = sys->live(*this)) s->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (TweenSystem* sys = TweenSystem::current())
    if (auto* s = sys->live(*this); s && !s->started) s->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween Tween::SetSnapping(bool snapping) const {
  if (TweenSystem* sys = TweenSystem::current())
    if (auto* s = sys->live(*this)) s->snapping = snapping;
  return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
  if (TweenSystem* sys = TweenSystem::current())
    if (auto* s = sys->live(*this)) s->onComplete = std::move(callback);
  return *this;
}

Tween Tween::SetOwner(const Object* owner) const {
  if (TweenSystem* sys = TweenSystem::current())
    if (auto* s = sys->live(*this)) {
      // A null owner leaves any earlier owner in place.
      if (owner && owner->alive())
        s->owner = owner->handle();
      else if (owner)
        s->state = TweenSystem::State::Dead;  // owned by something already gone
    }
  return *this;
}

void Tween::Kill(bool complete) const {
  TweenSystem* sys = TweenSystem::current();
  if (!sys) return;
  TweenSystem::Slot* s = sys->live(*this);
  if (!s) return;
  if (complete && sys->targetsAlive(*s)) {
    sys->finish(index_);
    return;
  }
  // The slot and its functions are kept until the next release, so killing a tween from its own
  // setter does not destroy the function being run.
  s->state = TweenSystem::State::Dead;
}

bool Tween::IsPlaying() const {
  TweenSystem* sys = TweenSystem::current();
  if (!sys) return false;
  const TweenSystem::Slot* s = sys->live(*this);
  // Also true during the delay, before the tween has moved.
  return s && sys->targetsAlive(*s);
}

}  // namespace al
