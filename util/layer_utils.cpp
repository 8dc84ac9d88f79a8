/*
 * Sets a layer on a whole object tree by recursion; a null object or component is ignored.
 */
#include "util/layer_utils.h"

#include "platform/core/object.h"

void LayerUtils::SetLayerRecursively(al::GameObject* self, int layer) {
  if (!self) return;
  self->setLayer(layer);
  for (al::GameObject* child : self->children()) SetLayerRecursively(child, layer);
}

void LayerUtils::SetLayerRecursively(const al::Component* self, int layer) {
  if (self) SetLayerRecursively(self->gameObject(), layer);
}
