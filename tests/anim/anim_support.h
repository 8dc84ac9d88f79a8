#pragma once
// Components and a one-rig scene shared by the animation tests.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/drawable.h"
#include "support/fixture.h"

namespace animtest {

// Event calls and log lines, each prefixed with the frame it happened in.
inline std::vector<std::string>* g_notes = nullptr;
inline std::vector<std::string> g_errors;
inline void Note(const std::string& s) {
  if (g_notes) g_notes->push_back(std::to_string(al::Engine::current().frameCount()) + " " + s);
}
inline void CaptureLog(bool isError, const std::string& line) {
  if (isError) g_errors.push_back(line);
}

// Something with a colour and a stepped text field, like an image with its sprite.
class Swatch : public al::Component, public al::Tintable {
  AL_COMPONENT(Swatch, al::Component)
 public:
  al::Color color{1, 1, 1, 1};
  std::string sprite = "none";
  al::Color tint() const override { return color; }
  void setTint(al::Color c) override { color = c; }
};

// Receives animation events.
class EventLog : public al::Component {
  AL_COMPONENT(EventLog, al::Component)
 public:
  void Hit() { Note("Hit"); }
  void Count(int n) { Note("Count " + std::to_string(n)); }
  void Level(float f) { Note("Level " + al::FormatNumber(f, true)); }
  void Say(const std::string& s) { Note("Say " + s); }
  void Hide() {
    Note("Hide");
    gameObject()->SetActive(false);
  }
};

// A second receiver of one of the same methods, on the same object.
class Echo : public al::Component {
  AL_COMPONENT(Echo, al::Component)
 public:
  void Count(int n) { Note("Echo " + std::to_string(n)); }
};

// Rig (Animator "Test", EventLog, Echo, Swatch #ff000080) / Eye / Lid (Swatch #00ff00).
inline const char* kRigScene = R"({"objects": [
  {"name": "Rig", "position": [0, 0, 7],
   "components": [{"type": "Animator", "controller": "Test"}, {"type": "EventLog"}, {"type": "Echo"},
                  {"type": "Swatch", "color": "#ff000080"}],
   "children": [{"name": "Eye", "children": [{"name": "Lid", "components": [{"type": "Swatch", "color": "#00ff00"}]}]}]}
]})";

class AnimTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    useAppContent = false;
    g_notes = &notes;
    g_errors.clear();
    al::Debug::SetSink(&CaptureLog);
  }
  void TearDown() override {
    al::Debug::SetSink(nullptr);
    g_notes = nullptr;
    EngineFixture::TearDown();
  }
  // Opens the rig scene with `controller` as anim/Test.json; returns the rig's animator.
  al::Animator* open(const std::string& controller) {
    files["anim/Test.json"] = controller;
    files["scenes/A.json"] = kRigScene;
    EXPECT_TRUE(engine->openFirstScene("A"));
    return rig()->GetComponent<al::Animator>();
  }
  al::GameObject* rig() { return engine->findScene("A")->roots()[0]; }

  std::vector<std::string> notes;
};

}  // namespace animtest
