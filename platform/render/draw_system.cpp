/*
 * Flattens the loaded scenes into the draw list. A depth-first walk fills two scratch lists:
 * drawables tagged with a group number and their matrix to root space, and roots with their sort
 * key. Sorting the drawables by group gives each root one contiguous run, which it then emits with
 * its own screen matrix in front. To spare a dynamic_cast per component and frame, the walk asks a
 * hash table keyed by dynamic type which drawing interfaces a component has and at what offset.
 * File-level globals hold the current system and the number of the running build.
 */
#include "platform/render/draw_system.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/sprite.h"

namespace al {

namespace {
DrawSystem* g_drawSystem = nullptr;
uint32_t g_buildPass = 0;   // the build under way, 0 outside one
uint32_t g_lastPass = 0;    // the last number given

// Numbers the build for as long as it runs, however it ends.
struct BuildPass {
  BuildPass() {
    // Zero means no build, so a counter that wraps round to it is stepped once more.
    if (++g_lastPass == 0) ++g_lastPass;
    g_buildPass = g_lastPass;
  }
  ~BuildPass() { g_buildPass = 0; }
  // A copy's destructor would zero the number while the build still runs.
  BuildPass(const BuildPass&) = delete;
  BuildPass& operator=(const BuildPass&) = delete;
};
}  // namespace

uint32_t DrawSystem::buildPass() { return g_buildPass; }

AL_SYSTEM(DrawSystem, 900)

DrawSystem::DrawSystem() {
  g_drawSystem = this;
  // Sprites are read through the engine's content reader: a new engine reads them afresh.
  SpriteLibrary::Clear();
}

DrawSystem::~DrawSystem() {
  // A newer system may already have taken the pointer, and then it must stay.
  if (g_drawSystem == this) g_drawSystem = nullptr;
}

DrawSystem* DrawSystem::current() { return Engine::currentOrNull() ? g_drawSystem : nullptr; }

namespace {
// The mask works as a modulus only because the table length is a power of two.
size_t SlotOf(const std::type_info* type, size_t mask) {
  const auto p = reinterpret_cast<uintptr_t>(type);
  return static_cast<size_t>((p >> 3) * 2654435761u) & mask;
}
}  // namespace

// An empty slot ends a probe, and at least half the slots are empty, so the search terminates. An
// empty table is skipped, as its mask would be meaningless.
DrawSystem::ClassKind DrawSystem::kindOf(Component* c) {
  const std::type_info* type = &typeid(*c);
  if (!kinds_.empty()) {
    const size_t mask = kinds_.size() - 1;
    for (size_t i = SlotOf(type, mask);; i = (i + 1) & mask) {
      if (kinds_[i].type == type) return kinds_[i].kind;
      if (!kinds_[i].type) break;
    }
  }
  return addKind(c, type);
}

DrawSystem::ClassKind DrawSystem::addKind(Component* c, const std::type_info* type) {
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
  // Grows before the table passes half full: 64 slots hold 32 types, and the 33rd gives 66 > 64
  // and doubles it to 128. Slots depend on the mask, so the old entries are placed anew.
  if (2 * (kindCount_ + 1) > kinds_.size()) {
    std::vector<KindSlot> old = std::move(kinds_);
    kinds_.assign(std::max<size_t>(64, 2 * old.size()), KindSlot{});
    for (const KindSlot& s : old)
      if (s.type) place(s);
  }
  place({type, k});
  ++kindCount_;
  return k;
}

// Expects a type not yet in the table and a free slot; addKind() sees to both.
void DrawSystem::place(const KindSlot& slot) {
  const size_t mask = kinds_.size() - 1;
  size_t i = SlotOf(slot.type, mask);
  while (kinds_[i].type) i = (i + 1) & mask;
  kinds_[i] = slot;
}

namespace {
// Valid only for an offset measured on an object of the same dynamic type.
template <class T>
T* At(Component* c, std::ptrdiff_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}
}  // namespace

void DrawSystem::visit(GameObject* obj, const Mat2D& parentToRoot, int group) {
  if (!obj->activeSelf()) return;
  Mat2D toRoot = parentToRoot * obj->transform().localMatrix();
  const auto& comps = obj->components();
  // The kinds found by the first pass serve the second.
  constexpr size_t kKept = 16;
  ClassKind kinds[kKept];
  bool startedGroup = false;
  // Roots are sought before drawables are recorded, because a canvas also takes in the drawables
  // on its own object.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    const ClassKind k = kindOf(c);
    if (i < kKept) kinds[i] = k;
    if (!k.root) continue;
    if (k.camera) {
      // A camera changes neither group nor matrix, and a disabled one hides nothing below it.
      if (c->enabled()) {
        auto* cam = static_cast<Camera*>(c);
        roots_.push_back({cam, cam, -1, cam->sortOrder(), seq_++});
      }
      continue;
    }
    if (!c->enabled()) return;  // a disabled canvas hides everything below it
    // Only the first enabled canvas of an object opens a group.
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
    const ClassKind k = i < kKept ? kinds[i] : kindOf(c);
    if (!k.drawable) continue;
    auto* d = At<Drawable>(c, k.drawableOffset);
    items_.push_back({d, toRoot, group, d->drawOrder(), seq_++, obj->layer()});
  }
  for (GameObject* child : obj->children()) visit(child, toRoot, group);
}

void DrawSystem::rebuild() {
  Engine& engine = Engine::current();
  // Must precede the walk, so that drawOrder(), sortOrder() and emitDraw() all see the number.
  const BuildPass pass;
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

  // The sequence number breaks each tie, so the unstable std::sort still gives one fixed order.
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
    // With groups -1, -1, 0, 1, 1 a root of group 1 starts at index 3. Cameras share group -1, so
    // several of them draw the same run again.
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
