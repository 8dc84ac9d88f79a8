#include "platform/render/draw_system.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/sprite.h"

namespace al {

namespace {
DrawSystem* g_drawSystem = nullptr;
}  // namespace

AL_SYSTEM(DrawSystem, 900)

DrawSystem::DrawSystem() {
  g_drawSystem = this;
  // Sprites are read through the engine's content reader: a new engine reads them afresh.
  SpriteLibrary::Clear();
}

DrawSystem::~DrawSystem() {
  if (g_drawSystem == this) g_drawSystem = nullptr;
}

DrawSystem* DrawSystem::current() { return Engine::currentOrNull() ? g_drawSystem : nullptr; }

const DrawSystem::ClassKind& DrawSystem::kindOf(Component* c) {
  const std::type_info* type = &typeid(*c);
  auto it = kinds_.find(type);
  if (it != kinds_.end()) return it->second;
  ClassKind k;
  const char* base = reinterpret_cast<const char*>(c);
  if (auto* d = dynamic_cast<Drawable*>(c)) {
    k.drawable = true;
    k.drawableOffset = reinterpret_cast<const char*>(d) - base;
  }
  if (auto* r = dynamic_cast<DrawRoot*>(c)) {
    k.root = true;
    k.rootOffset = reinterpret_cast<const char*>(r) - base;
  }
  k.camera = dynamic_cast<Camera*>(c) != nullptr;
  return kinds_.emplace(type, k).first->second;
}

namespace {
template <class T>
T* At(Component* c, std::ptrdiff_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}
}  // namespace

void DrawSystem::visit(GameObject* obj, const Mat2D& parentToRoot, int group) {
  if (!obj->activeSelf()) return;
  Mat2D toRoot = parentToRoot * obj->transform().localMatrix();
  const auto& comps = obj->components();
  // The kinds found by the first pass serve the second (the map keeps its entries in place).
  constexpr size_t kKept = 16;
  const ClassKind* kinds[kKept];
  bool startedGroup = false;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    const ClassKind& k = kindOf(c);
    if (i < kKept) kinds[i] = &k;
    if (!k.root) continue;
    if (k.camera) {
      if (c->enabled()) {
        auto* cam = static_cast<Camera*>(c);
        roots_.push_back({cam, cam, -1, cam->sortOrder(), seq_++});
      }
      continue;
    }
    if (!c->enabled()) return;  // a disabled canvas hides everything below it
    if (startedGroup) continue;
    auto* root = At<DrawRoot>(c, k.rootOffset);
    group = groups_++;
    roots_.push_back({root, nullptr, group, root->sortOrder(), seq_++});
    toRoot = Mat2D{};
    startedGroup = true;
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->enabled()) continue;
    const ClassKind& k = i < kKept ? *kinds[i] : kindOf(c);
    if (!k.drawable) continue;
    auto* d = At<Drawable>(c, k.drawableOffset);
    items_.push_back({d, toRoot, group, d->drawOrder(), seq_++, obj->layer()});
  }
  for (GameObject* child : obj->children()) visit(child, toRoot, group);
}

void DrawSystem::rebuild() {
  Engine& engine = Engine::current();
  list_.clear();
  list_.screenWidth = engine.platform.screenWidth;
  list_.screenHeight = engine.platform.screenHeight;
  list_.clearColor = Color(0, 0, 0, 1);
  items_.clear();
  roots_.clear();
  seq_ = 0;
  groups_ = 0;
  engine.forEachLoadedScene([this](Scene* scene) {
    for (GameObject* root : scene->roots()) visit(root, Mat2D{}, -1);
  });
  if (roots_.empty()) return;

  auto byGroupThenOrder = [](const Item& a, const Item& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  };
  if (!std::is_sorted(items_.begin(), items_.end(), byGroupThenOrder))
    std::sort(items_.begin(), items_.end(), byGroupThenOrder);
  std::sort(roots_.begin(), roots_.end(), [](const RootEntry& a, const RootEntry& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.seq < b.seq;
  });

  const int w = list_.screenWidth, h = list_.screenHeight;
  bool cleared = false;
  for (const RootEntry& r : roots_) {
    auto first = std::lower_bound(items_.begin(), items_.end(), r.group,
                                  [](const Item& it, int g) { return it.group < g; });
    const Mat2D toScreen = r.root->rootToScreen(w, h);
    if (r.camera && !cleared) {
      list_.clearColor = r.camera->backgroundColor;
      cleared = true;
    }
    for (auto it = first; it != items_.end() && it->group == r.group; ++it) {
      if (r.camera && !r.camera->showsLayer(it->layer)) continue;
      it->drawable->emitDraw(list_, toScreen * it->toRoot);
    }
  }
}

}  // namespace al
