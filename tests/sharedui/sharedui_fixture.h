#pragma once
// Small scenes around the shared UI prefabs of the app's content: an event system, a sound
// manager holding the app's sounds, a canvas for whatever the test adds, and fingers that
// press objects where they are drawn.
#include <string>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "sound/sound_manager.h"
#include "support/fixture.h"

namespace test {

class SharedUiFixture : public EngineFixture {
 protected:
  // Opens scene "U": "EventSystem", "Sound" (a sound manager that stays in the scene, with
  // "SE_Yes", "SE_No", "SE_Tap" and "Loading_BGM"), "Canvas" (a 1080 x 1920 overlay canvas
  // holding `canvasChildren`) and `otherRoots`; runs frame 0.
  void Open(const std::string& canvasChildren, const std::string& otherRoots = "") {
    files["scenes/U.json"] = R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Sound", "components": [{"type": "SoundManager", "IsDontDestroy": false,
        "BgmSound": [{"Nmae": "Loading_BGM", "Clip": "sound_manager/Loading_BGM"}],
        "SeSound": [{"Nmae": "SE_Yes", "Clip": "sound_manager/SE_Yes"}, {"Nmae": "SE_No", "Clip": "sound_manager/SE_No"},
                    {"Nmae": "SE_Tap", "Clip": "sound_manager/SE_Tap"}]}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "CanvasScaler", "screenMatchMode": "Expand"}], "children": [)" +
                             canvasChildren + "]}" + (otherRoots.empty() ? "" : "," + otherRoots) + "]}";
    ASSERT_TRUE(engine->openFirstScene("U")) << engine->failure();
    frames(1);
  }

  // The object at "Scene/Path/To/Object" among the loaded scenes.
  al::GameObject* Obj(const std::string& path) {
    size_t slash = path.find('/');
    al::Scene* scene = nullptr;
    for (al::Scene* s : engine->loadedScenes())
      if (s->name() == path.substr(0, slash)) scene = s;
    if (!scene || slash == std::string::npos) return nullptr;
    std::string rest = path.substr(slash + 1);
    size_t next = rest.find('/');
    for (al::GameObject* r : scene->roots())
      if (r->name() == rest.substr(0, next)) return next == std::string::npos ? r : r->Find(rest.substr(next + 1));
    return nullptr;
  }
  template <class T>
  T* Comp(const std::string& path) {
    al::GameObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // A finger down at the object's screen centre, up one frame later.
  void Press(al::GameObject* obj) {
    al::Vec2 at;
    ASSERT_TRUE(obj && al::Input::ScreenPointOf(obj, at)) << "no screen point";
    al::Input::Push({al::PointerInput::Phase::Down, 0, at});
    frames(1);
    al::Input::Push({al::PointerInput::Phase::Up, 0, at});
    frames(1);
  }
  void Press(const std::string& path) { Press(Obj(path)); }

  int Count(const std::string& needle) { return static_cast<int>(traceLines(needle).size()); }
};

}  // namespace test
