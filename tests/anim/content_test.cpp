// Checking animation files: every problem named with its file and its place.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "anim/anim_support.h"

using namespace al;
namespace fs = std::filesystem;
using animtest::AnimTest;

namespace {

// A content folder of its own for each check, removed afterwards.
class ContentDir {
 public:
  // Takes file texts by their path below the content folder. The process id keeps test programs
  // running at the same time apart, and the counter keeps the folders of one program apart.
  explicit ContentDir(const std::map<std::string, std::string>& files) {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() /
            ("alien-anim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    for (auto& [rel, text] : files) {
      // An output stream makes no folders, so "anim" or "scenes" has to exist before the file is
      // opened.
      fs::create_directories((root_ / rel).parent_path());
      // The stream is a temporary: it is flushed and closed at the end of this statement, so the
      // whole text is on disk before a check reads it.
      std::ofstream(root_ / rel) << text;
    }
  }
  ~ContentDir() { fs::remove_all(root_); }
  std::string path() const { return root_.string(); }

 private:
  fs::path root_;
};

}  // namespace

// Every case is sound except for one problem, and names such as Swatch.sprite and Hit belong to
// the components in anim_support.h. A new case should keep to a single problem, since the test
// expects exactly one message.
TEST(CheckAnimationContent, NamesTheFileAndThePlaceOfEachProblem) {
  struct Case {
    const char* what;
    // More than one file is needed when the problem lies between files, as with a state whose clip
    // names a controller.
    std::map<std::string, std::string> files;
    // The path in the message is relative to the content folder, so the text doesn't depend on
    // where the temporary folder lies.
    std::string expected;
  };
  // An unfinished file: it stops where the property's name belongs. Each case adds the quoted name
  // and the keys, then closes the track, the list and the file with }]}.
  const std::string track = R"({"length": 1, "tracks": [{"property": )";
  // The places can be counted by hand. In "deep nesting", {"tracks": and its space take 11 columns
  // and the brace is level 1, so the 256th bracket opens level 257 at column 11 + 256 = 267. The
  // numbers sit just past different limits: 1e400 is beyond a double, 1e300 fits a double but not
  // a float, and 18446744073709551615 is 2^64 - 1, above the int64 maximum of 2^63 - 1.
  const Case cases[] = {
      {"syntax", {{"anim/Bad.json", "{\n  \"length\": 1,\n  \"tracks\": [\n}"}},
       "anim/Bad.json: syntax error at line 4, column 1"},
      {"decreasing key times",
       {{"anim/Bad.json", track + R"("alpha", "keys": [[0.5, 1], [0.2, 0]]}]})"}},
       "anim/Bad.json: tracks[0].keys[1]: key times must not decrease (0.2 after 0.5)"},
      {"unknown class of a field track",
       {{"anim/Bad.json", track + R"("Nope.sprite", "keys": [[0, "a"]]}]})"}},
       "anim/Bad.json: tracks[0].property: no component class \"Nope\""},
      {"unknown field", {{"anim/Bad.json", track + R"("Swatch.nope", "keys": [[0, "a"]]}]})"}},
       "anim/Bad.json: tracks[0].property: Swatch has no field \"nope\""},
      {"field value of the wrong type", {{"anim/Bad.json", track + R"("Swatch.sprite", "keys": [[0, 3]]}]})"}},
       "anim/Bad.json: tracks[0].keys[0]: expected a text"},
      {"active with a number", {{"anim/Bad.json", track + R"("active", "keys": [[0, 1]]}]})"}},
       "anim/Bad.json: tracks[0].keys[0]: expected true or false"},
      {"easing on a stepped property",
       {{"anim/Bad.json", track + R"("active", "keys": [[0, true, "easeIn"]]}]})"}},
       "anim/Bad.json: tracks[0].keys[0]: this property changes in steps; it takes no easing"},
      {"keys that set different components",
       {{"anim/Bad.json", track + R"("color", "keys": [[0, [1, 1, 1]], [1, "#ffffff80"]]}]})"}},
       "anim/Bad.json: tracks[0].keys[1]: every key of a track sets the same components of the value"},
      {"misspelt track key",
       {{"anim/Bad.json", R"({"tracks": [{"property": "alpha", "tarket": "A", "keys": [[0, 1]]}]})"}},
       "anim/Bad.json: tracks[0]: unknown key \"tarket\""},
      {"unknown event method",
       {{"anim/Bad.json", R"({"events": [{"time": 0.1, "method": "Hitt"}]})"}},
       "anim/Bad.json: events[0].method: no component class has a method \"Hitt\""},
      {"event argument no method takes",
       {{"anim/Bad.json", R"({"events": [{"time": 0.1, "method": "Hit", "arg": 2}]})"}},
       "anim/Bad.json: events[0]: no method \"Hit\" takes an integer"},
      {"length shorter than the keys", {{"anim/Bad.json", R"({"length": 0.5, "events": [{"time": 1, "method": "Hit"}]})"}},
       "anim/Bad.json: length: the clip is 0.5 s long but has a key or event at 1 s"},
      {"looping clip without length", {{"anim/Bad.json", R"({"loop": true})"}},
       "anim/Bad.json: a looping clip needs a length above 0"},
      {"default state missing", {{"anim/Bad.json", R"({"default": "Idle", "states": {"Move": {"length": 1}}})"}},
       "anim/Bad.json: default: no state \"Idle\""},
      {"next state missing", {{"anim/Bad.json", R"({"states": {"Move": {"length": 1, "next": "Rest"}}})"}},
       "anim/Bad.json: states.Move.next: no state \"Rest\""},
      {"shared clip missing", {{"anim/Bad.json", R"({"states": {"Move": {"clip": "Walk"}}})"}},
       "anim/Bad.json: states.Move.clip: no clip \"Walk\" (anim/Walk.json)"},
      {"a controller named as a clip",
       {{"anim/Bad.json", R"({"states": {"Move": {"clip": "Other"}}})"},
        {"anim/Other.json", R"({"states": {"Idle": {}}})"}},
       "anim/Bad.json: states.Move.clip: anim/Other.json is a controller, not a clip"},
      {"number beyond a double", {{"anim/Bad.json", "{\"loop\": true,\n \"length\": 1e400}"}},
       "anim/Bad.json: number out of range at line 2, column 12"},
      {"number beyond a float", {{"anim/Bad.json", R"({"length": 1e300})"}},
       "anim/Bad.json: length: expected a length in seconds (0 or more)"},
      {"deep nesting", {{"anim/Bad.json", "{\"tracks\": " + std::string(100000, '[')}},
       "anim/Bad.json: lists and objects nest deeper than 256 levels at line 1, column 267"},
      {"integer argument beyond int64",
       {{"anim/Bad.json", R"({"events": [{"time": 0.1, "method": "Hit", "arg": 18446744073709551615}]})"}},
       "anim/Bad.json: events[0].arg: the integer is out of range"},
      {"an animator naming no controller",
       {{"scenes/S.json",
         R"({"objects": [{"name": "Rig", "children": [{"name": "Alien", "components": [{"type": "Animator", "controller": "Ghost"}]}]}]})"}},
       "scenes/S.json: Rig/Alien: Animator.controller: no controller \"Ghost\" (anim/Ghost.json)"},
  };
  for (const Case& c : cases) {
    // Lives for one round only, so no file of one case is left for the next to trip over.
    ContentDir dir(c.files);
    // Compares the whole list, so a missing message, a changed word or a second message caused by
    // the same mistake fails the case.
    EXPECT_EQ(CheckAnimationContent(dir.path()), std::vector<std::string>{c.expected}) << c.what;
  }
}

// The counterpart of the test above: forms that must stay accepted. A scale key may be one number
// or a pair within one track, an integer argument suits Level although it takes a float, "comment"
// is a known key, and two states may share a clip while one of them overrides its loop and adds a
// next state.
TEST(CheckAnimationContent, ValidContentHasNoProblems) {
  ContentDir dir({{"anim/Walk.json", R"({"loop": true, "length": 1, "comment": "shared",
                    "tracks": [{"target": "Body", "property": "localScale", "keys": [[0, 1], [0.5, [1.1, 0.9]], [1, 1]]}],
                    "events": [{"time": 0.5, "method": "Count", "arg": 1}, {"time": 0.5, "method": "Level", "arg": 2}]})"},
                  {"anim/Alien.json", R"({"default": "Move", "states": {
                    "Move": {"clip": "Walk"}, "Eat": {"clip": "Walk", "loop": false, "next": "Move"},
                    "Destroy": {"length": 0.3, "tracks": [{"property": "alpha", "interp": "easeIn", "keys": [[0, 1], [0.3, 0]]}]}}})"},
                  {"scenes/S.json", R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": "Alien"}]}]})"}});
  EXPECT_EQ(CheckAnimationContent(dir.path()), std::vector<std::string>{});
}
