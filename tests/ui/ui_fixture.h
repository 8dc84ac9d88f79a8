#pragma once
// UI tests: an engine with scenes from in-memory JSON, pointer input pushed through the
// engine's input queue, and small components that record what reaches them.
//
// Screens are 1080 x 1920 unless a test says otherwise; a canvas with the default scaler
// then maps canvas (x, y) to screen (540 + x, 960 - y).
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_system.h"
#include "support/fixture.h"

namespace uitest {

// Every event that reaches a PointerProbe, as "label:Kind".
std::vector<std::string>& Log();

// Records the pointer events of its object; `pointerCurrentRaycast` of the last down is
// kept in `lastDownHit`.
class PointerProbe : public al::Component,
                     public al::IPointerDownHandler,
                     public al::IPointerUpHandler,
                     public al::IPointerClickHandler {
  AL_COMPONENT(PointerProbe, al::Component)
 public:
  std::string label = "?";
  al::Ref<al::GameObject> lastDownHit;
  void OnPointerDown(al::PointerEventData& d) override {
    lastDownHit = d.pointerCurrentRaycast;
    Log().push_back(label + ":Down");
  }
  void OnPointerUp(al::PointerEventData&) override { Log().push_back(label + ":Up"); }
  void OnPointerClick(al::PointerEventData&) override { Log().push_back(label + ":Click"); }
};

// The receiver of scene bindings.
class BindingTarget : public al::Component {
  AL_COMPONENT(BindingTarget, al::Component)
 public:
  void Hit() { Log().push_back("Hit"); }
  void HitWith(int n) { Log().push_back("HitWith " + std::to_string(n)); }
  void Picked(al::GameObject* element) { Log().push_back("Picked " + (element ? element->name() : "none")); }
};

class UiFixture : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Log().clear();
    useAppContent = false;
  }

  // Opens a scene whose objects are `objects` (JSON object definitions, comma separated)
  // beside an EventSystem and under a canvas named "Canvas".
  void OpenCanvasScene(const std::string& canvasChildren, const std::string& extraRoots = "") {
    files["scenes/Ui.json"] = R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}],
       "children": [)" + canvasChildren + R"(]})" +
                              (extraRoots.empty() ? "" : "," + extraRoots) + "]}";
    ASSERT_TRUE(engine->openFirstScene("Ui")) << engine->failure();
  }

  al::GameObject* Obj(const std::string& path) {
    al::Scene* s = engine->activeScene();
    size_t slash = path.find('/');
    for (al::GameObject* r : s->roots())
      if (r->name() == path.substr(0, slash)) return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
    return nullptr;
  }
  template <class T>
  T* Comp(const std::string& path) {
    al::GameObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  static void Push(al::PointerInput::Phase phase, al::Vec2 at, int id = 0) { al::Input::Push({phase, id, at}); }
  void Tap(al::Vec2 at) {
    Push(al::PointerInput::Phase::Down, at);
    frames(1);
    Push(al::PointerInput::Phase::Up, at);
    frames(1);
  }
  // Canvas units of the default canvas to screen pixels.
  static al::Vec2 Screen(float x, float y) { return {540 + x, 960 - y}; }
  // Down at `from`, `steps` moves along the line (one a frame), up at `to`.
  void Drag(al::Vec2 from, al::Vec2 to, int steps) {
    Push(al::PointerInput::Phase::Down, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      Push(al::PointerInput::Phase::Move, from + (to - from) * (static_cast<float>(i) / steps));
      frames(1);
    }
    Push(al::PointerInput::Phase::Up, to);
    frames(1);
  }
};

// A UI object: name, anchored position, size and components (JSON, comma separated).
inline std::string UiObject(const std::string& name, float x, float y, float w, float h,
                            const std::string& components = "", const std::string& children = "",
                            const std::string& extraKeys = "") {
  auto num = [](float v) {
    std::string s = std::to_string(v);
    return s;
  };
  std::string comps = R"({"type": "RectTransform", "anchoredPosition": [)" + num(x) + ", " + num(y) +
                      R"(], "sizeDelta": [)" + num(w) + ", " + num(h) + "]}";
  if (!components.empty()) comps += ", " + components;
  std::string out = R"({"name": ")" + name + R"(", )" + extraKeys + R"("components": [)" + comps + "]";
  if (!children.empty()) out += R"(, "children": [)" + children + "]";
  return out + "}";
}

}  // namespace uitest
