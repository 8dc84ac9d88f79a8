#pragma once
// Tweens: a value driven from where it stands to a target over a time, along an easing.
//
//   Tween::LocalMove(top, {0, 1600, 0}, 0.5f).OnComplete([this] { ++done; });
//   Tween::Rotate(dial, {0, 0, 90}, 0.7f).SetEase(Ease::OutQuint);
//   Tween::To(this, [img] { return img->color().a; }, [img](float a) { ... }, 0, 1.5f);
//
// What the engine guarantees:
// - Every tween advances once per frame, in the frame's tween step, on the game clock (so
//   the time scale stretches it). A tween of d seconds started at game time t (plus its
//   delay) completes in the first frame whose time is at least t + d; in that step the final
//   value is set exactly, then the completion callback runs.
// - The start value is read when the tween starts moving: in the first tween step after its
//   delay. A tween started during a frame's tween step (from a completion callback) takes
//   its first step in that same pass.
// - A tween dies with its target object and with its owner (when one is given): once either
//   has been removed, the tween stops without touching anything and its completion callback
//   never runs.
// - The easing is out-quad unless set. Values are not rounded unless snapping is switched on,
//   which rounds every component of every value set to a whole unit.
// - Running tweens live in a pool reused from frame to frame: advancing them allocates nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/ease.h"

namespace al {

// How a rotation reaches its target angles: Fast turns each angle the shortest way round
// (from 350 to 10 degrees is +20); FastBeyond360 goes straight from value to value.
enum class RotateMode { Fast, FastBeyond360 };

// What a transform tween drives: an object, its transform, or a component's object.
struct TweenTarget {
  TweenTarget(std::nullptr_t) {}
  TweenTarget(GameObject* o) : object(o) {}
  TweenTarget(Transform& t) : object(t.gameObject()) {}
  TweenTarget(const Component* c) : object(c ? c->gameObject() : nullptr) {}
  template <class T>
  TweenTarget(const Ref<T>& r) : TweenTarget(r.get()) {}
  GameObject* object = nullptr;
};

class TweenSystem;

// A handle to a tween. It stays valid to hold after the tween has ended: every call on an
// ended (completed, killed or orphaned) tween does nothing.
class Tween {
 public:
  Tween() = default;

  // ----- starting a tween (an empty handle when the target is absent) --------------------
  static Tween LocalMove(TweenTarget target, Vec3 to, float seconds);
  static Tween Move(TweenTarget target, Vec3 to, float seconds);  // world position
  // To the given Euler angles in world orientation (under a rotated parent the local angles
  // are worked out each step).
  static Tween Rotate(TweenTarget target, Vec3 eulers, float seconds, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(TweenTarget target, Vec3 eulers, float seconds, RotateMode mode = RotateMode::Fast);
  static Tween Scale(TweenTarget target, Vec3 to, float seconds);  // local scale
  // A float read through `getter` once at the start and written through `setter` every step.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float seconds);
  // The same, ending with `owner` (a component or an object) when it is removed.
  static Tween To(const Object* owner, std::function<float()> getter, std::function<void(float)> setter,
                  float endValue, float seconds);

  // Kills every running tween of that target object; returns how many.
  static int KillAll(TweenTarget target, bool complete = false);

  // ----- settings (chainable; they may change while the tween runs) ----------------------
  Tween SetEase(Ease ease) const;
  Tween SetDelay(float seconds) const;
  Tween SetSnapping(bool snapping) const;
  Tween OnComplete(std::function<void()> callback) const;
  // Ends the tween together with `owner` (a component or an object).
  Tween SetOwner(const Object* owner) const;

  // Stops the tween. With `complete`, the final value is set and the completion callback runs
  // first (unless the target is gone, which ends it silently).
  void Kill(bool complete = false) const;
  // True until the tween has completed, been killed, or lost its target or owner.
  bool IsPlaying() const;

 private:
  friend class TweenSystem;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: the empty handle
};

class TweenSystem : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  // The tween system of the current engine, or null when no engine runs.
  static TweenSystem* current();

  void tweens(float dt) override;

  // Tweens started and not yet ended (ended ones are released at the next tween step).
  int runningCount() const;
  // Pool slots ever created: stays flat while tweens come and go at a steady rate.
  size_t poolSize() const { return slots_.size(); }

 private:
  friend class Tween;
  enum class Kind : uint8_t { LocalMove, Move, Rotate, LocalRotate, Scale, Float };
  enum class State : uint8_t { Free, Live, Dead };

  struct Slot {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::LocalMove;
    Ease ease = kDefaultEase;
    RotateMode rotateMode = RotateMode::Fast;
    bool snapping = false;
    bool started = false;
    Handle target;  // the object driven (transform tweens)
    Handle owner;   // ends the tween too, when set
    Vec3 from, to, change;
    double startTime = 0;
    float delay = 0;
    float duration = 0;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
  };

  Tween start(Kind kind, GameObject* target, Vec3 to, float seconds);
  Slot* live(const Tween& t);
  bool targetsAlive(const Slot& s) const;
  void begin(Slot& s);
  void apply(Slot& s, float k, bool final);
  // Sets the final value and runs the callback; `index` names the slot, which callbacks may
  // not move (slots live in a deque).
  void finish(uint32_t index);
  void release();

  std::deque<Slot> slots_;  // stable addresses: callbacks may start tweens mid-step
  std::vector<uint32_t> running_;  // in start order
  std::vector<uint32_t> free_;
};

}  // namespace al

AL_ENUM(al::RotateMode, {"Fast", 0}, {"FastBeyond360", 1})
