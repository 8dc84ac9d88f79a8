#pragma once
// Stage tests: the stage prefabs (or small fixtures) built into a scene of their own, on a
// camera canvas like the play screen's, with the log's error lines and the trace at hand.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/pointer_handlers.h"
#include "support/fixture.h"

namespace stagetest {

// Error lines written to the log since the fixture started.
std::vector<std::string>& Errors();

// A pointer-down receiver standing where the play screen's tap handler stands: it keeps the
// object the press hit.
class DownProbe : public al::Component, public al::IPointerDownHandler {
  AL_COMPONENT(DownProbe, al::Component)
 public:
  std::vector<al::Ref<al::GameObject>> hits;
  void OnPointerDown(al::PointerEventData& d) override { hits.push_back(d.pointerCurrentRaycast); }
};

class StageFixture : public test::EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the scene "Stage": an event system, the UI camera and a ScreenSpaceCamera canvas
  // (1080 x 1920, Expand) with a DownProbe on "Canvas/Field", under which the objects
  // `children` (JSON object definitions, comma separated) stand.
  void OpenOnCanvas(const std::string& children);
  // Opens the scene "Stage" holding only `objects` at its root.
  void OpenPlain(const std::string& objects);
  // The prefab as the object "S" (on the canvas: "Canvas/Field/S").
  void OpenPrefab(const std::string& prefab) { OpenOnCanvas(R"({"name": "S", "prefab": ")" + prefab + R"("})"); }

  al::GameObject* Obj(const std::string& path);
  template <class T>
  T* Comp(const std::string& path) {
    al::GameObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Game times of the trace lines "EVENT Stage/PATH ARGS" (ARGS empty: any).
  std::vector<double> Times(const std::string& event, const std::string& path, const std::string& args = "");
  // The arguments after "EVENT Stage/PATH " of those lines, in order.
  std::vector<std::string> Args(const std::string& event, const std::string& path);
  // A finger down on the object's screen centre, up on the next frame.
  void Press(al::GameObject* obj);
};

// Equal within one frame of 1/60 s (trace times carry three decimals).
inline bool WithinFrame(double a, double b) { return std::fabs(a - b) <= 1.0 / 60 + 0.0006; }

}  // namespace stagetest
