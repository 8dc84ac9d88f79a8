/*
 * Runs the whole app inside a test on a chosen screen and finds where its objects lie on that
 * screen. Start has to come first: it opens the root scene, which brings up the RootContext and
 * the LoadSceneHelper that Show relies on. Show then swaps the screen, Tap presses on it, and an
 * object from Find can be handed to ScreenBox.
 */
#include "layout/app_on_shape.h"

#include <algorithm>

#include "framework/load_scene_helper.h"
#include "framework/root_context.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"

namespace layouttest {

void AppOnShape::Start(const Shape& s, const std::string& language) {
  shape = s;
  al::Debug::SetEnabled(false);  // as the app runs
  // Set before the root scene opens, so that its first layout already sees this screen.
  engine->platform.screenWidth = s.width;
  engine->platform.screenHeight = s.height;
  engine->platform.deviceModel = s.device;
  engine->platform.systemLanguage = language;
  ASSERT_TRUE(engine->openFirstScene("Root")) << engine->failure();
  until(3.2);
  ASSERT_FALSE(engine->failed()) << engine->failure();
}

void AppOnShape::Show(const std::string& scene, int stage, double seconds) {
  RootContext* root = RootContext::Instance();
  ASSERT_TRUE(root && root->service);
  root->service->selectedStageNum = stage;
  LoadSceneHelper* loader = LoadSceneHelper::Instance();
  ASSERT_TRUE(loader);
  loader->LoadScene(scene, SceneLoadType::Load, SceneLoadModel::Single, nullptr);
  until(engine->time() + seconds);
  ASSERT_FALSE(engine->failed()) << engine->failure();
  ASSERT_NE(engine->findScene(scene), nullptr) << scene;
}

void AppOnShape::Tap(float x, float y) {
  al::Input::Push({al::PointerInput::Phase::Down, 0, {x, y}});
  // Down and up need a frame each, as the click comes with the release.
  frames(1);
  al::Input::Push({al::PointerInput::Phase::Up, 0, {x, y}});
  frames(1);
}

bool AppOnShape::ScreenBox(al::GameObject* obj, Box& out) {
  auto* rt = obj ? obj->GetComponent<al::RectTransform>() : nullptr;
  std::array<al::Vec2, 4> c;
  if (!rt || !rt->screenCorners(c)) return false;
  // Starts from a real corner; starting from zeros would stretch every box to the screen's origin.
  out = {c[0].x, c[0].y, c[0].x, c[0].y};
  for (const al::Vec2& p : c) {
    out.left = std::min(out.left, p.x);
    out.right = std::max(out.right, p.x);
    out.top = std::min(out.top, p.y);
    out.bottom = std::max(out.bottom, p.y);
  }
  return true;
}

al::GameObject* AppOnShape::Find(const std::string& path) const {
  // "Home/Canvas/Bar/Icon" splits into the scene "Home", its root "Canvas" and the rest
  // "Bar/Icon", which the root looks up itself. A scene name alone gives nullptr.
  const size_t slash = path.find('/');
  al::Scene* scene = engine->findScene(path.substr(0, slash));
  if (!scene || slash == std::string::npos) return nullptr;
  const std::string rest = path.substr(slash + 1);
  const size_t next = rest.find('/');
  for (al::GameObject* r : scene->roots())
    if (r->name() == rest.substr(0, next)) return next == std::string::npos ? r : r->Find(rest.substr(next + 1));
  return nullptr;
}

}  // namespace layouttest
