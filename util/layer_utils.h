#pragma once
namespace al {
class Component;
class GameObject;
}  // namespace al

class LayerUtils {
 public:
  // The object's layer, then each child's in child order, depth first.
  static void SetLayerRecursively(al::GameObject* self, int layer);
  static void SetLayerRecursively(const al::Component* self, int layer);
};
