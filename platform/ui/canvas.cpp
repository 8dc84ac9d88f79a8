/*
 * Works out how UI objects map to screen pixels, sizes and places root canvases, and combines
 * group settings along a hierarchy. One scale, computed from the screen size, feeds both
 * UpdateLayout, which turns pixels into canvas units, and the overlay branch of rootToScreen,
 * which turns them back, so the two must agree. Canvas::Of is the upward search behind the nesting
 * tests and the point conversions. Canvases register with the UiSystem while enabled. Group
 * queries walk the parents afresh on each call.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/fmath.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace al {

AL_REGISTER(Canvas) {
  r.field("renderMode", &Canvas::renderMode);
  r.field("worldCamera", &Canvas::worldCamera);
  r.field("planeDistance", &Canvas::planeDistance);
  r.field("sortingOrder", &Canvas::sortingOrder);
  r.property("scaleFactor", [](const Canvas& c) { return c.scaleFactor(); });
}

AL_REGISTER(CanvasScaler) {
  r.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  r.field("scaleFactor", &CanvasScaler::scaleFactor);
  r.field("referenceResolution", &CanvasScaler::referenceResolution);
  r.field("screenMatchMode", &CanvasScaler::screenMatchMode);
  r.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

AL_REGISTER(CanvasGroup) {
  r.field("alpha", &CanvasGroup::alpha);
  r.field("interactable", &CanvasGroup::interactable);
  r.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  r.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

AL_REGISTER(GraphicRaycaster) {}

// ----- scaler ---------------------------------------------------------------------------

float CanvasScaler::ScaleFor(int w, int h) const {
  // A zero or negative factor counts as 1, because UpdateLayout divides the screen size by the
  // result.
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float sx = static_cast<float>(w) / referenceResolution.x;
  const float sy = static_cast<float>(h) / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::fmin(sx, sy);
    case ScreenMatchMode::Shrink: return std::fmax(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blended in log space, so that 0.5 treats a screen twice as wide and one twice as
      // tall alike.
      const float m = Clamp01(matchWidthOrHeight);
      // With a 1080 x 1920 reference and m = 0.5, a 2160 x 1920 screen gives sx = 2, sy = 1, logs
      // 1 and 0, blend 0.5 and a scale of about 1.41; a 1080 x 3840 screen gives the same. The
      // logs need positive inputs, which the size checks above ensure.
      return math::exp2(Lerp(math::log2(sx), math::log2(sy), m));
    }
  }
}

// ----- canvas ---------------------------------------------------------------------------

Canvas* Canvas::Of(const GameObject* obj) {
  for (const GameObject* o = obj; o; o = o->parent())
    if (Canvas* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  const GameObject* p = gameObject()->parent();
  return Of(p) == nullptr;
}

Canvas* Canvas::rootCanvas() {
  // Each search starts at the parent: Of() also looks at the object it is given, so starting at
  // the canvas itself would find the same canvas again and never end.
  Canvas* c = this;
  while (Canvas* up = Of(c->gameObject()->parent())) c = up;
  return c;
}

float Canvas::scaleFactorFor(int w, int h) const {
  if (const CanvasScaler* s = gameObject()->GetComponent<CanvasScaler>()) return s->ScaleFor(w, h);
  return 1;
}

float Canvas::scaleFactor() const {
  const PlatformInfo& p = Engine::current().platform;
  return scaleFactorFor(p.screenWidth, p.screenHeight);
}

namespace {

// The product of the local matrices from just below `ancestor` down to `obj` (identity
// when obj is the ancestor).
Mat2D RelativeMatrix(const GameObject* ancestor, const GameObject* obj) {
  Mat2D m;
  // Each parent's matrix goes on the left, so a point passes through the object's own matrix first
  // and the outermost one last. The ancestor's own matrix is left out, because the callers' root
  // mapping already starts in its local space.
  for (const GameObject* o = obj; o && o != ancestor; o = o->parent()) m = o->transform().localMatrix() * m;
  return m;
}

}  // namespace

Mat2D Canvas::rootToScreen(int w, int h) const {
  // A nested canvas recurses outwards, so its own renderMode, camera and scaler have no say in the
  // mapping.
  if (const Canvas* outer = Of(gameObject()->parent()))
    return outer->rootToScreen(w, h) * RelativeMatrix(outer->gameObject(), gameObject());
  if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera)
    return worldCamera->rootToScreen(w, h) * transform().worldMatrix();
  if (renderMode == RenderMode::WorldSpace) {
    if (Camera* cam = Camera::main()) return cam->rootToScreen(w, h) * transform().worldMatrix();
  }
  // Also reached by a camera canvas without a camera and by a world canvas while there is no main
  // camera; both then map as overlays.
  const float s = scaleFactorFor(w, h);
  const RectTransform* rt = RectTransform::Of(gameObject());
  const Vec2 pivot = rt ? rt->pivot() : Vec2{0.5f, 0.5f};
  Mat2D m;
  m.a = s;
  // Canvas y points up and pixel y down, hence the minus. On a 1080 x 1920 screen with scale 1 and
  // a centred pivot, the origin lands on pixel (540, 960) and (100, 200) on (640, 760).
  m.d = -s;
  m.tx = pivot.x * static_cast<float>(w);
  m.ty = static_cast<float>(h) * (1 - pivot.y);
  return m;
}

void Canvas::UpdateLayout() {
  if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  if (!rt) return;
  const PlatformInfo& p = Engine::current().platform;
  const float s = scaleFactorFor(p.screenWidth, p.screenHeight);
  // A 2160 x 3840 screen at scale 2 gives a canvas of 1080 x 1920 units.
  const Vec2 size{static_cast<float>(p.screenWidth) / s, static_cast<float>(p.screenHeight) / s};
  // A root canvas has no parent rectangle: its size is its sizeDelta.
  if (rt->sizeDelta() != size) rt->setSizeDelta(size);
  if (renderMode != RenderMode::ScreenSpaceCamera || !worldCamera) return;
  const Camera* cam = worldCamera.get();
  // An orthographic size of zero or less is taken as 1, so the scale below cannot become zero or
  // negative through it.
  const float viewHeight = 2 * (cam->orthographicSize > 0 ? cam->orthographicSize : 1);
  const float k = viewHeight / size.y;  // world units per canvas unit
  const Vec3 camPos = cam->transform().position();
  const Vec2 centre = rt->rect().center();  // canvas space
  Transform& t = transform();
  // The object's position is its pivot, so the rect's centre offset is taken off to put the centre
  // on the camera. With pivot (0, 0), size 1080 x 1920 and k = 0.01, the object goes 5.4 to the
  // left of the camera and 9.6 below it.
  const Vec3 want{camPos.x - centre.x * k, camPos.y - centre.y * k, camPos.z + planeDistance};
  GameObject* parent = gameObject()->parent();
  const Vec3 parentScale = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
  // Dividing by the parent's scale makes the world scale come out as k: under a parent scaled by
  // 2, k = 0.01 needs a local 0.005. A parent scale of zero would divide by zero, so k is used as
  // it is.
  const Vec3 scale{parentScale.x != 0 ? k / parentScale.x : k, parentScale.y != 0 ? k / parentScale.y : k, 1};
  if (t.localScale() != scale) t.setLocalScale(scale);
  if (t.position() != want) t.setPosition(want);
  if (t.localEulerAngles() != Vec3{}) t.setEulerAngles({0, 0, 0});
  rt->Layout();
}

bool Canvas::ObjectToScreen(const GameObject* obj, Mat2D& out) {
  const Canvas* c = Of(obj);
  if (!c) return false;
  const PlatformInfo& p = Engine::current().platform;
  out = c->rootToScreen(p.screenWidth, p.screenHeight) * RelativeMatrix(c->gameObject(), obj);
  return true;
}

bool Canvas::ScreenToLocal(const GameObject* obj, Vec2 screen, Vec2& local) {
  Mat2D m;
  // Without a canvas on the object or above it, the result is false and `local` keeps the caller's
  // value.
  if (!ObjectToScreen(obj, m)) return false;
  local = m.inverse().apply(screen);
  return true;
}

void Canvas::Awake() {
  // Must come before UpdateLayout, which gives up when the object has no RectTransform.
  if (!RectTransform::Of(gameObject())) gameObject()->AddComponent<RectTransform>();
  UpdateLayout();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::current()) ui->addCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::current()) ui->removeCanvas(this);
}

// ----- canvas group ---------------------------------------------------------------------

namespace {

// Visits the enabled groups on the object and its ancestors, nearest first, up to the first
// group that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* obj, F&& f) {
  if (!CanvasGroup::Any()) return;
  for (const GameObject* o = obj; o; o = o->parent())
    for (const auto& c : o->components()) {
      // A disabled group is passed over entirely: it adds no effect, and its ignoreParentGroups
      // does not end the walk.
      if (!c->enabled() || !c->classInfo()->isA(CanvasGroup::StaticClass())) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      // Visited before the stop test, so a group that ignores its parents still counts itself.
      // With alpha 0.5 below a group of 0.8, AlphaFor gives 0.4, or 0.5 when the lower group
      // ignores its parents.
      f(*g);
      if (g->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::AlphaFor(const GameObject* obj) {
  float a = 1;
  ForEachGroup(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::InteractableFor(const GameObject* obj) {
  bool yes = true;
  ForEachGroup(obj, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
  return yes;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* obj) {
  bool yes = true;
  ForEachGroup(obj, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
  return yes;
}

}  // namespace al
