/*
 * Turns animation JSON into clips and controllers, samples their tracks by time, and checks a
 * content folder for mistakes. Parsing descends from the document through states and clips to
 * tracks, keys and events, and adds problems to the caller's list with their place, so that one
 * run can report several. A clip or controller is returned only when its parser counted no
 * problem, and sampling leans on that: it needs tracks with at least one key, in time order.
 * Controllers get named clips through a callback, so the folder check parses the clip files before
 * the controller files.
 */
#include "platform/anim/clip.h"
#include "platform/core/json_read.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/registry.h"
#include "platform/core/text_file.h"

namespace al {

using nlohmann::json;

// ----- sampling --------------------------------------------------------------------------

namespace {

// Maps the fraction f (0 to 1) of the way between two keys to the fraction of the value change. At
// f = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and EaseInOut 0.125.
float Ease(AnimEase e, float f) {
  switch (e) {
    case AnimEase::Linear: return f;
    // Zero holds the earlier key's value for the whole interval. sample() gets the same result
    // without coming here, because it takes no second key after a Step key.
    case AnimEase::Step: return 0;
    case AnimEase::EaseIn: return f * f;
    case AnimEase::EaseOut: return f * (2 - f);
    // Two parabolas that meet at f = 0.5, where both give 0.5, so the motion has no jump; 0.25
    // gives 0.125 and 0.75 gives 0.875.
    case AnimEase::EaseInOut: return f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
  }
  return f;
}

// The first key strictly later than t, or end() when there is none. This is a binary search, so
// the keys must be in time order, which track() enforces when it reads them. Of several keys at
// time t it passes all, so the last of them is the one in force.
std::vector<AnimKey>::const_iterator After(const std::vector<AnimKey>& keys, float t) {
  return std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
}

}  // namespace

// The index of the key in force at t: with keys at 0.2 and 0.5, t = 0.5 gives 1, and t = 0.1 gives
// 0 because times before the first key are clamped to it. For a Class.field track the same index
// finds the entry in values, since value() adds one there for each key.
int AnimTrack::keyAt(float t) const {
  int i = static_cast<int>(After(keys, t) - keys.begin()) - 1;
  return i < 0 ? 0 : i;
}

// Blends the key in force with the one after it, using the easing of the earlier key. Before the
// first key and after the last one the nearest key's value is held. All four components are filled
// in, also those that the keys don't name; mask tells which of them count. The track must have at
// least one key.
void AnimTrack::sample(float t, float out[4]) const {
  auto it = After(keys, t);
  const AnimKey* a;
  const AnimKey* b = nullptr;
  if (it == keys.begin()) {
    a = &keys.front();
  } else {
    a = &*(it - 1);
    // Without a second key the value is held, which covers both the time after the last key and a
    // Step key.
    if (it != keys.end() && a->ease != AnimEase::Step) b = &*it;
  }
  if (!b) {
    for (int c = 0; c < 4; ++c) out[c] = a->v[c];
    return;
  }
  // The divisor can't be 0: b is later than t and a is not, so their times differ even when other
  // keys share a time. With linear keys of value 10 at 0 s and 20 at 2 s, t = 0.5 gives f = 0.25
  // and the value 12.5.
  float f = Ease(a->ease, (t - a->time) / (b->time - a->time));
  for (int c = 0; c < 4; ++c) out[c] = Lerp(a->v[c], b->v[c], f);
}

// The state's index in states, or -1. Indices serve as links between states (next, defaultState),
// so the list must not be reordered once they are set.
int AnimController::find(std::string_view state) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// True the first time a name is asked about and false from then on, because the call itself
// records the name. Call it only when the report will really be made.
bool AnimController::firstReportOf(const std::string& unknownState) const {
  if (std::find(reported_.begin(), reported_.end(), unknownState) != reported_.end()) return false;
  reported_.push_back(unknownState);
  return true;
}

// ----- parsing ---------------------------------------------------------------------------

namespace {

// Seconds by which a key or event may lie past the written length before it is reported, so that
// float rounding raises no complaint. With a length of 1, a key at 1.0000005 passes and one at
// 1.001 does not.
constexpr float kTimeSlack = 1e-6f;

// Sub and Item build the places shown in problems: "states.idle" with "tracks" and then 2 becomes
// "states.idle.tracks[2]". An empty place stands for the top of the file and adds no leading dot.
std::string Sub(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }
std::string Item(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

// A number within float's range (so that get<float>() is exact to the nearest float).
bool IsNumber(const json& j) {
  float f;
  return GetFloat(j, f);
}

// "#rrggbb" or "#rrggbbaa" as three or four components.
bool ParseHex(const json& j, float out[4], size_t& count) {
  std::string s;
  Color c;
  if (!GetText(j, s) || !ParseHexColor(s, c)) return false;
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
  // The count becomes the key's mask in value(): "#ff000080" has 9 characters and sets four
  // components, while "#ff0000" sets three and so leaves the animated object's alpha alone,
  // although out[3] is filled in as well.
  count = s.size() == 9 ? 4 : 3;
  return true;
}

// Up to four numbers in a list.
bool Numbers(const json& j, size_t minN, size_t maxN, float out[4], size_t& n) {
  return GetFloats(j, minN, maxN, out, n);
}

// Names are matched exactly, including case. On an unknown name out keeps its old value.
bool ParseEase(const json& j, AnimEase& out) {
  if (!j.is_string()) return false;
  static const std::pair<const char*, AnimEase> names[] = {{"linear", AnimEase::Linear},
                                                            {"step", AnimEase::Step},
                                                            {"easeIn", AnimEase::EaseIn},
                                                            {"easeOut", AnimEase::EaseOut},
                                                            {"easeInOut", AnimEase::EaseInOut}};
  for (auto& [n, e] : names)
    if (j.get<std::string>() == n) return out = e, true;
  return false;
}

// A field value from JSON, for the field types a track can step through.
bool FieldValue(const json& j, const TypeDesc& type, Value& out, std::string& err) {
  using K = TypeDesc::Kind;
  float nums[4];
  size_t n = 0;
  switch (type.kind) {
    case K::Bool:
      if (j.is_boolean()) return out = Value::boolean(j.get<bool>()), true;
      err = "expected true or false";
      return false;
    case K::Int: {
      int64_t i;
      if (GetInt64(j, i)) return out = Value::integer(i), true;
      // A JSON integer that GetInt64 refuses is too large for 64 bits, so it gets its own message
      // instead of being called no integer.
      err = j.is_number_integer() ? "the integer is out of range" : "expected an integer";
      return false;
    }
    case K::Float:
      if (IsNumber(j)) return out = Value::number(j.get<double>(), true), true;
      err = "expected a number";
      return false;
    case K::String:
      if (j.is_string()) return out = Value::text(j.get<std::string>()), true;
      err = "expected a text";
      return false;
    case K::Vec2:
    case K::Vec3:
      // Both vector types are stored as a three-part value; a missing z becomes 0.
      if (Numbers(j, 2, 3, nums, n)) return out = Value::vec3({nums[0], nums[1], n > 2 ? nums[2] : 0}), true;
      err = "expected [x, y] or [x, y, z]";
      return false;
    case K::Color:
      // The text form is tried first, then the list. Unlike a color track, a field is written as a
      // whole, so a colour without alpha gets alpha 1 here.
      if (ParseHex(j, nums, n) || Numbers(j, 3, 4, nums, n))
        return out = Value::color({nums[0], nums[1], nums[2], n > 3 ? nums[3] : 1}), true;
      err = "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
      return false;
    case K::Enum:
      if (j.is_string()) {
        int64_t v;
        if (type.enumInfo->lookup(j.get<std::string>(), v)) return out = Value::enumeration(type.enumInfo, v), true;
        err = "\"" + j.get<std::string>() + "\" is not a value of " + type.enumInfo->name;
        return false;
      }
      err = "expected a value of " + type.enumInfo->name;
      return false;
    default:
      // Reached once for each key of such a track, since the type is looked at when a value is
      // read and not when the property is resolved.
      err = "a field of type " + type.describe() + " cannot be animated";
      return false;
  }
}

// Describes an event's argument for a message. Looking at the first entry is enough because
// event() adds at most one.
std::string ArgList(const std::vector<Value>& args) {
  if (args.empty()) return "no argument";
  switch (args[0].kind()) {
    case Value::Kind::Int: return "an integer";
    case Value::Kind::Float: return "a number";
    default: return "a text";
  }
}

// Reads one file. Its methods report a problem and mostly carry on, so that later mistakes show up
// in the same run; whether a part is usable is decided by the number of problems, not by what was
// filled in. A target that was only partly read must therefore be thrown away.
class AnimParser {
 public:
  AnimParser(const std::string& file, std::vector<std::string>& errors) : report_(file, errors) {}

  // Callers compare the number before and after a step to learn whether that step failed, so each
  // failure must go through error().
  size_t problems() const { return report_.count(); }

  // Must succeed before clip() or controller() is called, as both walk the document as an object.
  bool document(const std::string& text, json& doc) {
    if (!report_.parse(text, doc)) return false;
    if (!doc.is_object()) {
      error("", "an animation file holds one JSON object");
      return false;
    }
    return true;
  }

  // Reads the body of a clip, either a whole file or the inline form inside a state. With inState
  // set, the keys that belong to the state are let through here, and state() reads them itself.
  void clip(const json& j, const std::string& place, AnimClip& clip, bool inState) {
    static const std::set<std::string> clipKeys = {"length", "loop", "tracks", "events", "comment"};
    static const std::set<std::string> stateKeys = {"clip", "next", "speed"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!clipKeys.count(it.key()) && !(inState && stateKeys.count(it.key())))
        error(place, "unknown key \"" + it.key() + "\"");

    if (j.contains("loop")) {
      if (j["loop"].is_boolean()) clip.loop = j["loop"].get<bool>();
      else error(Sub(place, "loop"), "expected true or false");
    }
    // The latest key or event time so far. It becomes the length when none is written: keys up to
    // 0.5 s and an event at 0.8 s make a clip of 0.8 s.
    float last = 0;
    if (j.contains("tracks")) {
      const json& tracks = j["tracks"];
      if (!tracks.is_array()) {
        error(Sub(place, "tracks"), "expected a list of tracks");
      } else {
        for (size_t i = 0; i < tracks.size(); ++i) {
          AnimTrack t;
          if (track(tracks[i], Item(Sub(place, "tracks"), i), t)) {
            // Taking the last key is valid because track() returns true only without problems, and
            // each entry of a non-empty key list either adds a key or reports one.
            last = std::max(last, t.keys.back().time);
            clip.tracks.push_back(std::move(t));
          }
        }
      }
    }
    if (j.contains("events")) {
      const json& events = j["events"];
      if (!events.is_array()) {
        error(Sub(place, "events"), "expected a list of events");
      } else {
        for (size_t i = 0; i < events.size(); ++i) {
          AnimEvent e;
          if (event(events[i], Item(Sub(place, "events"), i), e)) {
            last = std::max(last, e.time);
            clip.events.push_back(std::move(e));
          }
        }
      }
    }
    // Events may be written in any order, but playback goes through them in time order. The sort
    // is stable so that events at the same time keep their order in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    clip.length = last;
    if (j.contains("length")) {
      const json& len = j["length"];
      if (!IsNumber(len) || len.get<double>() < 0) {
        error(Sub(place, "length"), "expected a length in seconds (0 or more)");
      } else {
        // The written length may exceed the last key, which holds the final pose for the rest of
        // the pass. It may not cut keys or events off.
        clip.length = len.get<float>();
        if (last > clip.length + kTimeSlack)
          error(Sub(place, "length"), "the clip is " + FormatNumber(clip.length, true) +
                                          " s long but has a key or event at " + FormatNumber(last, true) + " s");
      }
    }
    // Loops are counted by the clip's length, so a pass of zero seconds would have no meaning.
    if (clip.loop && clip.length <= 0) error(place, "a looping clip needs a length above 0");
  }

  // Reads the states first and links them afterwards. The document must contain "states", which
  // ControllerFromDoc checks: reading a missing key from a const json object is undefined.
  std::unique_ptr<AnimController> controller(const json& doc, const std::string& name, const AnimClipSource& clips) {
    auto ctrl = std::make_unique<AnimController>();
    ctrl->name = name;
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "states" && it.key() != "default" && it.key() != "comment")
        error("", "unknown key \"" + it.key() + "\"");
    const json& states = doc["states"];
    if (!states.is_object() || states.empty()) {
      error("states", "expected an object of named states, at least one");
      return nullptr;
    }
    // Runs parallel to ctrl->states; an empty name means that nothing follows the state.
    std::vector<std::string> nextNames;
    for (auto it = states.begin(); it != states.end(); ++it) {
      std::string place = "states." + it.key();
      const json& def = it.value();
      AnimState st;
      st.name = it.key();
      std::string next;
      if (!def.is_object()) {
        error(place, "a state is an object");
      } else {
        state(def, place, st, next, clips);
      }
      // A state with problems is added too. This keeps both lists in step and lets other states
      // name it in "next" without a second, misleading report.
      ctrl->states.push_back(std::move(st));
      nextNames.push_back(std::move(next));
    }
    // A second pass, because "next" may name a state that is read later. The json type sorts
    // object keys, so the states are in name order and not in file order.
    for (size_t i = 0; i < ctrl->states.size(); ++i) {
      AnimState& st = ctrl->states[i];
      if (!nextNames[i].empty()) {
        std::string place = "states." + st.name + ".next";
        st.next = ctrl->find(nextNames[i]);
        if (st.next < 0) error(place, "no state \"" + nextNames[i] + "\"");
        else if (st.loop) error(place, "a looping state never ends, so nothing follows it");
      }
      // The largest track count of the states' clips, taken from those that have a clip; a state
      // whose clip failed has none.
      if (st.clip) ctrl->maxTracks = std::max(ctrl->maxTracks, st.clip->tracks.size());
    }
    if (doc.contains("default")) {
      const json& d = doc["default"];
      if (!d.is_string()) error("default", "expected the name of a state");
      else if ((ctrl->defaultState = ctrl->find(d.get<std::string>())) < 0)
        error("default", "no state \"" + d.get<std::string>() + "\"");
    }
    return ctrl;
  }

  void error(const std::string& place, const std::string& what) {
    report_.error(place, what);
  }

 private:
  // A state either names a clip file or holds the clip inline, and the presence of "clip" decides
  // which. The name of the following state is only passed back in next, because that state may not
  // have been read yet.
  void state(const json& def, const std::string& place, AnimState& st, std::string& next,
             const AnimClipSource& clips) {
    if (def.contains("clip")) {
      static const std::set<std::string> keys = {"clip", "loop", "next", "speed", "comment"};
      static const std::set<std::string> clipKeys = {"tracks", "events", "length"};
      for (auto it = def.begin(); it != def.end(); ++it)
        if (clipKeys.count(it.key()))
          error(place, "a state either names a clip or holds one, not both (\"" + it.key() + "\")");
        else if (!keys.count(it.key()))
          error(place, "unknown key \"" + it.key() + "\"");
      const json& c = def["clip"];
      std::string err;
      if (!c.is_string() || c.get<std::string>().empty()) {
        // The clip source may be an empty function, in which case each named clip counts as
        // missing. The source can explain a failure through err; otherwise a general message is
        // used.
        error(Sub(place, "clip"), "expected the name of a clip file");
      } else if (!(st.clip = clips ? clips(c.get<std::string>(), err) : nullptr)) {
        error(Sub(place, "clip"), err.empty() ? "no clip \"" + c.get<std::string>() + "\"" : err);
      } else {
        // The clip's own setting is the default, and a "loop" in the state overrides it. The
        // override is kept in the state because the clip may be shared with other states and must
        // not change.
        st.loop = st.clip->loop;
      }
      if (def.contains("loop")) {
        if (!def["loop"].is_boolean()) error(Sub(place, "loop"), "expected true or false");
        else st.loop = def["loop"].get<bool>();
      }
      // Needed besides the test in clip(): a clip of length 0 that doesn't loop is valid, until a
      // state turns looping on for it.
      if (st.clip && st.loop && st.clip->length <= 0) error(place, "a looping state needs a clip longer than 0");
    } else {
      auto inl = std::make_shared<AnimClip>();
      inl->name = st.name;
      // The state's own object is read as the clip, so its tracks, events, length and loop stand
      // directly beside "next" and "speed".
      clip(def, place, *inl, true);
      st.loop = inl->loop;
      st.clip = std::move(inl);
    }
    if (def.contains("speed")) {
      const json& s = def["speed"];
      if (!IsNumber(s) || s.get<double>() < 0) error(Sub(place, "speed"), "expected a number (0 or more)");
      else st.speed = s.get<float>();
    }
    if (def.contains("next")) {
      if (!def["next"].is_string()) error(Sub(place, "next"), "expected the name of a state");
      else next = def["next"].get<std::string>();
    }
  }

  // Fills t and returns true only when nothing was reported. An error in the property or easing
  // ends the track, since keys can't be judged without them; an error in one key only skips that
  // key, so the rest are still checked.
  bool track(const json& j, const std::string& place, AnimTrack& t) {
    size_t before = problems();
    if (!j.is_object()) {
      error(place, "a track is an object with \"property\" and \"keys\"");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "target" && it.key() != "property" && it.key() != "interp" && it.key() != "keys" &&
          it.key() != "comment")
        error(place, "unknown key \"" + it.key() + "\"");
    if (j.contains("target")) {
      if (!j["target"].is_string()) error(Sub(place, "target"), "expected a path below the animator's object");
      else t.target = j["target"].get<std::string>();
    }
    if (!j.contains("property") || !j["property"].is_string()) {
      error(place, "a track needs a \"property\"");
      return false;
    }
    const std::string prop = j["property"].get<std::string>();
    int component = -1;  // -1: the whole value
    if (!property(prop, Sub(place, "property"), t, component)) return false;

    // The easing for keys that name none of their own. Stepped properties have nothing to blend,
    // so they start from Step, and easing() refuses anything else for them.
    AnimEase ease = t.stepped ? AnimEase::Step : AnimEase::Linear;
    if (j.contains("interp") && !easing(j["interp"], Sub(place, "interp"), t, ease)) return false;
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
      error(Sub(place, "keys"), "expected a list of keys [time, value], at least one");
      return false;
    }
    const json& keys = j["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string kp = Item(Sub(place, "keys"), i);
      const json& k = keys[i];
      if (!k.is_array() || k.size() < 2 || k.size() > 3) {
        error(kp, "a key is [time, value] or [time, value, easing]");
        continue;
      }
      AnimKey key;
      key.ease = ease;
      if (!IsNumber(k[0]) || k[0].get<double>() < 0) {
        error(kp, "the time is a number of seconds (0 or more)");
        continue;
      }
      key.time = k[0].get<float>();
      // Equal times are allowed and make a jump: with values 0 and 1 both at 0.5 s, the track
      // approaches 0 until 0.5 s and shows 1 from then on.
      if (!t.keys.empty() && key.time < t.keys.back().time) {
        error(kp, "key times must not decrease (" + FormatNumber(key.time, true) + " after " +
                      FormatNumber(t.keys.back().time, true) + ")");
        continue;
      }
      if (k.size() == 3 && !easing(k[2], kp, t, key.ease)) continue;
      uint8_t mask = 0;
      std::string err;
      if (!value(k[1], t, component, key, mask, err)) {
        error(kp, err);
        continue;
      }
      // The mask belongs to the track, not to a key, so mixed keys could not be sampled properly.
      // A color track with "#ff0000" (mask 0x7) followed by "#ff000080" (mask 0xF) is refused.
      if (!t.keys.empty() && mask != t.mask) {
        error(kp, "every key of a track sets the same components of the value");
        continue;
      }
      t.mask = mask;
      t.keys.push_back(key);
    }
    return problems() == before;
  }

  // Used for the track's "interp" and for a key's third entry. A refused easing may already be in
  // out, so callers must drop the key or track on false.
  bool easing(const json& j, const std::string& place, const AnimTrack& t, AnimEase& out) {
    if (!ParseEase(j, out)) {
      error(place, "easing is one of linear, step, easeIn, easeOut, easeInOut");
      return false;
    }
    if (t.stepped && out != AnimEase::Step) {
      error(place, "this property changes in steps; it takes no easing");
      return false;
    }
    return true;
  }

  // Resolves a property name to what is written and how. Fixed names are tried first, then
  // Class.field through the registry, so a misspelt class or field is found at load time.
  // component is set for fixed names only; a field leaves it at -1.
  bool property(const std::string& name, const std::string& place, AnimTrack& t, int& component) {
    struct Known {
      const char* name;
      AnimProperty prop;
      int component;
    };
    // The last column is the component that a single number sets, or -1 for the whole value.
    // "alpha" is therefore component 3 of the color, and "active" uses component 0.
    static const Known known[] = {
        {"localPosition", AnimProperty::LocalPosition, -1}, {"localPosition.x", AnimProperty::LocalPosition, 0},
        {"localPosition.y", AnimProperty::LocalPosition, 1}, {"localPosition.z", AnimProperty::LocalPosition, 2},
        {"localScale", AnimProperty::LocalScale, -1},       {"localScale.x", AnimProperty::LocalScale, 0},
        {"localScale.y", AnimProperty::LocalScale, 1},      {"localScale.z", AnimProperty::LocalScale, 2},
        {"localEulerAngles.z", AnimProperty::LocalEuler, 2}, {"color", AnimProperty::Color, -1},
        {"alpha", AnimProperty::Color, 3},                  {"active", AnimProperty::Active, 0},
    };
    for (const Known& k : known)
      if (name == k.name) {
        t.property = k.prop;
        component = k.component;
        t.stepped = k.prop == AnimProperty::Active;
        return true;
      }
    size_t dot = name.find('.');
    std::string owner = name.substr(0, dot);
    // The transform names are excluded so that something like "localPosition.w" is reported as an
    // unknown property with the list of choices, rather than as a missing component class.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || owner == "localPosition" ||
        owner == "localScale" || owner == "localEulerAngles") {
      error(place, "unknown property \"" + name +
                       "\" (localPosition, localScale, localEulerAngles.z, color, alpha, active or Class.field)");
      return false;
    }
    std::string cls = name.substr(0, dot), field = name.substr(dot + 1);
    t.componentClass = Registry::get().find(cls);
    if (!t.componentClass) {
      error(place, "no component class \"" + cls + "\"");
      return false;
    }
    t.field = t.componentClass->findField(field);
    if (!t.field) {
      error(place, cls + " has no field \"" + field + "\"");
      return false;
    }
    t.property = AnimProperty::Field;
    t.stepped = true;
    return true;
  }

  // Reads one key's value and sets in mask a bit for each component it names: bit 0 for x or red,
  // up to bit 3 for alpha. Whole-value forms return from their case; a single component breaks out
  // of the switch to the plain number at the end.
  bool value(const json& j, AnimTrack& t, int component, AnimKey& key, uint8_t& mask, std::string& err) {
    float nums[4];
    size_t n = 0;
    switch (t.property) {
      case AnimProperty::Active:
        if (!j.is_boolean()) return err = "expected true or false", false;
        key.v[0] = j.get<bool>() ? 1.0f : 0.0f;
        mask = 1;
        return true;
      case AnimProperty::Field: {
        Value v;
        if (!FieldValue(j, t.field->type, v, err)) return false;
        // Field values can be texts or enums, which don't fit in the key's floats, so they go into
        // values, one for each key and in the same order. The mask is then the same for every key,
        // so no key is refused after its value was added.
        t.values.push_back(std::move(v));
        mask = 1;
        return true;
      }
      case AnimProperty::Color:
        if (component >= 0) break;
        if (ParseHex(j, nums, n) || Numbers(j, 3, 4, nums, n)) {
          for (size_t c = 0; c < n; ++c) key.v[c] = nums[c];
          mask = n == 4 ? 0xF : 0x7;
          return true;
        }
        return err = "expected a colour: \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]", false;
      case AnimProperty::LocalScale:
        // One number scales x and y together and leaves z as it is: 1.5 sets both to 1.5 with mask
        // 0x3.
        if (component < 0 && IsNumber(j)) {
          key.v[0] = key.v[1] = j.get<float>();
          mask = 0x3;
          return true;
        }
        [[fallthrough]];
      case AnimProperty::LocalPosition:
      case AnimProperty::LocalEuler:
        if (component >= 0) break;
        if (Numbers(j, 2, 3, nums, n)) {
          for (size_t c = 0; c < n; ++c) key.v[c] = nums[c];
          mask = n == 3 ? 0x7 : 0x3;
          return true;
        }
        return err = t.property == AnimProperty::LocalScale ? "expected a scale, [x, y] or [x, y, z]"
                                                            : "expected [x, y] or [x, y, z]",
               false;
    }
    if (!IsNumber(j)) return err = "expected a number", false;
    // component is 0 or more here, because every whole-value case has returned. For "alpha" it is
    // 3, which gives mask 0x8.
    key.v[component] = j.get<float>();
    mask = static_cast<uint8_t>(1u << component);
    return true;
  }

  bool event(const json& j, const std::string& place, AnimEvent& e) {
    size_t before = problems();
    if (!j.is_object()) {
      error(place, "an event is an object with \"time\" and \"method\"");
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "time" && it.key() != "method" && it.key() != "arg" && it.key() != "comment")
        error(place, "unknown key \"" + it.key() + "\"");
    if (!j.contains("time") || !IsNumber(j["time"]) || j["time"].get<double>() < 0)
      error(Sub(place, "time"), "expected a time in seconds (0 or more)");
    else
      e.time = j["time"].get<float>();
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
      error(Sub(place, "method"), "expected the name of a method");
      return false;
    }
    e.method = j["method"].get<std::string>();
    if (j.contains("arg")) {
      const json& a = j["arg"];
      int64_t i;
      // The order matters: an integer too large for 64 bits must be caught before the number test,
      // which could otherwise take it as a rounded float.
      if (GetInt64(a, i)) e.args.push_back(Value::integer(i));
      else if (a.is_number_integer()) error(Sub(place, "arg"), "the integer is out of range");
      else if (IsNumber(a)) e.args.push_back(Value::number(a.get<double>(), true));
      else if (a.is_string()) e.args.push_back(Value::text(a.get<std::string>()));
      else error(Sub(place, "arg"), "expected an integer, a number or a text");
    }
    // The search for a method needs a complete event, as a bad argument would lead to a second,
    // false complaint about the method.
    if (problems() != before) return false;
    bool named = false, fits = false;
    // Looks through all registered classes, since the clip doesn't say which components its object
    // will have. One method that fits is enough; the two flags separate an unknown name from a
    // known method with other arguments.
    for (auto& [n, ci] : Registry::get().classes())
      for (const MethodInfo& m : ci->methods)
        if (m.name == e.method) {
          named = true;
          fits = fits || ArgumentsFit(m, e.args, nullptr);
        }
    if (!named) error(Sub(place, "method"), "no component class has a method \"" + e.method + "\"");
    else if (!fits) error(place, "no method \"" + e.method + "\" takes " + ArgList(e.args));
    return problems() == before;
  }

  FileProblems report_;
};

std::string StemOf(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// The clip's name is the file's stem without folders, so anim/play/Alien.json gives "Alien",
// whereas CheckAnimationContent looks clips up as "play/Alien".
std::shared_ptr<AnimClip> ClipFromDoc(AnimParser& p, const json& doc, const std::string& file) {
  if (doc.contains("states")) {
    p.error("", "this file is a controller, not a clip");
    return nullptr;
  }
  auto clip = std::make_shared<AnimClip>();
  clip->name = StemOf(file);
  p.clip(doc, "", *clip, false);
  // Any reported problem, even an unknown key, discards the clip.
  return p.problems() ? nullptr : clip;
}

std::unique_ptr<AnimController> ControllerFromDoc(AnimParser& p, const json& doc, const std::string& file,
                                                  const AnimClipSource& clips) {
  if (!doc.contains("states")) {
    p.error("", "this file is a clip, not a controller (a controller holds {\"states\": {...}})");
    return nullptr;
  }
  auto ctrl = p.controller(doc, StemOf(file), clips);
  return p.problems() ? nullptr : std::move(ctrl);
}

}  // namespace

std::shared_ptr<AnimClip> ParseAnimClip(const std::string& file, const std::string& text,
                                        std::vector<std::string>& errors) {
  AnimParser p(file, errors);
  json doc;
  if (!p.document(text, doc)) return nullptr;
  return ClipFromDoc(p, doc, file);
}

// The clip source is called during parsing, once for each state that names a clip. Returns null
// when the file or one of its clips has a problem.
std::unique_ptr<AnimController> ParseAnimController(const std::string& file, const std::string& text,
                                                    const AnimClipSource& clips, std::vector<std::string>& errors) {
  AnimParser p(file, errors);
  json doc;
  if (!p.document(text, doc)) return nullptr;
  return ControllerFromDoc(p, doc, file, clips);
}

// ----- checking the content folder -----------------------------------------------------------

namespace {

// The .json files of the folder and its subfolders: content is named by its path below the
// folder ("play/Alien" is anim/play/Alien.json).
std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") out.push_back(entry.path());
  // Directory order differs between systems; sorting keeps the order of the reported problems the
  // same everywhere.
  std::sort(out.begin(), out.end());
  return out;
}

// generic_string writes forward slashes on every platform, so the names match those used in the
// JSON files.
std::string NameBelow(const std::filesystem::path& dir, const std::filesystem::path& file) {
  return file.lexically_relative(dir).replace_extension().generic_string();
}

// Animators in a scene or prefab file whose controller is not a controller file.
void CheckControllerNames(const json& j, const std::string& place, const std::string& rel,
                          const std::map<std::string, bool>& isController, std::vector<std::string>& problems) {
  if (j.is_array()) {
    for (auto& x : j) CheckControllerNames(x, place, rel, isController, problems);
    return;
  }
  if (!j.is_object()) return;
  // The trail of "name" values from the outer objects inwards, such as "Level/Enemy", so that a
  // message shows which object is meant. Lists and unnamed objects add nothing to it.
  std::string here = place;
  if (j.contains("name") && j["name"].is_string())
    here = place.empty() ? j["name"].get<std::string>() : place + "/" + j["name"].get<std::string>();
  if (j.contains("type") && j["type"] == "Animator" && j.contains("controller") && j["controller"].is_string()) {
    std::string name = j["controller"].get<std::string>();
    auto it = isController.find(name);
    // An empty controller name is accepted as an animator without a controller.
    if (!name.empty() && it == isController.end())
      problems.push_back(rel + ": " + here + ": Animator.controller: no controller \"" + name + "\" (anim/" + name +
                         ".json)");
    else if (!name.empty() && !it->second)
      problems.push_back(rel + ": " + here + ": Animator.controller: anim/" + name + ".json is a clip, not a controller");
  }
  // Searches every nested object and list, so animators are found at any depth without knowing the
  // layout of scene files.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_structured()) CheckControllerNames(it.value(), here, rel, isController, problems);
}

}  // namespace

// Works in stages, because each needs the one before: read all animation files and sort them into
// clips and controllers, parse the clips, parse the controllers against them, then compare the
// controller names used in scenes and prefabs. Returns the problems of all stages; an empty list
// means none were found.
std::vector<std::string> CheckAnimationContent(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  struct File {
    std::string rel, name, text;
    json doc;
    bool parsed = false;
  };
  std::vector<File> files;
  std::map<std::string, bool> isController;  // every animation file by name
  const fs::path animDir = fs::path(contentDir) / "anim";
  for (const fs::path& path : JsonFiles(animDir)) {
    File f;
    f.name = NameBelow(animDir, path);
    f.rel = "anim/" + f.name + ".json";
    std::string err;
    if (!ReadFile(path.string(), f.text, err)) {
      problems.push_back(f.rel + ": " + err);
      continue;
    }
    AnimParser p(f.rel, problems);
    f.parsed = p.document(f.text, f.doc);
    isController[f.name] = f.parsed && f.doc.contains("states");
    files.push_back(std::move(f));
  }
  std::map<std::string, std::shared_ptr<const AnimClip>> clips;
  for (File& f : files)
    if (f.parsed && !f.doc.contains("states")) {
      AnimParser p(f.rel, problems);
      // A clip with problems is stored as null rather than left out, so that a state naming it is
      // told that the clip has problems and not that it doesn't exist.
      clips[f.name] = ClipFromDoc(p, f.doc, f.rel);
    }
  AnimClipSource source = [&](const std::string& name, std::string& err) -> std::shared_ptr<const AnimClip> {
    auto it = clips.find(name);
    if (it != clips.end()) {
      if (!it->second) err = "clip \"" + name + "\" has problems (anim/" + name + ".json)";
      return it->second;
    }
    auto kind = isController.find(name);
    err = kind != isController.end() ? "anim/" + name + ".json is a controller, not a clip"
                                     : "no clip \"" + name + "\" (anim/" + name + ".json)";
    return nullptr;
  };
  for (File& f : files)
    if (f.parsed && f.doc.contains("states")) {
      AnimParser p(f.rel, problems);
      // The controller itself is dropped; parsing it is what adds its problems to the list.
      ControllerFromDoc(p, f.doc, f.rel, source);
    }
  for (const char* folder : {"scenes", "prefabs"}) {
    const fs::path dir = fs::path(contentDir) / folder;
    for (const fs::path& path : JsonFiles(dir)) {
      std::string text, err;
      json doc;
      if (!ReadFile(path.string(), text, err) || !ParseJson(text, doc, err)) continue;  // the scene check reports it
      CheckControllerNames(doc, "", std::string(folder) + "/" + NameBelow(dir, path) + ".json", isController, problems);
    }
  }
  return problems;
}

}  // namespace al
