#pragma once
// Animation content: clips (keyframe tracks and events over a length of time) and
// controllers (named states, each playing a clip). Both are JSON files under
// content/anim/, loaded by name: a file with "states" is a controller, any other a clip.
//
// Controller (content/anim/Alien.json):
//   { "default": "Idle",                        optional: the state entered on enable
//     "states": {
//       "Idle": { "loop": true, "length": 1, "tracks": [...], "events": [...] },
//       "Move": { "clip": "AlienWalk" },         a shared clip: content/anim/AlienWalk.json
//       "Eat":  { "clip": "AlienEat", "loop": false, "speed": 1.5, "next": "Move" } } }
//   A state either holds its clip inline (the clip keys below) or names a clip file;
//   "loop" set on the state wins over the clip's. "speed" scales the state's time
//   (default 1). "next": when the (non-looping) state reaches its end, that state follows
//   at once; without it the state stays on its last pose.
//
// Clip (content/anim/AlienWalk.json, or inline in a state):
//   { "length": 0.6,           seconds; default: the last key or event time
//     "loop": true,            default false
//     "tracks": [
//       { "target": "Eye/Lid", the object at that path below the animator's ("" = itself)
//         "property": "localScale.y",
//         "interp": "linear",  default easing of the keys: linear, step, easeIn, easeOut, easeInOut
//         "keys": [[0, 1], [0.2, 0.1, "easeOut"], [0.4, 1]] } ],   [time, value, easing?]
//     "events": [ { "time": 0.3, "method": "PlayAudio", "arg": 3 } ] }
//   A key's easing shapes the way from that key to the next one ("step" holds the value).
//   Properties and their values:
//     localPosition             [x, y] or [x, y, z]  (two numbers leave z alone)
//     localScale                s (x and y), [x, y] or [x, y, z]
//     localPosition.x/.y/.z, localScale.x/.y/.z, localEulerAngles.z     a number
//     color                     [r, g, b], [r, g, b, a], "#rrggbb" or "#rrggbbaa" (rgb only
//                               leaves alpha alone), on the target's Tintable component
//     alpha                     a number, on the target's Tintable component
//     active                    true / false (stepped)
//     Class.field               a registered field of the target's component of that class,
//                               e.g. "Image.sprite": a value of the field's type (stepped)
//   Event "arg" is optional: an integer, a number or a text.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace al {

class ClassInfo;
struct FieldInfo;

enum class AnimEase : uint8_t { Linear, Step, EaseIn, EaseOut, EaseInOut };

enum class AnimProperty : uint8_t { LocalPosition, LocalScale, LocalEuler, Color, Active, Field };

struct AnimKey {
  float time = 0;
  float v[4] = {0, 0, 0, 0};  // x y z, or r g b a; only the components of the track's mask
  AnimEase ease = AnimEase::Linear;
};

struct AnimTrack {
  std::string target;  // path below the animator's object; empty: the object itself
  AnimProperty property = AnimProperty::LocalPosition;
  uint8_t mask = 0;    // bit i: component i of the property is written
  bool stepped = false;
  const ClassInfo* componentClass = nullptr;  // Field
  const FieldInfo* field = nullptr;           // Field
  std::vector<AnimKey> keys;                  // sorted by time, at least one
  std::vector<Value> values;                  // Field: one per key
  mutable bool reportedMissing = false;       // a missing target is reported once

  // The key in force at time t: the last one at or before t (the first before it starts).
  int keyAt(float t) const;
  // The value at time t, eased between the keys around it; held before the first key and
  // after the last.
  void sample(float t, float out[4]) const;
};

struct AnimEvent {
  float time = 0;
  std::string method;
  std::vector<Value> args;  // none or one
  mutable bool reportedNoReceiver = false;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time; equal times keep file order
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimClip> clip;
  bool loop = false;
  float speed = 1;
  int next = -1;
};

struct AnimController {
  std::string name;
  std::vector<AnimState> states;
  int defaultState = -1;
  size_t maxTracks = 0;  // the most tracks of any state's clip

  int find(std::string_view state) const;
  // True the first time for a name: an unknown state is reported once per controller.
  bool firstReportOf(const std::string& unknownState) const;

 private:
  mutable std::vector<std::string> reported_;
};

// Finds a shared clip by name, or says why there is none.
using AnimClipSource = std::function<std::shared_ptr<const AnimClip>(const std::string& name, std::string& error)>;

// Parse a clip or controller file. `file` names it in messages ("anim/Alien.json: PLACE:
// what is wrong"); on any problem the messages are appended and the result is empty.
std::shared_ptr<AnimClip> ParseAnimClip(const std::string& file, const std::string& text,
                                        std::vector<std::string>& errors);
std::unique_ptr<AnimController> ParseAnimController(const std::string& file, const std::string& text,
                                                    const AnimClipSource& clips, std::vector<std::string>& errors);
// Every problem with the animation files under contentDir/anim, and with the controllers
// that animators in contentDir/scenes and contentDir/prefabs name; one message each.
std::vector<std::string> CheckAnimationContent(const std::string& contentDir);

}  // namespace al
