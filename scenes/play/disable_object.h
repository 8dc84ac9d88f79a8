#pragma once
// Hides its own scene object, or its parent's, `delay` seconds after each time it is
// enabled.
#include "platform/core/engine.h"
#include "platform/core/registry.h"

enum class ActiveType { Self = 1, Parent = 2 };
AL_ENUM(ActiveType, {"Self", 1}, {"Parent", 2})

class DisableObject : public al::Component {
  AL_COMPONENT(DisableObject, al::Component)
 public:
  void OnEnable() override;
  void ActiveClose();

  float delay = 1.0f;
  ActiveType activeType = ActiveType::Self;
};
