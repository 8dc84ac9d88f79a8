#pragma once
// Scenes from in-memory JSON (falling back to the app's content for prefabs and pictures),
// pointer input through the engine's queue, the platform log captured, and a stand-in for
// the sound manager while the app has none of its own.
//
// Screens are 1080 x 1920; a canvas with the default scaler then maps canvas (x, y) to
// screen (540 + x, 960 - y).
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "support/fixture.h"

namespace effects {

// Lines written to the platform log since the fixture started.
std::vector<std::string>& LogLines();

// Counts the button sounds asked of it. Registered under the sound manager's name, so that
// code reaching the manager through the registry finds it; when the app brings a
// SoundManager of its own, StaticClass() is nullptr and the stand-in is not used.
class SoundManagerProbe : public al::Component {
 public:
  static const al::ClassInfo* StaticClass();
  const al::ClassInfo* classInfo() const override { return StaticClass(); }
  int buttonSE = 0;
  void PlayButtonSE() { ++buttonSE; }
};

class EffectsFixture : public test::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a scene of an EventSystem, a canvas named "Canvas" holding `canvasChildren` (JSON
  // object definitions, comma separated) and the roots `extraRoots`; runs its first frame.
  void OpenCanvasScene(const std::string& canvasChildren, const std::string& extraRoots = "");
  void OpenScene(const std::string& roots);

  al::GameObject* Obj(const std::string& path) const;
  template <class T>
  T* Comp(const std::string& path) const {
    al::GameObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // The stand-in sound manager, added to the scene; nullptr when the app has a real one.
  SoundManagerProbe* AddSoundProbe();

  static void Push(al::PointerInput::Phase phase, al::Vec2 at) { al::Input::Push({phase, 0, at}); }
  // Canvas units of the default canvas to screen pixels.
  static al::Vec2 Screen(float x, float y) { return {540 + x, 960 - y}; }
  // Down at `from`, `steps` moves along the line (one a frame), up at `to`.
  void Drag(al::Vec2 from, al::Vec2 to, int steps);
  void Tap(al::Vec2 at);
};

// A UI object: name, anchored position, size, further components and children (JSON,
// comma separated).
std::string UiObject(const std::string& name, float x, float y, float w, float h, const std::string& components = "",
                     const std::string& children = "", const std::string& extraKeys = "");

}  // namespace effects
