#pragma once
// The animator: plays the states of a controller (content/anim/NAME.json, see clip.h) on
// its object and the objects below it, and calls the methods that the clips' events name.
//
// What it guarantees:
// - Poses are applied once per frame, after the after-frame hooks, by the animator system.
//   A state asked for in a frame shows its time-0 pose (and fires its time-0 events) in the
//   first pass after the request, usually the same frame, and advances by the frame's
//   delta time x speed from then on.
// - A track writes only its own property (and only the components its keys name); every
//   other value is left as it is. Stepped tracks (active, Class.field) write when their key
//   changes; a non-looping state writes its last pose once when it ends and then stops
//   writing, so code may move what it animated.
// - Events fire once per pass through the clip, in time order, also when one frame skips
//   over several of them or over several loops. Each calls the named method on every
//   component of the animator's object that has one fitting the argument.
// - Play requests are traced (anim.play PATH STATE) whatever their outcome. A request for a
//   state the controller lacks is reported once per controller and changes nothing; a
//   request to a disabled or inactive animator changes nothing either.
// - Enabling the animator enters the controller's default state (when it has one);
//   disabling it leaves the current state, so the next enable starts afresh.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace al {

class AnimatorSystem;
class Tintable;

class Animator : public Component {
  AL_COMPONENT(Animator, Component)
 public:
  Animator() = default;
  // A copy (Instantiate) has the original's settings and none of its playing state.
  Animator(const Animator& o) : Component(o), controller(o.controller), speed(o.speed) {}

  std::string controller;  // the controller's name: content/anim/NAME.json
  float speed = 1;         // scales time for every state; 0 or less holds the pose

  // The default request: switches to the state from its beginning, unless it is already
  // the current state, which then carries on where it is.
  void Play(const std::string& state);
  void Play(const std::string& state, int layer);
  // With a start time (normalized: 0 is the beginning, 1 the end of one pass): the state
  // starts over from there, also when it is the current one. Layer 0 (or -1) is the only
  // layer.
  void Play(const std::string& state, int layer, float normalizedTime);

  // The current state's name; empty when no state plays.
  const std::string& stateName() const;
  // Time in the current state over its clip's length: the whole part counts finished
  // loops. 0 when no state plays.
  float normalizedTime() const;
  // A non-looping state has reached its end (and has no state to follow it).
  bool finished() const { return state_ >= 0 && finished_; }
  bool HasState(const std::string& state);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;
  struct Binding {
    const AnimTrack* track = nullptr;
    Ref<GameObject> object;
    Ref<Component> component;  // Color: the Tintable; Field: the field's component
    Tintable* tintable = nullptr;
    int lastKey = -1;
  };

  const AnimController* ensureController();
  void enter(int state, float normalizedTime);
  void bind();
  void advance(float dt);
  bool fire(const AnimClip& clip, double from, double to, bool includeFrom, uint32_t generation);
  void dispatch(const AnimEvent& event);
  bool apply(double time, uint32_t generation);

  AnimatorSystem* system_ = nullptr;
  int slot_ = -1;  // index in the system's list while enabled
  const AnimController* ctrl_ = nullptr;
  std::string loadedName_;
  bool loadTried_ = false;
  int state_ = -1;
  double time_ = 0;   // seconds into the current pass of the clip
  int64_t loops_ = 0; // passes completed (looping states)
  bool fresh_ = false;    // entered; the first pass shows the start time
  bool finished_ = false;
  uint32_t generation_ = 0;  // changes whenever the state changes from outside a pass
  bool reportedNoController_ = false;
  bool reportedLayer_ = false;
  std::vector<Binding> bindings_;
};

// Updates every enabled animator once per frame and keeps the loaded controllers.
class AnimatorSystem : public EngineSystem {
 public:
  void afterLateUpdate() override;
  // The controller of that name, loaded on first use through the engine's content reader;
  // nullptr (reported, and a failure of the run) when it cannot be loaded.
  const AnimController* controller(const std::string& name);
  size_t animatorCount() const { return animators_.size() - holes_; }

 private:
  friend class Animator;
  void add(Animator* a);
  void remove(Animator* a);
  void compact();
  std::shared_ptr<const AnimClip> clip(const std::string& name, std::vector<std::string>& errors, std::string& err);

  std::vector<Animator*> animators_;  // enable order; removed ones leave a hole until compacted
  size_t holes_ = 0;
  bool passing_ = false;
  std::vector<std::pair<std::string, std::unique_ptr<AnimController>>> controllers_;
  std::vector<std::pair<std::string, std::shared_ptr<const AnimClip>>> clips_;
};

}  // namespace al
