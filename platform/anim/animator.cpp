/*
 * Plays keyframed clips on scene objects, one state at a time. Play or enabling enters a state,
 * which resolves the clip's tracks to live objects; after every late update the system advances
 * each registered animator, which fires the events it passed and then writes the pose. Event
 * handlers and setters can re-enter the animator, so a generation counter, raised on each outside
 * change of state, tells a running pass to stop. The system caches controllers and clips by name
 * and shares them between animators, including their "already reported" flags.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/drawable.h"

namespace al {

AL_REGISTER(Animator) {
  r.field("controller", &Animator::controller);
  r.field("speed", &Animator::speed);
  // The casts pick one overload each; all three are registered under the same name.
  r.method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
  r.method("Play", static_cast<void (Animator::*)(const std::string&, int)>(&Animator::Play));
  r.method("Play", static_cast<void (Animator::*)(const std::string&, int, float)>(&Animator::Play));
  r.property("stateName", [](const Animator& a) { return a.stateName(); });
  r.property("normalizedTime", [](const Animator& a) { return a.normalizedTime(); });
  r.property("finished", [](const Animator& a) { return a.finished(); });
}

AL_SYSTEM(AnimatorSystem, 400)

namespace {

// Times within this of a key, an event or the end of a clip count as reaching it: frame
// times are floats and add up with rounding.
constexpr double kSlack = 1e-6;
// A frame fires the events of at most this many passes of a looping clip; passes beyond
// are skipped.
constexpr double kMaxPassesPerFrame = 64;
// Zero-length states handing over to each other stop for the frame after this many.
constexpr int kMaxHandOvers = 16;

// Not finite, which is how Play recognises that no start time was given.
constexpr float kNoStartTime = -std::numeric_limits<float>::infinity();

// Replaces just the axes whose bit is set: mask 5 takes x and z from `v` and keeps the current y.
Vec3 Masked(Vec3 cur, const float v[4], uint8_t mask) {
  if (mask & 1) cur.x = v[0];
  if (mask & 2) cur.y = v[1];
  if (mask & 4) cur.z = v[2];
  return cur;
}

}  // namespace

// ----- requests ------------------------------------------------------------------------------

void Animator::Play(const std::string& state) { Play(state, -1, kNoStartTime); }

void Animator::Play(const std::string& state, int layer) { Play(state, layer, kNoStartTime); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  Engine& engine = Engine::current();
  // Traced before any check, so refused requests show up as well.
  if (engine.tracing()) engine.trace("anim.play", gameObject()->path() + " " + state);
  if (layer != 0 && layer != -1) {
    if (!reportedLayer_) {
      reportedLayer_ = true;
      Debug::LogError("ANIM: no layer " + std::to_string(layer) + "; an animator has layer 0 only", gameObject());
    }
    return;
  }
  const AnimController* c = ensureController();
  if (!c) {
    if (controller.empty() && !reportedNoController_) {
      reportedNoController_ = true;
      Debug::LogError("ANIM: the animator has no controller", gameObject());
    }
    return;
  }
  int index = c->find(state);
  if (index < 0) {
    if (c->firstReportOf(state))
      Debug::LogError("ANIM: controller \"" + c->name + "\" has no state \"" + state + "\"", gameObject());
    return;
  }
  // Tested after the lookups, so a wrong layer or state name is reported even on a disabled
  // animator; the request itself is dropped, not remembered.
  if (!isActiveAndEnabled()) return;
  bool carryOn = !std::isfinite(normalizedTime);
  // Asking again for the current state without a time lets it carry on, or stay finished. A finite
  // time, even 0, restarts it.
  if (carryOn && index == state_) return;
  enter(index, carryOn ? 0.0f : normalizedTime);
}

const std::string& Animator::stateName() const {
  // The result is a reference, so the empty name needs storage that outlives the call.
  static const std::string none;
  return state_ >= 0 ? ctrl_->states[state_].name : none;
}

float Animator::normalizedTime() const {
  if (state_ < 0) return 0;
  double len = ctrl_->states[state_].clip->length;
  if (len <= 0) return finished_ ? 1.0f : 0.0f;
  // Whole passes plus the fraction of the current one: 2 loops and 0.5 s into a 2 s clip give
  // 2.25.
  return static_cast<float>(static_cast<double>(loops_) + time_ / len);
}

bool Animator::HasState(const std::string& state) {
  const AnimController* c = ensureController();
  return c && c->find(state) >= 0;
}

void Animator::OnEnable() {
  if (!system_) system_ = Engine::current().system<AnimatorSystem>();
  if (system_) system_->add(this);
  const AnimController* c = ensureController();
  // A request made while the animator was being enabled (by a component before it) stands.
  if (c && state_ < 0 && c->defaultState >= 0) enter(c->defaultState, 0);
}

void Animator::OnDisable() {
  if (system_) system_->remove(this);
  // With no state left, the next enable begins at the default state again. Raising the generation
  // stops a pass that is running when a handler disables the animator.
  state_ = -1;
  fresh_ = finished_ = false;
  ++generation_;
  bindings_.clear();
}

const AnimController* Animator::ensureController() {
  // A failed load is remembered too, so a broken name is not tried again until `controller`
  // changes.
  if (loadTried_ && loadedName_ == controller) return ctrl_;
  loadTried_ = true;
  loadedName_ = controller;
  // The state index and the bindings refer to the old controller's data and must go before it is
  // replaced.
  if (state_ >= 0) {  // the controller was changed under a playing state
    state_ = -1;
    ++generation_;
    bindings_.clear();
  }
  ctrl_ = nullptr;
  if (controller.empty()) return nullptr;
  AnimatorSystem* sys = system_ ? system_ : Engine::current().system<AnimatorSystem>();
  ctrl_ = sys ? sys->controller(controller) : nullptr;
  // Room for the controller's largest track count up front, so bind() need not grow the list when
  // states change.
  if (ctrl_) bindings_.reserve(ctrl_->maxTracks);
  return ctrl_;
}

void Animator::enter(int state, float normalizedTime) {
  const AnimState& st = ctrl_->states[state];
  state_ = state;
  ++generation_;
  // The next advance then spends no frame time: it fires events at the start time and shows the
  // starting pose.
  fresh_ = true;
  finished_ = false;
  double nt = std::max(0.0f, normalizedTime);
  double len = st.clip->length;
  if (st.loop) {
    double whole = std::floor(nt);
    loops_ = static_cast<int64_t>(whole);
    time_ = (nt - whole) * len;
  } else {
    loops_ = 0;
    time_ = std::min(nt, 1.0) * len;
  }
  bind();
}

void Animator::bind() {
  bindings_.clear();
  const AnimClip& clip = *ctrl_->states[state_].clip;
  GameObject* self = gameObject();
  for (const AnimTrack& t : clip.tracks) {
    Binding b;
    b.track = &t;
    GameObject* target = t.target.empty() ? self : self->Find(t.target);
    const char* missing = nullptr;
    if (!target) {
      missing = "no such object";
    } else {
      b.object = Ref<GameObject>(target);
      if (t.property == AnimProperty::Color) {
        // The first live component with a colour is used. The reference is kept beside the raw
        // tintable pointer because it alone shows whether the component still exists.
        for (auto& c : target->components())
          if (auto* tint = dynamic_cast<Tintable*>(c.get()); tint && c->alive()) {
            b.component = Ref<Component>(c.get());
            b.tintable = tint;
            break;
          }
        if (!b.tintable) missing = "it has no component with a colour";
      } else if (t.property == AnimProperty::Field) {
        if (Component* c = target->GetComponent(t.componentClass)) b.component = Ref<Component>(c);
        else missing = "it has no component of the track's class";
      }
    }
    if (missing) {
      // The flag sits on the shared track, so a missing target is logged once, not once per
      // animator. The remaining tracks still play.
      if (!t.reportedMissing) {
        t.reportedMissing = true;
        Debug::LogError("ANIM: clip \"" + clip.name + "\": track target \"" + t.target + "\": " + missing, self);
      }
      continue;
    }
    bindings_.push_back(b);
  }
}

// ----- the pass ----------------------------------------------------------------------------------

void Animator::advance(float dt) {
  if (state_ < 0 || (finished_ && !fresh_)) return;
  const AnimState* st = &ctrl_->states[state_];
  bool includeFrom = fresh_;
  double step = 0;
  if (fresh_) {
    fresh_ = false;
  } else {
    step = static_cast<double>(dt) * speed * st->speed;
    // Written this way round to reject NaN along with zero and negative steps; clips do not play
    // backwards.
    if (!(step > 0)) return;
  }
  const uint32_t generation = generation_;
  int handOvers = 0;
  for (;;) {
    const AnimClip& clip = *st->clip;
    const double len = clip.length;
    double target = time_ + step;
    if (target < len - kSlack) {
      if (!fire(clip, time_, target, includeFrom, generation)) return;
      time_ = target;
      break;
    }
    if (st->loop) {
      // For a 1 s clip and a target of 70.5, 70 passes are due: 6 are added to the loop count
      // without events and the target drops to 64.5, leaving 64 passes to fire.
      double passes = std::floor(target / len);
      if (passes > kMaxPassesPerFrame) {
        double skipped = passes - kMaxPassesPerFrame;
        loops_ += static_cast<int64_t>(skipped);
        target -= skipped * len;
      }
      if (!fire(clip, time_, len, includeFrom, generation)) return;
      ++loops_;
      time_ = 0;
      // A target just short of the end, within the slack, would otherwise give a tiny negative
      // step.
      step = std::max(0.0, target - len);
      // Every new pass starts at 0 and must include events placed exactly there.
      includeFrom = true;
      continue;
    }
    if (!fire(clip, time_, len, includeFrom, generation)) return;
    time_ = len;
    if (st->next < 0) {
      finished_ = true;
      break;
    }
    // On reaching the limit the state stays at its end, unfinished, and a later frame makes the
    // hand-over.
    if (++handOvers > kMaxHandOvers) break;
    // The state ends on its last pose; the next one starts with the time left over.
    if (!apply(len, generation)) return;
    step = std::max(0.0, target - len);
    // Set directly rather than through enter(), which would raise the generation and make this
    // pass look interrupted.
    state_ = st->next;
    st = &ctrl_->states[state_];
    time_ = 0;
    loops_ = 0;
    includeFrom = true;
    bind();
  }
  apply(time_, generation);
}

bool Animator::fire(const AnimClip& clip, double from, double to, bool includeFrom, uint32_t generation) {
  for (const AnimEvent& e : clip.events) {
    double t = e.time;
    if (t > to + kSlack) break;
    if (includeFrom ? t < from - kSlack : t <= from + kSlack) continue;
    dispatch(e);
    // The handler may have asked for another state, or switched the animator off.
    if (generation != generation_ || !isActiveAndEnabled()) return false;
  }
  return true;
}

void Animator::dispatch(const AnimEvent& e) {
  GameObject* self = gameObject();
  bool received = false;
  // Handlers may add components to the object; its list is read afresh at every step.
  for (size_t i = 0; i < self->components().size(); ++i) {
    Component* c = self->components()[i].get();
    // Delivery does not stop at the first match: each live component with the method gets the
    // event.
    if (c->alive() && InvokeMethod(c, e.method, e.args)) received = true;
  }
  if (!received && !e.reportedNoReceiver) {
    e.reportedNoReceiver = true;
    Debug::LogError("ANIM: no component of the object has a method \"" + e.method + "\" for the event at " +
                        FormatNumber(e.time, true) + " s",
                    self);
  }
}

bool Animator::apply(double time, uint32_t generation) {
  const float t = static_cast<float>(time);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    const AnimTrack& tr = *b.track;
    GameObject* obj = b.object.get();
    if (!obj) continue;
    if (tr.stepped) {
      int k = tr.keyAt(t);
      // A stepped track writes when its key changes, not on every frame, so a value set by other
      // code stays until the next key.
      if (k == b.lastKey) continue;
      // Stored before the write, because the write may run code that rebinds the tracks and leaves
      // `b` dangling.
      b.lastKey = k;
      if (tr.property == AnimProperty::Active) {
        obj->SetActive(tr.keys[k].v[0] != 0);
      } else if (Component* c = b.component.get()) {
        std::string err;
        tr.field->set(c, tr.values[k], err);  // the value's type was checked when the clip loaded
      }
      // Activation hooks and field setters run code that may change this animator.
      if (generation != generation_ || !isActiveAndEnabled()) return false;
      continue;
    }
    float v[4];
    tr.sample(t, v);
    Transform& tf = obj->transform();
    // These tracks are written on every pass, over whatever other code set during the frame;
    // unmasked channels keep their current value.
    switch (tr.property) {
      case AnimProperty::LocalPosition: tf.setLocalPosition(Masked(tf.localPosition(), v, tr.mask)); break;
      case AnimProperty::LocalScale: tf.setLocalScale(Masked(tf.localScale(), v, tr.mask)); break;
      case AnimProperty::LocalEuler: tf.setLocalEulerAngles(Masked(tf.localEulerAngles(), v, tr.mask)); break;
      case AnimProperty::Color:
        if (b.component.get()) {
          Color c = b.tintable->tint();
          if (tr.mask & 1) c.r = v[0];
          if (tr.mask & 2) c.g = v[1];
          if (tr.mask & 4) c.b = v[2];
          if (tr.mask & 8) c.a = v[3];
          b.tintable->setTint(c);
        }
        break;
      default: break;
    }
  }
  return true;
}

// ----- the system --------------------------------------------------------------------------------

void AnimatorSystem::afterLateUpdate() {
  compact();
  const float dt = Engine::current().deltaTime();
  passing_ = true;
  // Animators enabled during the pass join it at the end; disabled ones leave a hole.
  for (size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]) a->advance(dt);
  passing_ = false;
}

void AnimatorSystem::add(Animator* a) {
  if (a->slot_ >= 0) return;
  a->slot_ = static_cast<int>(animators_.size());
  animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
  if (a->slot_ < 0) return;
  // Emptying the slot instead of erasing it keeps the other animators' slots, and the index of a
  // running pass, valid.
  animators_[a->slot_] = nullptr;
  a->slot_ = -1;
  ++holes_;
  // Compacts once more than half the slots are empty, such as 5 of 9; during a pass the call does
  // nothing and the next pass cleans up first.
  if (holes_ * 2 > animators_.size()) compact();
}

void AnimatorSystem::compact() {
  if (!holes_ || passing_) return;
  size_t w = 0;
  for (size_t r = 0; r < animators_.size(); ++r)
    if (Animator* a = animators_[r]) {
      // Animators keep their order, and each learns its new slot, which remove() relies on.
      a->slot_ = static_cast<int>(w);
      animators_[w++] = a;
    }
  animators_.resize(w);
  holes_ = 0;
}

const AnimController* AnimatorSystem::controller(const std::string& name) {
  for (auto& [n, c] : controllers_)
    if (n == name) return c.get();
  Engine& engine = Engine::current();
  std::string rel = "anim/" + name + ".json", text, err;
  std::vector<std::string> errors;
  std::unique_ptr<AnimController> ctrl;
  if (!engine.contentReader() || !engine.contentReader()(rel, text, err)) {
    errors.push_back(rel + ": cannot be read: " + (err.empty() ? "no such file" : err));
  } else {
    AnimClipSource clips = [&](const std::string& clipName, std::string& why) { return clip(clipName, errors, why); };
    ctrl = ParseAnimController(rel, text, clips, errors);
    // Makes sure a failure has at least one message, since errors.front() is read below.
    if (!ctrl && errors.empty()) errors.push_back(rel + ": cannot be loaded");
  }
  if (!ctrl) {
    for (const std::string& m : errors) Debug::LogError("ANIM: " + m);
    engine.fail("ANIM: cannot load controller \"" + name + "\": " + errors.front());
  }
  // A failed load is stored as null, so later requests for the name neither read the file nor
  // report again.
  controllers_.emplace_back(name, std::move(ctrl));
  return controllers_.back().second.get();
}

std::shared_ptr<const AnimClip> AnimatorSystem::clip(const std::string& name, std::vector<std::string>& errors,
                                                     std::string& why) {
  for (auto& [n, c] : clips_)
    if (n == name) {
      // The details went to the first caller's list; later ones get this short reason without
      // another read.
      if (!c) why = "clip \"" + name + "\" cannot be loaded";
      return c;
    }
  Engine& engine = Engine::current();
  std::string rel = "anim/" + name + ".json", text, err;
  std::shared_ptr<const AnimClip> c;
  if (!engine.contentReader() || !engine.contentReader()(rel, text, err)) {
    why = "no clip \"" + name + "\" (" + rel + ": " + (err.empty() ? "no such file" : err) + ")";
  } else if (!(c = ParseAnimClip(rel, text, errors))) {
    why = "clip \"" + name + "\" has problems (" + rel + ")";
  }
  clips_.emplace_back(name, c);
  return c;
}

}  // namespace al
