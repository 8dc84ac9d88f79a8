#pragma once
// The draw system: every frame (step 9) it rebuilds the one draw list of the engine from
// the loaded scenes; backends and snapshots read it through DrawSystem::current()->list().
//
// Drawing order: draw roots (cameras and canvases) in ascending sortOrder(), ties in scene
// load order then hierarchy order. A camera shows the world objects of every loaded scene
// (objects under no other root, on a layer in its culling mask); any other root shows its
// own subtree. Within a root, drawables go in ascending drawOrder(), ties in hierarchy
// order. Inactive objects, disabled drawables and the subtrees of disabled roots are left
// out. The first camera drawn gives the clear colour (black without a camera).
//
// The walk keeps its buffers from frame to frame: once warm, a frame allocates nothing.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/drawable.h"

namespace al {

class Camera;

class DrawSystem : public EngineSystem {
 public:
  DrawSystem();
  ~DrawSystem() override;

  // The draw system of the current engine (nullptr without an engine).
  static DrawSystem* current();

  const DrawList& list() const { return list_; }
  // Rebuilds the list from the scenes as they are now (the frame does this in draw()).
  void rebuild();
  // While a list is being built nothing in the scenes changes, so what drawables work out
  // from the scenes may be kept until the build ends: a number of that build, never given
  // twice in a process; 0 outside a build.
  static uint32_t buildPass();

  void draw() override { rebuild(); }

 private:
  // What a component's dynamic type is to the walk. A base subobject sits at the same
  // offset in every object of one dynamic type, so the casts are worked out once per type
  // and are plain pointer offsets afterwards.
  struct ClassKind {
    bool drawable = false;
    bool root = false;
    bool camera = false;
    std::ptrdiff_t drawableOffset = 0;  // from the Component subobject to the Drawable one
    std::ptrdiff_t rootOffset = 0;      // and to the DrawRoot one
  };
  struct Item {
    Drawable* drawable;
    Mat2D toRoot;     // object space -> root space (the world for camera roots)
    int group;        // index of the root whose subtree holds it; -1: the world
    int order;        // drawOrder()
    uint32_t seq;     // hierarchy order
    int layer;
  };
  struct RootEntry {
    DrawRoot* root;
    Camera* camera;   // set for cameras, which draw the world group
    int group;
    int sortOrder;
    uint32_t seq;
  };

  // A table of the kinds by dynamic type, open addressed: a frame looks up every component
  // drawn, and a slot or two of one array is all a lookup reads.
  struct KindSlot {
    const std::type_info* type = nullptr;
    ClassKind kind;
  };
  ClassKind kindOf(Component* c);
  ClassKind addKind(Component* c, const std::type_info* type);
  void place(const KindSlot& slot);
  void visit(GameObject* obj, const Mat2D& parentToRoot, int group);

  DrawList list_;
  std::vector<Item> items_;
  std::vector<RootEntry> roots_;
  std::vector<KindSlot> kinds_;  // a power of two long, never more than half full
  size_t kindCount_ = 0;
  uint32_t seq_ = 0;
  int groups_ = 0;
};

}  // namespace al
