#pragma once
// The whole app in-process on one screen shape: the root scene opened as the app opens it,
// then any screen loaded as the app's flow loads it, with the device's language and model.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"
#include "support/fixture.h"

namespace layouttest {

struct Shape {
  const char* name;
  int width, height;
  const char* device;
};

// The phone the content is drawn for, a tall phone, a tablet and a landscape desktop window.
inline const Shape kPhone{"phone", 1080, 1920, "Desktop"};
inline const Shape kTallPhone{"tall phone", 1170, 2532, "Desktop"};
inline const Shape kTablet{"tablet", 1536, 2048, "iPad8,1"};
inline const Shape kLandscape{"landscape window", 1920, 1080, "Desktop"};

// Screen rectangle in pixels, origin at the top left.
struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool contains(const Box& b, float slack = 0.5f) const {
    return b.left >= left - slack && b.right <= right + slack && b.top >= top - slack && b.bottom <= bottom + slack;
  }
};

class AppOnShape : public test::EngineFixture {
 protected:
  // Opens the app on that screen in that language ("Japanese", "English") and plays it up
  // to the home screen, uncovered once the title has gone.
  void Start(const Shape& shape, const std::string& language);
  // Loads the scene in place of the others, as the flow's load commands do (for "InGame",
  // with that stage chosen), and plays `seconds` more.
  void Show(const std::string& scene, int stage = 0, double seconds = 2);

  // Finger down at a screen pixel, up one frame later.
  void Tap(float x, float y);
  // The object's rectangle on screen (false for an object without a rectangle on a canvas).
  static bool ScreenBox(al::GameObject* obj, Box& out);
  // The loaded object at "Scene/Path/To/Object", or nullptr.
  al::GameObject* Find(const std::string& path) const;

  Shape shape{};
};

}  // namespace layouttest
