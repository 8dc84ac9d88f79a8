#pragma once
// Removes its scene object `delay` seconds after each time it is enabled.
#include "platform/core/engine.h"
#include "platform/core/registry.h"

class DestroyObject : public al::Component {
  AL_COMPONENT(DestroyObject, al::Component)
 public:
  void OnEnable() override;
  void Destroy();

  float delay = 1.0f;
};
